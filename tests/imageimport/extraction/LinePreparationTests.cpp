/*
 * Tests how LinePreparation tidies recognized rows before facts are sought. Rows are trimmed and
 * blank ones dropped. A label row is joined with the value under it, or a row of labels is paired
 * with a row of as many values. Each row keeps its column, and its per-letter readings stay in
 * step with its text. Helper cases cover cutting text into segments, naming the label in front of
 * a time, converting twelve-hour times and blanking ranges of a line.
 */
#include "imageimport/extraction/LinePreparation.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using imageimport::LinePreparation;
using imageimport::RecognizedLine;

namespace {

// Heights start at 0.01 and rise by 0.01 per row, so no two rows share a height.
std::vector<RecognizedLine> lines(std::initializer_list<const char16_t*> texts) {
    std::vector<RecognizedLine> result;
    double height = 0.01;
    for (const char16_t* text : texts) {
        // The literal's UTF-16 text is copied into the row.
        result.push_back({QString::fromUtf16(text), height});
        height += 0.01;
    }
    return result;
}

QStringList texts(const std::vector<RecognizedLine>& prepared) {
    QStringList result;
    for (const RecognizedLine& line : prepared)
        result.append(line.text);
    return result;
}

TEST(LinePreparation, TrimsBlanksAndDropsEmptyRows) {
    EXPECT_TRUE(LinePreparation::prepare({}).empty());
    // A no-break space counts as blank, like spaces and a tab.
    EXPECT_TRUE(LinePreparation::prepare(lines({u"   ", u"\t", u"\u00a0"})).empty());
    const auto one = LinePreparation::prepare({{u"  Jazz Night \t"_s, 0.2}});
    ASSERT_EQ(one.size(), 1u);
    // Trimming also removes the tab, and the height is kept.
    EXPECT_EQ(one[0], (RecognizedLine{u"Jazz Night"_s, 0.2}));
}

TEST(LinePreparation, JoinsALabelRowWithTheValueUnderIt) {
    const auto gate = LinePreparation::prepare({{u"Gate:"_s, 0.02}, {u"B22"_s, 0.05}});
    ASSERT_EQ(gate.size(), 1u);
    // The joined row takes the value row's height, 0.05 rather than the label's 0.02, with one
    // space between the two.
    EXPECT_EQ(gate[0], (RecognizedLine{u"Gate: B22"_s, 0.05}));

    // A label needs no colon, as "Booking ref" and "FLIGHT" show.
    EXPECT_EQ(texts(LinePreparation::prepare(lines({u"Booking ref", u"X7K2QP"}))), QStringList{u"Booking ref X7K2QP"_s});
    EXPECT_EQ(texts(LinePreparation::prepare(lines({u"FLIGHT", u"BA 117 to JFK"}))),
              QStringList{u"FLIGHT BA 117 to JFK"_s});
    // Five words are a sentence, not a value.
    EXPECT_EQ(texts(LinePreparation::prepare(lines({u"FLIGHT", u"BA 117 to New York"}))),
              (QStringList{u"FLIGHT"_s, u"BA 117 to New York"_s}));
    // A label on the last row has nothing to join.
    EXPECT_EQ(texts(LinePreparation::prepare(lines({u"Jazz Night", u"GATE"}))),
              (QStringList{u"Jazz Night"_s, u"GATE"_s}));
}

TEST(LinePreparation, PairsARowOfLabelsWithARowOfAsManyValues) {
    const auto table = LinePreparation::prepare({{u"FLIGHT GATE SEAT"_s, 0.02}, {u"BA117 22 14A"_s, 0.03}});
    ASSERT_EQ(table.size(), 1u);
    // Three labels over three values pair up. Each label is title-cased before its value, and
    // pairs are set two spaces apart.
    EXPECT_EQ(table[0], (RecognizedLine{u"Flight BA117  Gate 22  Seat 14A"_s, 0.03}));

    // Two single labels form a table before they can form a phrase.
    EXPECT_EQ(texts(LinePreparation::prepare(lines({u"BOARDING TIME", u"10:30 B22"}))),
              QStringList{u"Boarding 10:30  Time B22"_s});
    // With one value under two labels, the row joins as a label phrase. The two-value case above
    // formed a table instead.
    EXPECT_EQ(texts(LinePreparation::prepare(lines({u"BOARDING TIME", u"10:30"}))),
              QStringList{u"BOARDING TIME 10:30"_s});
    // Two labels over three values neither pair nor join.
    EXPECT_EQ(texts(LinePreparation::prepare(lines({u"GATE SEAT", u"22 14A 3"}))),
              (QStringList{u"GATE SEAT"_s, u"22 14A 3"_s}));
}

TEST(LinePreparation, ALabelAndAValueOfOtherColumnsStayApartAndEachRowKeepsItsColumn) {
    // A sidebar's last row "GATE" and the main column's next row.
    const auto apart = LinePreparation::prepare({{u"GATE"_s, 0.02, 2}, {u"B22"_s, 0.05, 1}});
    // A label in column 2 and a value in column 1 stay two rows, each keeping its own column.
    EXPECT_EQ(apart, (std::vector<RecognizedLine>{{u"GATE"_s, 0.02, 2}, {u"B22"_s, 0.05, 1}}));
    // The same holds for a row of labels over values in another column.
    EXPECT_EQ(LinePreparation::prepare({{u"FLIGHT GATE"_s, 0.02, 1}, {u"BA117 22"_s, 0.03, 2}}).size(), 2u);
    // Rows in one column join, and the joined row keeps that column.
    EXPECT_EQ(LinePreparation::prepare({{u"Gate:"_s, 0.02, 3}, {u"B22"_s, 0.05, 3}}),
              (std::vector<RecognizedLine>{{u"Gate: B22"_s, 0.05, 3}}));
    EXPECT_EQ(LinePreparation::prepare({{u"  Jazz Night "_s, 0.04, 3}}), (std::vector<RecognizedLine>{{u"Jazz Night"_s, 0.04, 3}}));
}

// As recognition hands a pass's rows over: each cell's label and value a piece of its
// own, two spaces apart, values of several words and labels of two among them.
TEST(LinePreparation, PairsARowOfLabelledCellsPieceByPiece) {
    // Cells are split at two-space gaps, so a value of several words such as "MD 7311" stays one
    // value.
    EXPECT_EQ(texts(LinePreparation::prepare({{u"FLIGHT  BOARDING  DEPARTURE"_s, 0.01}, {u"MD 7311  10:15  10:50"_s, 0.02}})),
              QStringList{u"Flight MD 7311  Boarding 10:15  Departure 10:50"_s});
    // "BOARDING TIME" is one two-word label, title-cased to "Boarding time".
    EXPECT_EQ(texts(LinePreparation::prepare({{u"GATE  BOARDING TIME  SEAT"_s, 0.01}, {u"D4  13:05  7A"_s, 0.02}})),
              QStringList{u"Gate D4  Boarding time 13:05  Seat 7A"_s});
    EXPECT_EQ(texts(LinePreparation::prepare({{u"BOARDING  DEPARTS  DATE"_s, 0.01}, {u"18:50  19:25  05 SEP"_s, 0.02}})),
              QStringList{u"Boarding 18:50  Departs 19:25  Date 05 SEP"_s});
    // A piece that is no label, or a count that differs, pairs nothing.
    EXPECT_EQ(LinePreparation::prepare({{u"DATE  DOORS  SHOW"_s, 0.01}, {u"21 NOV  19:00  20:30"_s, 0.02}}).size(), 2u);
    // Two labels over three values stay two rows.
    EXPECT_EQ(LinePreparation::prepare({{u"FLIGHT  GATE"_s, 0.01}, {u"MD 7311  C36  4A"_s, 0.02}}).size(), 2u);
}

TEST(LinePreparation, AJoinedValueRowIsNotReadAgainAsALabel) {
    // "GATE" takes "SEAT" as its value, and the joined row is not joined again with "14A".
    EXPECT_EQ(texts(LinePreparation::prepare(lines({u"GATE", u"SEAT", u"14A"}))),
              (QStringList{u"GATE SEAT"_s, u"14A"_s}));
}

TEST(LinePreparation, SegmentsAreCutAtVisualSeparators) {
    // The middle dot and the bar cut segments.
    EXPECT_EQ(LinePreparation::segments(u"Jazz Night · The Blue Room | 8pm"_s),
              (QStringList{u"Jazz Night"_s, u"The Blue Room"_s, u"8pm"_s}));
    EXPECT_EQ(LinePreparation::segments(u"Ticket - Row F"_s), (QStringList{u"Ticket"_s, u"Row F"_s}));
    // The bullet, a tab and a double space cut as well, while "check-in" keeps its hyphen because
    // no spaces surround it.
    EXPECT_EQ(LinePreparation::segments(u"Gate B22  Seat 14A\tcheck-in • Zone 3"_s),
              (QStringList{u"Gate B22"_s, u"Seat 14A"_s, u"check-in"_s, u"Zone 3"_s}));
    // Empty segments are dropped, so a line of only separators gives an empty list.
    EXPECT_EQ(LinePreparation::segments(u" · | "_s), QStringList{});
    // split, unlike segments, keeps the empty piece after a trailing separator.
    EXPECT_EQ(LinePreparation::split(u"a·b·"_s, core::Regex(u"·"_s)), (QStringList{u"a"_s, u"b"_s, QString()}));
}

std::optional<QString> labelBefore(const QString& line, const QString& time) {
    // label takes the time as a start and a length within the line.
    return LinePreparation::label({line.indexOf(time), time.size()}, line);
}

TEST(LinePreparation, NamesTheLabelRightInFrontOfATime) {
    // The label is normalised: "Departure time" becomes "Departs", "ETA" becomes "Arrives" and
    // "until" becomes "Ends".
    EXPECT_EQ(labelBefore(u"Departure time: 14:05"_s, u"14:05"_s), u"Departs"_s);
    EXPECT_EQ(labelBefore(u"Doors open at 19:00"_s, u"19:00"_s), u"Doors"_s);
    EXPECT_EQ(labelBefore(u"Boarding from 13:20"_s, u"13:20"_s), u"Boarding"_s);
    EXPECT_EQ(labelBefore(u"Gate closes 13:35"_s, u"13:35"_s), u"Gate closes"_s);
    EXPECT_EQ(labelBefore(u"until 11pm"_s, u"11pm"_s), u"Ends"_s);
    EXPECT_EQ(labelBefore(u"ETA 16:40"_s, u"16:40"_s), u"Arrives"_s);
    EXPECT_EQ(labelBefore(u"Kick-off 15:00"_s, u"15:00"_s), u"Kick-off"_s);
    // Only the label nearest the time counts, so "Show" is chosen rather than "Doors".
    EXPECT_EQ(labelBefore(u"Doors 7pm · Show 8pm"_s, u"8pm"_s), u"Show"_s);
    // A label after the time gives nothing, and so does one parted from it by a comma and other
    // words.
    EXPECT_EQ(labelBefore(u"7pm doors"_s, u"7pm"_s), std::nullopt);
    EXPECT_EQ(labelBefore(u"Doors open, then at 19:00"_s, u"19:00"_s), std::nullopt);
}

TEST(LinePreparation, ALabelWordMustStartAWord) {
    // A label word hidden at the end of a longer word does not count, as "Weekend", "Attend" and
    // "Pasta" show. The same word standing alone, as "STA", does.
    EXPECT_EQ(labelBefore(u"Weekend 10:00"_s, u"10:00"_s), std::nullopt);
    EXPECT_EQ(labelBefore(u"Attend 18:30"_s, u"18:30"_s), std::nullopt);
    EXPECT_EQ(labelBefore(u"Pasta 12:00"_s, u"12:00"_s), std::nullopt);
    EXPECT_EQ(labelBefore(u"STA 12:00"_s, u"12:00"_s), u"Arrives"_s);
    // From "Event ends", only the label word is kept, as "Ends".
    EXPECT_EQ(labelBefore(u"Event ends 23:00"_s, u"23:00"_s), u"Ends"_s);
}

TEST(LinePreparation, TwelveHourClockAndBlanking) {
    // No suffix, or an empty one, leaves the hour as it is.
    EXPECT_EQ(LinePreparation::hour12(7, std::nullopt), 7);
    EXPECT_EQ(LinePreparation::hour12(7, QString()), 7);
    // 12 AM is 0 and 12 PM stays 12. 3 p.m. is 3 + 12 = 15; dots and case do not matter.
    EXPECT_EQ(LinePreparation::hour12(12, u"AM"_s), 0);
    EXPECT_EQ(LinePreparation::hour12(12, u"pm"_s), 12);
    EXPECT_EQ(LinePreparation::hour12(3, u"p.m."_s), 15);
    EXPECT_EQ(LinePreparation::hour12(3, u"a.m."_s), 3);

    const QString text = u"Sat 14 June 7pm 👋"_s;
    // {4, 7} blanks "14 June" and {12, 3} blanks "7pm", each with as many spaces, so the length
    // and every offset stay the same.
    EXPECT_EQ(LinePreparation::blank(text, {{4, 7}, {12, 3}}), u"Sat             👋"_s);
    // A range past the end is skipped; the others still apply.
    EXPECT_EQ(LinePreparation::blank(text, {{14, 10}, {0, 3}, {-1, 2}}), u"    14 June 7pm 👋"_s);
    EXPECT_EQ(LinePreparation::blank(text, {{4, 7}}).size(), text.size());
}

}  // namespace

