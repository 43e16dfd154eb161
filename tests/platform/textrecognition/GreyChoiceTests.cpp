#include "platform/textrecognition/GreyChoice.h"

#include "TestImages.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using platform::recognition::GreyChoice;

namespace {

QImage page(QColor ink, QColor paper) {
    return testsupport::textImage({{u"Saturday 14 June 2025, 11:00 - 17:00"_s, 40}}, {800, 200}, ink, paper)
        .convertToFormat(QImage::Format_RGB32);
}

TEST(GreyChoice, DarkTextOnAPaleGroundIsReadFromItsLightness) {
    EXPECT_EQ(GreyChoice::bestSource(page(QColor(0x22, 0x22, 0x22), QColor(0xfb, 0xfb, 0xfb))),
              GreyChoice::Source::Lightness);
    // A link's blue all but vanishes in the blue channel: one clear in the lightness
    // keeps it.
    EXPECT_EQ(GreyChoice::bestSource(page(QColor(0x1a, 0x0d, 0xab), Qt::white)), GreyChoice::Source::Lightness);
    EXPECT_EQ(GreyChoice::bestSource(page(Qt::white, QColor(0x1e, 0x1e, 0x1e))), GreyChoice::Source::Lightness);
}

TEST(GreyChoice, LightTextOnASaturatedGroundIsReadFromTheChannelThatPartsThem) {
    const QImage pink = page(QColor(0xff, 0xf0, 0x96), QColor(0xff, 0x69, 0xb4));
    EXPECT_EQ(GreyChoice::bestSource(pink), GreyChoice::Source::Green);
    const QImage orange = page(Qt::white, QColor(0xff, 0x96, 0x00));
    EXPECT_EQ(GreyChoice::bestSource(orange), GreyChoice::Source::Blue);
    const QImage grey = GreyChoice::bestGrey(orange);
    ASSERT_EQ(grey.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(grey.pixelColor(0, 0), QColor(0, 0, 0));
}

TEST(GreyChoice, ABlankPageIsReadFromItsLightness) {
    QImage blank(16, 16, QImage::Format_RGB32);
    blank.fill(QColor(0xff, 0x96, 0x00));
    EXPECT_EQ(GreyChoice::bestSource(blank), GreyChoice::Source::Lightness);
}

// A photo's ground is grainy, a screenshot's one grey, whatever either's tone; and only
// the greys between the ground and the middle are pulled toward the ink, so a faint
// stroke parts from the ground at the layout's one grey while a label keeps its contrast
// to a darker fill.
TEST(GreyChoice, APhotosGrainyGroundIsToldAndOnlyItsFaintInkIsDeepened) {
    for (const int ground : {222, 250}) {
        QImage screen(200, 120, QImage::Format_Grayscale8);
        screen.fill(ground);
        EXPECT_FALSE(GreyChoice::hasGrainyGround(screen, ground)) << ground;
        QImage photo = screen.copy();
        for (int y = 0; y < photo.height(); ++y) {
            for (int x = 0; x < photo.width(); ++x)
                photo.scanLine(y)[x] = static_cast<uchar>(ground - 3 + (x * 7 + y * 13) % 7);
        }
        EXPECT_TRUE(GreyChoice::hasGrainyGround(photo, ground)) << ground;
    }

    QImage greys(256, 1, QImage::Format_Grayscale8);
    for (int x = 0; x < 256; ++x)
        greys.scanLine(0)[x] = static_cast<uchar>(x);
    const int ground = 222;
    const QImage deepened = GreyChoice::withFaintInkDeepened(greys, ground);
    const auto at = [&deepened](int grey) { return static_cast<int>(deepened.constScanLine(0)[grey]); };
    EXPECT_EQ(at(ground), ground);
    EXPECT_EQ(at(240), 240);
    EXPECT_EQ(at(72), 72);
    EXPECT_EQ(at(0), 0);
    EXPECT_LT(at(150), 150 - 20);
    EXPECT_GT(at(216), at(150) + 50);
    for (int grey = 1; grey < 256; ++grey)
        EXPECT_LE(at(grey - 1), at(grey)) << grey;
}

}  // namespace
