#include "platform/textrecognition/TextLikeness.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using platform::recognition::ReadWord;
using platform::recognition::TextLikeness;

namespace {

// Words side by side, each with its confidence.
std::vector<ReadWord> line(std::initializer_list<std::pair<QString, float>> words) {
    std::vector<ReadWord> out;
    int left = 0;
    for (const auto& [text, confidence] : words) {
        out.push_back({text, QRect(left, 0, 10 * static_cast<int>(text.size()), 20), confidence});
        left += 10 * static_cast<int>(text.size()) + 8;
    }
    return out;
}

QStringList texts(const std::vector<ReadWord>& words) {
    QStringList out;
    for (const ReadWord& word : words)
        out << word.text;
    return out;
}

TEST(TextLikeness, AMeetingLinkIsKeptHoweverUnsurelyItWasRead) {
    // As the engine gives them: a query's "?pwd=" and a Teams link's escapes, read at
    // the confidence of their random letters, a misread "l" as "|" and "J" as "]".
    for (const QString& link : {u"https://us02web.zoom.us/j/85123456789?pwd=dUt2aWNzR3|pQ1ZxZz09"_s,
                                u"https://teams.microsoft.com/l/meetup-join/19%3ameeting_ZGE4NDk%40thread.v2/0"_s,
                                u"https://acme.webex.com/acme/j.php?MTID=m5c3b2a1f9e8d7"_s,
                                u"https://us06web.zoom.us/j/81234567890?pwd=Zk9hRTNQWmxvUGtxY0]6dz09"_s,
                                u"(www.harbourmarket.org/tickets)."_s}) {
        const auto words = line({{link, 0.0f}});
        EXPECT_TRUE(TextLikeness::readsAsText(words)) << link.toStdString();
        EXPECT_EQ(TextLikeness::withoutSpecks(words).size(), 1u) << link.toStdString();
        EXPECT_TRUE(TextLikeness::holdsSureWord(words)) << link.toStdString();
    }
    const auto invite = line({{u"Join:"_s, 15.0f}, {u"https://zoom.us/j/93487561234?pwd=QOxvY2t3"_s, 30.0f}});
    EXPECT_TRUE(TextLikeness::readsAsText(invite));
    // A monospaced face's link, read with spaces inside it: no word of it is one alone.
    const auto spaced = line({{u"https:"_s, 34.0f}, {u"//usO6web."_s, 34.0f}, {u"zoom."_s, 72.0f},
                              {u"us/j/87654321098"_s, 46.0f}, {u"?"_s, 46.0f}, {u"pwd=WWZ4SGNWUUg0WGE"_s, 12.0f}});
    EXPECT_TRUE(TextLikeness::readsAsText(spaced));
    EXPECT_TRUE(TextLikeness::holdsLinkDateOrTime(spaced));
    EXPECT_EQ(TextLikeness::withoutSpecks(spaced).size(), spaced.size());
    // Prose that names the scheme is no link.
    EXPECT_FALSE(TextLikeness::holdsLinkDateOrTime(line({{u"https"_s, 30.0f}, {u"is"_s, 30.0f}, {u"safer"_s, 30.0f}})));
}

TEST(TextLikeness, TheRestOfAWrappedLinkOnARowOfItsOwnIsKeptHoweverUnsurelyItWasRead) {
    for (const QString& piece : {u"YjQ4Ny00%40thread.v2/0?context=%7b%22Tid%22"_s, u"3456789?pwd=dUt2aWNzR3"_s,
                                 u"4f3e2d1c0b9a8f7e"_s, u"3VxTm5pZXhqR0hUQ3ByZz09"_s}) {
        const auto words = line({{piece, 0.0f}});
        EXPECT_TRUE(TextLikeness::holdsLinkDateOrTime(words)) << piece.toStdString();
        EXPECT_TRUE(TextLikeness::readsAsText(words)) << piece.toStdString();
        EXPECT_EQ(TextLikeness::withoutSpecks(words).size(), 1u) << piece.toStdString();
        // A page is not sure of its text for a piece alone.
        EXPECT_FALSE(TextLikeness::holdsSureWord(words)) << piece.toStdString();
    }
    // Grain's strokes, a word and a short code are no piece of a link.
    for (const QString& word : {u"1l1l|1ll1l|l"_s, u"Understanding"_s, u"AB12CD34"_s, u"a1b2c3d4e5f"_s})
        EXPECT_FALSE(TextLikeness::holdsLinkDateOrTime(line({{word, 10.0f}}))) << word.toStdString();
}

TEST(TextLikeness, ALineHoldingADateOrATimeIsKeptWithTheWordsThatSayIt) {
    for (const auto& words : {line({{u"14"_s, 12.0f}, {u"JUN"_s, 30.0f}}),
                              line({{u"June"_s, 25.0f}, {u"19th,"_s, 10.0f}}),
                              line({{u"Doors"_s, 35.0f}, {u"19:30"_s, 15.0f}}),
                              line({{u"7pm"_s, 18.0f}}),
                              line({{u"19.06.2025"_s, 5.0f}}),
                              line({{u"14JUN25"_s, 9.0f}}),
                              line({{u"SUN7FEB-1700"_s, 39.0f}}),
                              line({{u"Sat13Feb·12:30"_s, 20.0f}}),
                              line({{u"WED10FEB"_s, 30.0f}}),
                              line({{u"SAT"_s, 11.0f}, {u"16JAN-11:00"_s, 11.0f}}),
                              line({{u"SUN7"_s, 9.0f}, {u"FEB"_s, 14.0f}, {u"-17:00"_s, 12.0f}})}) {
        EXPECT_TRUE(TextLikeness::holdsLinkDateOrTime(words)) << texts(words).join(u' ').toStdString();
        EXPECT_TRUE(TextLikeness::readsAsText(words)) << texts(words).join(u' ').toStdString();
        EXPECT_EQ(TextLikeness::withoutSpecks(words).size(), words.size()) << texts(words).join(u' ').toStdString();
    }
    // A stamp's words are kept together, a doubted word beside them is not; a weekday and
    // a number beside each other are no stamp.
    EXPECT_EQ(texts(TextLikeness::withoutSpecks(line({{u"ee"_s, 6.0f}, {u"SAT"_s, 11.0f}, {u"16JAN-11:00"_s, 11.0f}}))),
              (QStringList{u"SAT"_s, u"16JAN-11:00"_s}));
    EXPECT_TRUE(TextLikeness::withoutSpecks(line({{u"SAT"_s, 11.0f}, {u"16"_s, 11.0f}, {u"-11"_s, 11.0f}})).empty());
    // A listing's "SUN 7 FEB · 17:00" reads its dot onto the month, which the engine
    // then doubts most of all; set in spaced capitals, the dot comes back as two marks.
    for (const QString& month : {u"FEB:"_s, u"FEB-"_s, u"FEB·"_s, u"Feb~"_s, u"FEB~:"_s, u"FEB~<"_s}) {
        EXPECT_EQ(texts(TextLikeness::withoutSpecks(
                      line({{u"SUN"_s, 96.0f}, {u"7"_s, 93.0f}, {month, 0.0f}, {u"17:00"_s, 96.0f}}))),
                  (QStringList{u"SUN"_s, u"7"_s, month, u"17:00"_s}))
            << month.toStdString();
    }
    // A range's start is a bare number, doubted on a photo as much as its end.
    for (const auto& range : {line({{u"2-"_s, 2.0f}, {u"4pm"_s, 2.0f}}),
                              line({{u"2"_s, 9.0f}, {u"–"_s, 5.0f}, {u"4"_s, 8.0f}, {u"pm"_s, 30.0f}}),
                              line({{u"From"_s, 90.0f}, {u"10:00"_s, 12.0f}, {u"-12:00"_s, 40.0f}})})
        EXPECT_EQ(TextLikeness::withoutSpecks(range).size(), range.size()) << texts(range).join(u' ').toStdString();
    // Numbers beside numbers are no time.
    EXPECT_TRUE(TextLikeness::withoutSpecks(line({{u"2"_s, 5.0f}, {u"-"_s, 5.0f}, {u"4"_s, 5.0f}})).empty());
    // Only the date's own words outlive their doubt; a speck beside them does not.
    EXPECT_EQ(texts(TextLikeness::withoutSpecks(line({{u"~"_s, 8.0f}, {u"14"_s, 12.0f}, {u"JUN"_s, 30.0f}, {u"ee"_s, 11.0f}}))),
              (QStringList{u"14"_s, u"JUN"_s}));
    // Neither a clock time nor a date makes a page's text sure: grain may read as one.
    EXPECT_FALSE(TextLikeness::holdsSureWord(line({{u"19:30"_s, 60.0f}, {u"14"_s, 40.0f}, {u"JUN"_s, 40.0f}})));
}

TEST(TextLikeness, GrainAndWordsThatOnlyLookLikeAMonthOrAnAddressAreNoText) {
    // What skies and gravel come back as: short marks at fair confidence.
    EXPECT_FALSE(TextLikeness::readsAsText(line({{u"re"_s, 40.0f}, {u"="_s, 45.0f}, {u"sa"_s, 30.0f}})));
    EXPECT_FALSE(TextLikeness::readsAsText(line({{u"|"_s, 70.0f}, {u",."_s, 60.0f}})));
    for (const auto& words : {line({{u"Marktplatz"_s, 30.0f}, {u"4"_s, 30.0f}}),
                              line({{u"may"_s, 30.0f}, {u"be"_s, 30.0f}}),
                              line({{u"1.5"_s, 30.0f}, {u"kg"_s, 30.0f}}),
                              line({{u"ii|l.|ii,li"_s, 30.0f}}),
                              line({{u"SUN7FEB-17000"_s, 30.0f}}),
                              line({{u"Sunny7Febs"_s, 30.0f}}),
                              line({{u"12:75"_s, 30.0f}})}) {
        EXPECT_FALSE(TextLikeness::holdsLinkDateOrTime(words)) << texts(words).join(u' ').toStdString();
        EXPECT_FALSE(TextLikeness::readsAsText(words)) << texts(words).join(u' ').toStdString();
    }
    EXPECT_TRUE(TextLikeness::withoutSpecks(line({{u"re"_s, 12.0f}, {u"may"_s, 15.0f}})).empty());
}

TEST(TextLikeness, AWordOfLettersDoubtedOnALineReadSurelyIsSpelledUnsurelyNoSpeck) {
    EXPECT_EQ(texts(TextLikeness::withoutSpecks(
                  line({{u"Autumn"_s, 92.0f}, {u"Farmers’"_s, 0.0f}, {u"Market"_s, 95.0f}, {u"ee"_s, 4.0f}, {u"—,"_s, 2.0f}}))),
              (QStringList{u"Autumn"_s, u"Farmers’"_s, u"Market"_s}));
    // Grain beside grain is no word.
    EXPECT_TRUE(TextLikeness::withoutSpecks(line({{u"eeae"_s, 3.0f}, {u"Ses"_s, 12.0f}})).empty());
}

TEST(TextLikeness, PrintReadSurelyIsTextAndMakesThePageSure) {
    const auto heading = line({{u"Harbour"_s, 96.0f}, {u"Market"_s, 95.0f}});
    EXPECT_TRUE(TextLikeness::readsAsText(heading));
    EXPECT_TRUE(TextLikeness::holdsSureWord(heading));
    const auto middling = line({{u"Kino"_s, 70.0f}, {u"Arsene"_s, 36.0f}});
    EXPECT_TRUE(TextLikeness::readsAsText(middling));
    EXPECT_FALSE(TextLikeness::holdsSureWord(middling));
}

}  // namespace
