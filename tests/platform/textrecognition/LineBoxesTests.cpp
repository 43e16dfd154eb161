#include "platform/textrecognition/LineBoxes.h"

#include <gtest/gtest.h>

using platform::recognition::LineBoxes;

namespace {

constexpr int kGround = 240;

QImage page() {
    QImage image(400, 200, QImage::Format_Grayscale8);
    image.fill(kGround);
    return image;
}

// Letters as upright strokes 3 px wide with 4 px between them, `height` rows tall.
void paintWord(QImage& image, int left, int top, int letters, int height) {
    for (int letter = 0; letter < letters; ++letter) {
        for (int y = top; y < top + height; ++y)
            std::fill_n(image.scanLine(y) + left + letter * 7, 3, uchar(30));
    }
}

TEST(LineBoxes, ALabelOverItsValueInOneBoxBecomesTwoLines) {
    QImage image = page();
    paintWord(image, 20, 20, 4, 10);
    paintWord(image, 20, 50, 5, 16);
    const auto mended = LineBoxes::mended(image, kGround, {QRect(20, 20, 35, 46)});
    EXPECT_EQ(mended, (std::vector<QRect>{QRect(20, 20, 35, 10), QRect(20, 50, 35, 16)}));
}

TEST(LineBoxes, AnAccentOverItsLetterStaysWithIt) {
    QImage image = page();
    paintWord(image, 20, 20, 1, 3);
    paintWord(image, 20, 26, 4, 12);
    const auto mended = LineBoxes::mended(image, kGround, {QRect(20, 20, 25, 18)});
    EXPECT_EQ(mended, (std::vector<QRect>{QRect(20, 20, 25, 18)}));
}

TEST(LineBoxes, ABoxCutShortInsideAWordGrowsOverTheRestOfIt) {
    QImage image = page();
    paintWord(image, 20, 20, 8, 12);
    // Even where its letters fill the box from top to bottom.
    const auto mended = LineBoxes::mended(image, kGround, {QRect(34, 20, 20, 12)});
    EXPECT_EQ(mended, (std::vector<QRect>{QRect(20, 20, 52, 12)}));
}

TEST(LineBoxes, ABoxRoundALinesSmallLettersAloneGrowsOverItsAscendersAndDescendersButNotIntoTheNextLine) {
    QImage image = page();
    // Small letters 10 rows tall, an ascender 5 rows above them and a descender 4 below.
    paintWord(image, 20, 40, 6, 10);
    paintWord(image, 27, 35, 1, 5);
    paintWord(image, 41, 50, 1, 4);
    // The next line, its top 5 blank rows below the first's descenders.
    paintWord(image, 20, 59, 6, 12);
    EXPECT_EQ(LineBoxes::grownOverTheirInk(image, kGround, {QRect(20, 40, 39, 10)}),
              (std::vector<QRect>{QRect(20, 35, 39, 19)}));
    // Grown by half its height at most: ink that runs on further is a picture's.
    QImage tall = page();
    paintWord(tall, 20, 10, 6, 60);
    EXPECT_EQ(LineBoxes::grownOverTheirInk(tall, kGround, {QRect(20, 30, 39, 10)}),
              (std::vector<QRect>{QRect(20, 25, 39, 20)}));
}

TEST(LineBoxes, ASeparatorsDotBoxedApartDoesNotKeepTheNextWordsFirstLetterOutOfItsBox) {
    // "FEB · 17:00": the layout boxed the month, the dot on its own, and the time without
    // its "1", which stands beside the dot.
    QImage image = page();
    paintWord(image, 20, 20, 3, 16);
    for (int y = 28; y < 31; ++y)
        std::fill_n(image.scanLine(y) + 50, 3, uchar(30));
    paintWord(image, 57, 20, 4, 16);
    const auto mended =
        LineBoxes::mended(image, kGround, {QRect(20, 20, 17, 16), QRect(50, 28, 3, 3), QRect(64, 20, 17, 16)});
    ASSERT_EQ(mended.size(), 3u);
    EXPECT_EQ(mended[2].left(), 50) << "the time's box reaches over its first letter and the dot";
}

TEST(LineBoxes, SmallPrintsWordsBoxedApartAreOneLineOverAWordLeftWithoutABoxOrWithASliver) {
    // "SUN 7 FEB": the layout boxed the day's name and the month, and the "7" between
    // them not at all; "TUE 9 FEB · 14:30": the day's name and the time, and the words
    // between them not at all; "SAT 13": the day's name got a box round the foot of its
    // first letter alone. A value a column away stays a line of its own.
    QImage image = page();
    paintWord(image, 20, 20, 3, 10);
    paintWord(image, 45, 20, 1, 10);
    paintWord(image, 56, 20, 3, 10);
    paintWord(image, 20, 50, 3, 10);
    paintWord(image, 45, 50, 2, 10);
    paintWord(image, 20, 80, 3, 10);
    paintWord(image, 90, 80, 2, 10);
    paintWord(image, 20, 110, 3, 10);
    paintWord(image, 45, 110, 1, 10);
    paintWord(image, 55, 110, 3, 10);
    paintWord(image, 80, 110, 3, 10);
    const auto mended = LineBoxes::mended(image, kGround,
                                          {QRect(20, 20, 17, 10), QRect(56, 20, 17, 10), QRect(20, 58, 3, 2),
                                           QRect(45, 50, 10, 10), QRect(20, 80, 17, 10), QRect(90, 80, 10, 10),
                                           QRect(20, 110, 17, 10), QRect(80, 110, 17, 10)});
    EXPECT_EQ(mended, (std::vector<QRect>{QRect(20, 20, 53, 10), QRect(20, 50, 35, 10), QRect(20, 80, 17, 10),
                                          QRect(90, 80, 10, 10), QRect(20, 110, 77, 10)}));
}

TEST(LineBoxes, TwoBoxesInsideOneWordBecomeOne) {
    QImage image = page();
    paintWord(image, 20, 20, 8, 12);
    const auto mended = LineBoxes::mended(image, kGround, {QRect(27, 20, 3, 12), QRect(48, 20, 3, 12)});
    EXPECT_EQ(mended, (std::vector<QRect>{QRect(20, 20, 52, 12)}));
}

TEST(LineBoxes, TwoBoxesCutToTheMiddleRowsOfALineAreOneWhereTheBowsOfACBetweenThemCloseTheGap) {
    // "…abcd-efg" boxed in two at the "c": the boxes hold the middle rows of the line
    // alone, where the "c" is an upright with a word's blank after it; its bows above
    // and below reach on to the next letter.
    QImage image = page();
    paintWord(image, 20, 20, 3, 16);
    paintWord(image, 41, 20, 1, 16);
    for (int y : {20, 21, 22, 33, 34, 35})
        std::fill_n(image.scanLine(y) + 41, 11, uchar(30));
    paintWord(image, 57, 20, 3, 16);
    const auto mended = LineBoxes::mended(image, kGround, {QRect(20, 23, 24, 10), QRect(57, 23, 17, 10)});
    EXPECT_EQ(mended, (std::vector<QRect>{QRect(20, 23, 54, 10)}));
    // Words a word's blank apart over all their rows stay two lines.
    QImage apart = page();
    paintWord(apart, 20, 20, 4, 16);
    paintWord(apart, 57, 20, 3, 16);
    EXPECT_EQ(LineBoxes::mended(apart, kGround, {QRect(20, 23, 24, 10), QRect(57, 23, 17, 10)}),
              (std::vector<QRect>{QRect(20, 23, 24, 10), QRect(57, 23, 17, 10)}));
}

TEST(LineBoxes, ABoxRoundAFilledShapeKeepsItsSidesAndTakesNoTextBesideIt) {
    // A button, and the address a word's blank beside it on its rows.
    QImage image = page();
    for (int y = 20; y < 60; ++y)
        std::fill_n(image.scanLine(y) + 20, 120, uchar(60));
    paintWord(image, 150, 32, 10, 14);
    const QRect button(20, 20, 120, 40);
    EXPECT_EQ(LineBoxes::mended(image, kGround, {button}, {button}), (std::vector<QRect>{button}));
    // Taken for a line, it would reach over the address.
    EXPECT_EQ(LineBoxes::mended(image, kGround, {button}), (std::vector<QRect>{QRect(20, 20, 196, 40)}));
}

TEST(LineBoxes, ARowFoundWholeByALaterLookTakesThePlaceOfTheSpecksItHolds) {
    // Specks of a faint row, and a line of its own beside it.
    std::vector<QRect> found{QRect(782, 520, 15, 5), QRect(1046, 521, 15, 4), QRect(1173, 530, 18, 6),
                             QRect(100, 600, 300, 30)};
    LineBoxes::addFoundLater(found, QRect(782, 513, 541, 32));
    EXPECT_EQ(found, (std::vector<QRect>{QRect(100, 600, 300, 30), QRect(782, 513, 541, 32)}));
    // A box holding a line found before, about as tall as it, is that line read again and
    // left out.
    LineBoxes::addFoundLater(found, QRect(90, 595, 400, 40));
    EXPECT_EQ(found.size(), 2U);
    // One meeting nothing is added.
    LineBoxes::addFoundLater(found, QRect(100, 700, 200, 30));
    EXPECT_EQ(found.back(), QRect(100, 700, 200, 30));
}

TEST(LineBoxes, ABoxOfLettersWithoutDescendersWithinTheRowsOfTheRestOfItsLineIsOneLineWithIt) {
    // "No" of "Northern Lights", boxed apart from the rest, whose "g" reaches lower.
    QImage image = page();
    paintWord(image, 20, 20, 2, 20);
    paintWord(image, 34, 20, 8, 20);
    paintWord(image, 90, 20, 1, 27);
    const auto mended = LineBoxes::mended(image, kGround, {QRect(20, 20, 14, 20), QRect(30, 20, 63, 27)});
    EXPECT_EQ(mended, (std::vector<QRect>{QRect(20, 20, 73, 27)}));
}

TEST(LineBoxes, TextBesideAnIconWhoseBoxesOverlapStaysApartFromIt) {
    QImage image = page();
    paintWord(image, 20, 20, 3, 12);
    for (int y = 14; y < 38; ++y)
        std::fill_n(image.scanLine(y) + 45, 14, uchar(30));
    const std::vector<QRect> found{QRect(20, 20, 30, 12), QRect(45, 14, 14, 24)};
    EXPECT_EQ(LineBoxes::mended(image, kGround, found), found);
}

TEST(LineBoxes, AWordFarOffOrABandOfInkIsNoPartOfTheLine) {
    QImage image = page();
    paintWord(image, 20, 20, 3, 12);
    paintWord(image, 120, 20, 3, 12);
    for (int y = 60; y < 80; ++y)
        std::fill_n(image.scanLine(y) + 80, 300, uchar(30));
    paintWord(image, 20, 64, 3, 12);
    const auto mended = LineBoxes::mended(image, kGround, {QRect(20, 20, 17, 12), QRect(20, 64, 17, 12)});
    EXPECT_EQ(mended, (std::vector<QRect>{QRect(20, 20, 17, 12), QRect(20, 64, 17, 12)}));
}

// A ticket's row of values: "14A", then "5" alone in its cell, then "2", then a
// mark that is no character (a rule across the row) and a speck too small.
TEST(LineBoxes, ALoneCharacterOnTheRowsOfALineGetsABoxOfItsOwnAfterThoseLeftOfIt) {
    QImage image = page();
    paintWord(image, 20, 40, 3, 14);
    paintWord(image, 120, 40, 1, 14);
    paintWord(image, 200, 41, 1, 12);
    for (int y = 30; y < 70; ++y)
        std::fill_n(image.scanLine(y) + 260, 3, uchar(30));
    paintWord(image, 320, 45, 1, 3);
    paintWord(image, 20, 100, 4, 10);
    const std::vector<QRect> found{QRect(20, 40, 17, 14), QRect(20, 100, 24, 10)};
    EXPECT_EQ(LineBoxes::withLoneCharacters(image, kGround, found),
              (std::vector<QRect>{QRect(20, 40, 17, 14), QRect(120, 40, 3, 14), QRect(200, 41, 3, 12),
                                  QRect(20, 100, 24, 10)}));
}

TEST(LineBoxes, InkThatRunsIntoABoxOrAboveAndBelowItsRowsIsNoLoneCharacter) {
    QImage image = page();
    paintWord(image, 20, 40, 3, 14);
    // Close beside the box: the box's own ink, cut short.
    paintWord(image, 40, 40, 1, 14);
    // Twice the line's height: a picture's edge, no letter of this line.
    paintWord(image, 120, 33, 1, 28);
    const std::vector<QRect> found{QRect(20, 40, 17, 14)};
    EXPECT_EQ(LineBoxes::withLoneCharacters(image, kGround, found), found);
}

// Small print at its own size: rows of 8, blurred into greys. The same boxes on a page
// enlarged for its small text are grain, and kept as the layout gave them; small print
// enlarged is joined as it is at its own size.
TEST(LineBoxes, SmallPrintsPiecesAreOneLineOverItsFaintSeparatorsAndBlurredEdges) {
    QImage image = page();
    // "FEB · 17:00": two words boxed whole, a separator's dot too faint to count as ink
    // between them, and a blank of 13 columns.
    paintWord(image, 20, 20, 3, 8);
    std::fill_n(image.scanLine(24) + 42, 2, uchar(215));
    paintWord(image, 50, 20, 4, 8);
    // "TUE": the arm of its "T" fainter than ink, left of the box.
    std::fill_n(image.scanLine(50) + 17, 3, uchar(190));
    paintWord(image, 20, 50, 3, 8);
    // "SUN": its first capital boxed apart from the rest, the boxes end to end.
    paintWord(image, 20, 80, 3, 8);
    // "17:00" boxed round its middle rows alone.
    paintWord(image, 20, 110, 3, 8);
    const std::vector<QRect> found{QRect(20, 20, 17, 8), QRect(50, 20, 24, 8), QRect(20, 50, 17, 8),
                                   QRect(20, 80, 7, 8),  QRect(27, 80, 10, 8), QRect(20, 112, 17, 4)};
    const std::vector<QRect> mended{QRect(20, 20, 54, 8), QRect(17, 50, 20, 8), QRect(20, 80, 17, 8),
                                    QRect(20, 110, 17, 8)};
    EXPECT_EQ(LineBoxes::mended(image, kGround, found, {}, LineBoxes::PageSize::Own), mended);
    EXPECT_EQ(LineBoxes::mended(image, kGround, found, {}, LineBoxes::PageSize::Enlarged), found);
    // The stamp "SUN 7 FEB": tiny print enlarged three times, 21 rows tall, each word boxed
    // alone with a word's blank of 23 columns between them. Words of a line of print the
    // enlarging left taller stay as the layout parted them (a pass's values in columns).
    QImage enlarged = page();
    paintWord(enlarged, 20, 20, 3, 21);
    paintWord(enlarged, 60, 20, 1, 21);
    paintWord(enlarged, 86, 20, 3, 21);
    paintWord(enlarged, 20, 80, 3, 32);
    paintWord(enlarged, 60, 80, 3, 32);
    const std::vector<QRect> stamp{QRect(20, 20, 17, 21), QRect(60, 20, 3, 21), QRect(86, 20, 17, 21),
                                   QRect(20, 80, 17, 32), QRect(60, 80, 17, 32)};
    EXPECT_EQ(LineBoxes::mended(enlarged, kGround, stamp, {}, LineBoxes::PageSize::Enlarged),
              (std::vector<QRect>{QRect(20, 20, 83, 21), QRect(20, 80, 17, 32), QRect(60, 80, 17, 32)}));
}

TEST(LineBoxes, SmallPrintsDigitsLeftAloneBesideTheirRowAreJoinedToIt) {
    // "TUE 9 FEB · 14:30": the row boxed without its time, whose digits stand apart as
    // lone characters.
    QImage image = page();
    paintWord(image, 20, 20, 3, 8);
    paintWord(image, 49, 20, 2, 8);
    paintWord(image, 65, 20, 1, 8);
    const std::vector<QRect> row{QRect(20, 20, 17, 8)};
    EXPECT_EQ(LineBoxes::withLoneCharacters(image, kGround, row, LineBoxes::PageSize::Own),
              (std::vector<QRect>{QRect(20, 20, 48, 8)}));
    EXPECT_EQ(LineBoxes::withLoneCharacters(image, kGround, row, LineBoxes::PageSize::Enlarged),
              (std::vector<QRect>{QRect(20, 20, 17, 8), QRect(49, 20, 10, 8), QRect(65, 20, 3, 8)}));
}

TEST(LineBoxes, AFilledShapeBoxedWithTheTextBesideItIsCutFromIt) {
    // A listing's thumbnail, beside it a small stamp and under that the listing's name,
    // reaching below the thumbnail: the layout boxed all three as one.
    QImage image = page();
    for (int y = 20; y < 56; ++y)
        std::fill_n(image.scanLine(y) + 20, 48, uchar(150));
    paintWord(image, 80, 28, 3, 8);
    paintWord(image, 80, 46, 3, 12);
    EXPECT_EQ(LineBoxes::mended(image, kGround, {QRect(20, 20, 100, 38)}),
              (std::vector<QRect>{QRect(20, 20, 48, 38), QRect(80, 28, 40, 8), QRect(80, 46, 40, 12)}));
    // A button's light label breaks its fill: the box round it and the text beside it stays.
    QImage button = page();
    for (int y = 20; y < 60; ++y)
        std::fill_n(button.scanLine(y) + 20, 120, uchar(60));
    for (int y = 32; y < 46; ++y)
        std::fill_n(button.scanLine(y) + 30, 100, uchar(kGround));
    paintWord(button, 150, 32, 5, 14);
    EXPECT_EQ(LineBoxes::mended(button, kGround, {QRect(20, 20, 161, 40)}),
              (std::vector<QRect>{QRect(20, 20, 161, 40)}));
}

}  // namespace
