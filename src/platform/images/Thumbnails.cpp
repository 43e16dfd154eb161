/*
 * Shrinks a bitmap by a box filter. The factor is the ceiling of its longer side over the limit,
 * and each output pixel is the rounded mean of the factor × factor block beneath it.
 */
#include "platform/images/Thumbnails.h"

#include <algorithm>

namespace platform {

LoadedImage shrunkWithin(const LoadedImage& image, int longest) {
    const int side = std::max(image.width, image.height);
    // A buffer whose size is not width × height × 4 is returned as it is, which keeps the indexing
    // below within the pixels.
    if (image.isNull() || longest <= 0 || side <= longest ||
        image.pixels.size() != static_cast<qsizetype>(image.width) * image.height * 4)
        return image;
    // Ceiling division: 5000 × 3000 with longest 4096 gives (5000 + 4095) / 4096 = 2, so 2500 ×
    // 1500.
    const int factor = (side + longest - 1) / longest;
    // Truncating leaves out a last partial block: 5001 columns at factor 2 give 2500, with the
    // last column unread. std::max keeps each side at least one pixel.
    const int width = std::max(1, image.width / factor);
    const int height = std::max(1, image.height / factor);
    LoadedImage small{width, height, QByteArray(static_cast<qsizetype>(width) * height * 4, Qt::Uninitialized)};
    const auto* source = reinterpret_cast<const uchar*>(image.pixels.constData());
    auto* target = reinterpret_cast<uchar*>(small.pixels.data());
    const qsizetype sourceRow = static_cast<qsizetype>(image.width) * 4;
    // Premultiplied channels average as they are, each byte of a pixel on its own. A
    // side shorter than the factor (a picture one pixel wide) is averaged over what
    // it has.
    for (int y = 0; y < height; ++y) {
        const int top = y * factor;
        const int bottom = std::min(top + factor, image.height);
        for (int x = 0; x < width; ++x) {
            const int left = x * factor;
            const int right = std::min(left + factor, image.width);
            unsigned sums[4] = {};
            for (int row = top; row < bottom; ++row) {
                const uchar* pixel = source + row * sourceRow + static_cast<qsizetype>(left) * 4;
                for (int column = left; column < right; ++column, pixel += 4)
                    for (int channel = 0; channel < 4; ++channel)
                        sums[channel] += pixel[channel];
            }
            // Adding half the area before dividing rounds to nearest: a sum of 3 over an area of 2
            // gives 2.
            const auto area = static_cast<unsigned>((bottom - top) * (right - left));
            uchar* out = target + (static_cast<qsizetype>(y) * width + x) * 4;
            for (int channel = 0; channel < 4; ++channel)
                out[channel] = static_cast<uchar>((sums[channel] + area / 2) / area);
        }
    }
    return small;
}

}  // namespace platform
