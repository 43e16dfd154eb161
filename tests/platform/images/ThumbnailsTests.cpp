/*
 * Checks that shrunkWithin brings an image under the bound by a whole factor, each output byte the
 * mean of the source square it covers, rounded half up. An image that already fits comes back
 * unchanged and shares its pixel bytes, and an empty image stays empty.
 */
#include "platform/images/Thumbnails.h"

#include <gtest/gtest.h>

#include <cstring>

using platform::LoadedImage;
using platform::shrunkWithin;

namespace {

// Each pixel's four bytes: its column, its row, and two more that tell the two apart.
LoadedImage numbered(int width, int height) {
    // Left uninitialized because the loop writes all four bytes of every pixel; the casts to uchar
    // wrap past 255, which touches none of the pixels the tests read.
    LoadedImage image{width, height, QByteArray(static_cast<qsizetype>(width) * height * 4, Qt::Uninitialized)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uchar pixel[4] = {static_cast<uchar>(x), static_cast<uchar>(y), static_cast<uchar>(x * 2),
                                    static_cast<uchar>(200)};
            std::memcpy(image.pixels.data() + (static_cast<qsizetype>(y) * width + x) * 4, pixel, 4);
        }
    return image;
}

uchar byteAt(const LoadedImage& image, int x, int y, int channel) {
    // Pixels are row-major, four bytes each, so (x, y) starts at (y * width + x) * 4.
    return static_cast<uchar>(image.pixels[(static_cast<qsizetype>(y) * image.width + x) * 4 + channel]);
}

}  // namespace

TEST(Thumbnails, AScreenshotIsHalvedEachPixelTheMeanOfItsSquare) {
    const LoadedImage small = shrunkWithin(numbered(1280, 800), 1024);
    ASSERT_EQ(small.width, 640);
    ASSERT_EQ(small.height, 400);
    ASSERT_EQ(small.pixels.size(), 640 * 400 * 4);
    // Columns 20 and 21, rows 6 and 7: means 20.5 and 6.5, rounded up; the third byte (42 and 40) exactly.
    EXPECT_EQ(byteAt(small, 10, 3, 0), 21);
    EXPECT_EQ(byteAt(small, 10, 3, 1), 7);
    EXPECT_EQ(byteAt(small, 10, 3, 2), 41);
    EXPECT_EQ(byteAt(small, 10, 3, 3), 200);
}

TEST(Thumbnails, ThePhotoOfAPhoneComesDownToTheBoundAndWhatFitsStaysAsItIs) {
    // 4096 by 3072 within 1024 needs a factor of 4 on both sides.
    const LoadedImage photo = shrunkWithin(numbered(4096, 3072), 1024);
    EXPECT_EQ(photo.width, 1024);
    EXPECT_EQ(photo.height, 768);

    const LoadedImage fits = numbered(1024, 300);
    const LoadedImage same = shrunkWithin(fits, 1024);
    EXPECT_EQ(same, fits);
    EXPECT_EQ(same.pixels.constData(), fits.pixels.constData()) << "shared, not copied";
    EXPECT_EQ(shrunkWithin(LoadedImage{}, 1024), LoadedImage{});
}

TEST(Thumbnails, AStripNarrowerThanTheFactorIsAveragedOverWhatItHas) {
    // A factor of 5 takes the 5000 rows to 1000, and the two columns, fewer than the factor, to a
    // single one.
    const LoadedImage strip = shrunkWithin(numbered(2, 5000), 1024);
    EXPECT_EQ(strip.width, 1);
    EXPECT_EQ(strip.height, 1000);
    // Columns 0 and 1 of rows 0 to 4.
    EXPECT_EQ(byteAt(strip, 0, 0, 0), 1);
    EXPECT_EQ(byteAt(strip, 0, 0, 1), 2);
}
