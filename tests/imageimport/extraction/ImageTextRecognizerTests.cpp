#include "imageimport/extraction/ImageTextRecognizer.h"

#include "platform/textrecognition/FakeTextRecognizer.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using imageimport::ImageTextRecognizer;
using imageimport::RecognizedLine;
using platform::TextPiece;

namespace {

// A piece by its left edge, vertical middle and height, in image-relative units with
// the origin at the bottom.
TextPiece piece(const QString& text, double left, double middle, double height) {
    return {text, QRectF(left, middle - height / 2, 0.1, height)};
}

std::vector<RecognizedLine> rows(const std::vector<TextPiece>& pieces) { return ImageTextRecognizer::rows(pieces); }

TEST(RecognizedRows, PiecesSideBySideMakeOneRowLeftToRight) {
    EXPECT_EQ(rows({piece(u"B22"_s, 0.7, 0.5, 0.02), piece(u"Gate"_s, 0.1, 0.505, 0.02)}),
              (std::vector<RecognizedLine>{{u"Gate  B22"_s, 0.02}}));
    // Top of the image first.
    EXPECT_EQ(rows({piece(u"second"_s, 0.1, 0.4, 0.02), piece(u"first"_s, 0.1, 0.8, 0.02)}),
              (std::vector<RecognizedLine>{{u"first"_s, 0.02}, {u"second"_s, 0.02}}));
}

TEST(RecognizedRows, ASmallPieceBesideAHeadingSharesItsRow) {
    // Middles 0.004 apart, less than half the small piece's height: one row, as tall as the heading.
    EXPECT_EQ(rows({piece(u"JAZZ"_s, 0.1, 0.8, 0.1), piece(u"live"_s, 0.6, 0.796, 0.01)}),
              (std::vector<RecognizedLine>{{u"JAZZ  live"_s, 0.1}}));
    // Exactly half apart starts a new row.
    EXPECT_EQ(rows({piece(u"a"_s, 0.1, 0.8, 0.02), piece(u"b"_s, 0.5, 0.79, 0.02)}).size(), 2u);
}

TEST(RecognizedRows, EachPieceIsComparedWithTheRowsFirstPiece) {
    // "b" is close to "a"; "c" is close to "b" but not to "a", so it opens a row.
    const auto found = rows({piece(u"a"_s, 0.1, 0.800, 0.02), piece(u"b"_s, 0.3, 0.792, 0.02),
                             piece(u"c"_s, 0.5, 0.784, 0.02)});
    EXPECT_EQ(found, (std::vector<RecognizedLine>{{u"a  b"_s, 0.02}, {u"c"_s, 0.02}}));
}

// An event's heading at the left, a sidebar of other events at the right whose first
// date stands level with the heading.
TEST(RecognizedRows, RowsOfAColumnAndOfTheSidebarBesideItAreNeverOneRow) {
    const std::vector<TextPiece> page{piece(u"Northern Lights Film Evening"_s, 0.05, 0.85, 0.05),
                                      piece(u"SUN 10 JAN 11:00"_s, 0.70, 0.848, 0.015),
                                      piece(u"Family Matinee"_s, 0.70, 0.82, 0.02),
                                      piece(u"Friday 15 January 2027 · 19:30"_s, 0.05, 0.79, 0.02),
                                      piece(u"Zeughauskino"_s, 0.70, 0.795, 0.015),
                                      piece(u"Kino Babylon"_s, 0.05, 0.75, 0.02)};
    const std::vector<RecognizedLine> found = rows(page);
    QStringList texts;
    for (const RecognizedLine& line : found)
        texts << line.text;
    // The heading's column first, then the sidebar's.
    EXPECT_EQ(texts, (QStringList{u"Northern Lights Film Evening"_s, u"Friday 15 January 2027 · 19:30"_s, u"Kino Babylon"_s,
                                  u"SUN 10 JAN 11:00"_s, u"Family Matinee"_s, u"Zeughauskino"_s}));
    ASSERT_EQ(found.size(), 6u);
    EXPECT_EQ(found[0].column, found[2].column);
    EXPECT_NE(found[0].column, found[3].column);
    EXPECT_EQ(found[3].column, found[5].column);
}

// A newsletter's columns set on one line pitch: the paragraph at the left and the
// event at the right are read column by column, not row by row across the gutter.
TEST(RecognizedRows, ProseBesideAnEventOnOneLinePitchIsReadColumnByColumn) {
    const QStringList prose{u"Term ends on Friday"_s, u"18 December 2026 at noon."_s, u"Please label all the"_s,
                            u"coats and bags."_s, u"Clubs start again on"_s, u"Monday 11 January 2027."_s};
    const QStringList event{u"Nativity Play"_s, u"Thursday 17 December"_s, u"6pm"_s, u"School Hall"_s};
    std::vector<TextPiece> page;
    for (qsizetype row = 0; row < prose.size(); ++row) {
        page.push_back({prose[row], QRectF(0.05, 0.8 - row * 0.03 - 0.008, 0.25, 0.016)});
        if (row < event.size())
            page.push_back({event[row], QRectF(0.55, 0.8 - row * 0.03 - 0.008, event[row].size() * 0.012, 0.016)});
    }
    QStringList texts;
    for (const RecognizedLine& line : rows(page))
        texts << line.text;
    EXPECT_EQ(texts.mid(0, 6), prose) << texts.join(u'|').toStdString();
    EXPECT_EQ(texts.mid(6), event);
}

// The command line reads the clock too: it stays in the text, marked as the bar.
TEST(RecognizedText, APhonesClockAloneAtTheTopOfAPortraitScreenshotIsKeptAsItsStatusBar) {
    platform::FakeTextRecognizer recognizer;
    recognizer.setResult(std::vector<TextPiece>{piece(u"9:41"_s, 0.08, 0.985, 0.012), piece(u"87%"_s, 0.85, 0.985, 0.012),
                                                piece(u"Dinner at Nora's"_s, 0.1, 0.7, 0.03),
                                                piece(u"Sat 19:30"_s, 0.1, 0.6, 0.02)});
    const auto lines = [&](int width, int height) {
        const auto found = ImageTextRecognizer::recognize(recognizer, {width, height, {}}, {});
        return std::get<std::vector<RecognizedLine>>(found);
    };
    RecognizedLine bar{u"9:41  87%"_s, 0.012};
    bar.statusBar = true;
    EXPECT_EQ(lines(1170, 2532), (std::vector<RecognizedLine>{
                                     bar, {u"Dinner at Nora's"_s, 0.03, 0, true}, {u"Sat 19:30"_s, 0.02, 0, true}}));
    // Cropped below the conversation, a screenshot keeps its bar.
    EXPECT_TRUE(lines(750, 1000).front().statusBar);
    // A landscape screenshot has no phone's bar: its top line is the picture's own.
    EXPECT_FALSE(lines(1280, 800).front().statusBar);
    EXPECT_EQ(lines(1280, 800).front().text, u"9:41  87%"_s);

    // Below the bar, or with more than the clock, a time is the picture's own.
    recognizer.setResult(std::vector<TextPiece>{piece(u"9:41 Standup"_s, 0.08, 0.985, 0.012),
                                                piece(u"10:15"_s, 0.1, 0.9, 0.012)});
    EXPECT_EQ(lines(1170, 2532),
              (std::vector<RecognizedLine>{{u"9:41 Standup"_s, 0.012, 0, true}, {u"10:15"_s, 0.012, 0, true}}));
}

TEST(RecognizedRows, EqualPositionsKeepTheirOrder) {
    EXPECT_EQ(rows({piece(u"one"_s, 0.2, 0.5, 0.02), piece(u"two"_s, 0.2, 0.5, 0.02)}),
              (std::vector<RecognizedLine>{{u"one  two"_s, 0.02}}));
    EXPECT_TRUE(rows({}).empty());
}

TEST(Recognition, BlankPiecesAreDroppedOthersKeptAsRecognised) {
    platform::FakeTextRecognizer recognizer;
    recognizer.setResult(std::vector<TextPiece>{piece(u" \t "_s, 0.1, 0.9, 0.02), piece(u" Doors 7pm "_s, 0.1, 0.5, 0.02)});
    EXPECT_EQ(ImageTextRecognizer::recognize(recognizer, {}),
              imageimport::RecognizedRows(std::vector<RecognizedLine>{{u" Doors 7pm "_s, 0.02}}));

    recognizer.setResult(platform::RecognitionError{u"no language data"_s});
    EXPECT_EQ(ImageTextRecognizer::recognize(recognizer, {}),
              imageimport::RecognizedRows(platform::RecognitionError{u"no language data"_s}));
}

}  // namespace

// The letters of a row are its pieces' letters, the two spaces between them read as what
// they are; a row of pieces no engine read has none.
TEST(RecognizedRows, ARowsLettersAreItsPiecesLettersInItsOrder) {
    platform::LetterReading unsure;
    unsure.fromGlyph = true;
    unsure.confidence = 12;
    TextPiece right = piece(u"B2"_s, 0.7, 0.5, 0.02);
    right.letters = {unsure, unsure};
    const auto row = rows({right, piece(u"Gate"_s, 0.1, 0.505, 0.02)});
    ASSERT_EQ(row.size(), 1u);
    ASSERT_EQ(row[0].letters.size(), 8u);
    EXPECT_TRUE(row[0].letters[5].certain());
    EXPECT_EQ(row[0].letters[6].confidence, 12);
    EXPECT_TRUE(rows({piece(u"Gate"_s, 0.1, 0.5, 0.02)})[0].letters.empty());
}
