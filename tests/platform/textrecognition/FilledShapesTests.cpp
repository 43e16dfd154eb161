#include "platform/textrecognition/FilledShapes.h"

#include <gtest/gtest.h>

using platform::recognition::FilledShapes;

namespace {

constexpr int kGround = 240;
constexpr int kFill = 190;
constexpr uchar kInk = 20;

void fillRect(QImage& image, const QRect& rect, uchar grey) {
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        std::fill_n(image.scanLine(y) + rect.left(), rect.width(), grey);
}

// Upright strokes 3 px wide with 4 px between them, as letters of text.
void paintWord(QImage& image, int left, int top, int letters, int height) {
    for (int letter = 0; letter < letters; ++letter)
        fillRect(image, QRect(left + letter * 7, top, 3, height), kInk);
}

int grey(const QImage& image, int x, int y) {
    return image.constScanLine(y)[x];
}

// A page with a word on its ground and a bubble holding a word of its own.
QImage pageWithBubble() {
    QImage image(400, 200, QImage::Format_Grayscale8);
    image.fill(kGround);
    paintWord(image, 20, 20, 6, 14);
    fillRect(image, QRect(150, 80, 200, 60), kFill);
    paintWord(image, 170, 100, 8, 14);
    return image;
}

TEST(FilledShapes, ABubblesFillBecomesPaperAndTheInkOnItAndBesideItStays) {
    const auto flat = FilledShapes::flattened(pageWithBubble(), kGround, 9);
    ASSERT_FALSE(flat.gray.isNull());
    // The word on the bubble, not the one on the ground far from it.
    EXPECT_EQ(flat.ink, QRect(170, 100, 52, 14));
    const auto at = [&flat](int x, int y) {
        EXPECT_TRUE(QRect(flat.at, flat.gray.size()).contains(x, y)) << x << "," << y;
        return grey(flat.gray, x - flat.at.x(), y - flat.at.y());
    };
    EXPECT_EQ(at(155, 85), 255);  // the bubble's fill
    EXPECT_EQ(at(348, 82), 255);  // its fill at its corner, no rim
    EXPECT_EQ(at(100, 90), 255);  // the ground beside it
    EXPECT_LT(at(171, 105), 64);  // a stroke on the bubble
}

TEST(FilledShapes, APageOfTextAloneHasNoShapeToFlatten) {
    QImage image(400, 200, QImage::Format_Grayscale8);
    image.fill(kGround);
    paintWord(image, 20, 20, 12, 14);
    paintWord(image, 20, 60, 30, 20);
    // A bold heading's strokes are thicker than the window, but are no shape.
    fillRect(image, QRect(20, 120, 12, 24), kInk);
    EXPECT_TRUE(FilledShapes::flattened(image, kGround, 9).gray.isNull());
}

TEST(FilledShapes, ABoxRoundAWholeBubbleIsAShapeAndALineOnItOrBesideItIsNot) {
    const QImage image = pageWithBubble();
    EXPECT_TRUE(FilledShapes::isShape(image, kGround, QRect(150, 80, 200, 60)));
    EXPECT_FALSE(FilledShapes::isShape(image, kGround, QRect(170, 100, 53, 14)));
    EXPECT_FALSE(FilledShapes::isShape(image, kGround, QRect(20, 20, 39, 14)));
    // A word whose box is a shade off the ground (a photo's sidebar) is a line still.
    QImage shaded = image;
    fillRect(shaded, QRect(20, 160, 60, 16), 222);
    paintWord(shaded, 20, 160, 9, 16);
    EXPECT_FALSE(FilledShapes::isShape(shaded, kGround, QRect(20, 160, 60, 16)));
    // At the page's edge there is no ground round it to tell by.
    EXPECT_FALSE(FilledShapes::isShape(image, kGround, QRect(0, 0, 400, 200)));
}

}  // namespace