namespace {

// A letter read by an engine with the given confidence.
platform::LetterReading read(quint8 confidence) {
    // fromGlyph marks the letter as read by an engine rather than added by tidying.
    platform::LetterReading letter;
    letter.fromGlyph = true;
    letter.confidence = confidence;
    return letter;
}

// Only the first letter takes firstConfidence, and every other letter reads at 95.
RecognizedLine engineRead(const QString& text, double height, quint8 firstConfidence) {
    RecognizedLine line{text, height};
    for (qsizetype i = 0; i < text.size(); ++i)
        line.letters.push_back(read(i == 0 ? firstConfidence : 95));
    return line;
}

}  // namespace

// How each letter was read goes with it however the rows are tidied: a link's letters are
// weighed by it.
TEST(LinePreparation, EachLettersReadingStaysWithItsLetter) {
    // 14 characters less two leading spaces and one trailing space leave 11. The leading space
    // read at 30 goes with it, so the first kept letter reads at 95.
    const auto trimmed = LinePreparation::prepare({engineRead(u"  zoom.us/j/1 "_s, 0.02, 30)});
    ASSERT_EQ(trimmed.size(), 1u);
    EXPECT_EQ(trimmed[0].letters.size(), 11u);
    EXPECT_EQ(trimmed[0].letters.front().confidence, 95) << "the blank read first is trimmed with its letter";

    // "Gate:" has 5 letters, the join adds 1 space and "B22" adds 3, making 9.
    const auto joined = LinePreparation::prepare({engineRead(u"Gate:"_s, 0.02, 30), engineRead(u"B22"_s, 0.05, 20)});
    ASSERT_EQ(joined.size(), 1u);
    ASSERT_EQ(joined[0].letters.size(), 9u);
    EXPECT_EQ(joined[0].letters[0].confidence, 30);
    EXPECT_FALSE(joined[0].letters[5].fromGlyph) << "the space between is the join's own";
    // Letter 6 is the "B", carrying the 20 it was read with.
    EXPECT_EQ(joined[0].letters[6].confidence, 20);

    // Rows written anew as labelled pairs are no longer read letter for letter.
    const auto pairs =
        LinePreparation::prepare({engineRead(u"FLIGHT GATE SEAT"_s, 0.02, 95), engineRead(u"BA117 22 14A"_s, 0.03, 95)});
    ASSERT_EQ(pairs.size(), 1u);
    // The rewritten row still has one reading per character, but none of them counts as certain.
    ASSERT_EQ(pairs[0].letters.size(), static_cast<size_t>(pairs[0].text.size()));
    EXPECT_TRUE(std::none_of(pairs[0].letters.cbegin(), pairs[0].letters.cend(),
                             [](const platform::LetterReading& letter) { return letter.certain(); }));
}
