/*
 * Checks the text helpers that shape a title from recognised lines: finding a deadline phrase,
 * taking a title from a "Label: title" line, calming text in capitals, trimming label words and
 * emptied brackets from leftover text, judging whether text is a name, lowering a first word,
 * picking an appointment noun and matching boilerplate. Each helper is a static call on plain
 * strings or lists of lines, tested on its own against its expected output.
 */
#include "imageimport/extraction/TitleCleanup.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using imageimport::TitleCleanup;
using imageimport::Trigger;

namespace {

TEST(Trigger, TheFirstDeadlinePhraseOrOneOnThePreferredLine) {
    // A trigger is the phrase with the index of its line; the date after the phrase is not part of
    // it.
    EXPECT_EQ(TitleCleanup::findTrigger({u"Payment due by 14 March"_s}, std::nullopt), (Trigger{u"Payment due"_s, 0}));

    const QStringList lines{u"Renewal"_s, u"Your TV licence"_s, u"Fee £169.50"_s, u"Expires on 1 May"_s};
    EXPECT_EQ(TitleCleanup::findTrigger(lines, 3), (Trigger{u"Expires on"_s, 3}));
    EXPECT_EQ(TitleCleanup::findTrigger(lines, 2), (Trigger{u"Renewal"_s, 0}));
    EXPECT_EQ(TitleCleanup::findTrigger(lines, std::nullopt), (Trigger{u"Renewal"_s, 0}));

    // Neither "deadlines" nor an empty list of lines, even with a preferred index, yields a
    // trigger.
    EXPECT_EQ(TitleCleanup::findTrigger({u"deadlines"_s}, std::nullopt), std::nullopt);
    EXPECT_EQ(TitleCleanup::findTrigger({u"Due date: Friday"_s}, std::nullopt), (Trigger{u"Due date"_s, 0}));
    EXPECT_EQ(TitleCleanup::findTrigger({}, 0), std::nullopt);
}

TEST(LabelledTitle, AWholeLineOfLabelColonAndTitle) {
    // The label and colon must be followed by whitespace and a non-empty title, so "Subject:X" and
    // "Subject:" with only blanks give none, and the title is trimmed.
    EXPECT_EQ(TitleCleanup::labelledTitle({u"Hello"_s, u"Subject: Team offsite"_s}), u"Team offsite"_s);
    EXPECT_EQ(TitleCleanup::labelledTitle({u"Re: Invoice 4471"_s}), u"Invoice 4471"_s);
    EXPECT_EQ(TitleCleanup::labelledTitle({u"Subject:X"_s}), std::nullopt);
    EXPECT_EQ(TitleCleanup::labelledTitle({u"Subject: X"_s}), u"X"_s);
    // "Our subject: lunch" is passed over, since the label must open the line; "TOPIC :" in
    // capitals, with a space before its colon, still counts.
    EXPECT_EQ(TitleCleanup::labelledTitle({u"Our subject: lunch"_s, u"TOPIC :  Budget  "_s}), u"Budget"_s);
    EXPECT_EQ(TitleCleanup::labelledTitle({u"Subject:  \t"_s}), std::nullopt);
}

TEST(TitleCase, OnlyTextInCapitalsIsCalmed) {
    // Only text whose letters are all capitals is changed: small words such as "at", "the" and
    // "de" inside go lower case, runs of spaces collapse to one, and accented capitals are lowered
    // too.
    EXPECT_EQ(TitleCleanup::titleCaseIfShouting(u"THE OLD VIC"_s), u"The Old Vic"_s);
    EXPECT_EQ(TitleCleanup::titleCaseIfShouting(u"NIGHT AT THE MUSEUM"_s), u"Night at the Museum"_s);
    EXPECT_EQ(TitleCleanup::titleCaseIfShouting(u"THE  END"_s), u"The End"_s);
    EXPECT_EQ(TitleCleanup::titleCaseIfShouting(u"CAFÉ DE FLORE"_s), u"Café de Flore"_s);
    EXPECT_EQ(TitleCleanup::titleCaseIfShouting(u"TATE"_s), u"Tate"_s);
    // "BBC" is kept in capitals, while mixed-case text and text with no letters come back as they
    // were.
    EXPECT_EQ(TitleCleanup::titleCaseIfShouting(u"BBC"_s), u"BBC"_s);
    EXPECT_EQ(TitleCleanup::titleCaseIfShouting(u"Jazz NIGHT"_s), u"Jazz NIGHT"_s);
    EXPECT_EQ(TitleCleanup::titleCaseIfShouting(u"12:30 - 14:00"_s), u"12:30 - 14:00"_s);
}

TEST(CleanResidual, AQuestionsMarkAndASentencesVerbLeaveTheEdges) {
    // Stray commas and a question mark left after removals go, along with a trailing "at"; a
    // trailing "is on" is dropped, but a whole question such as "Who is Sam?" is kept.
    EXPECT_EQ(TitleCleanup::cleanResidual(u"Dinner at       ,     ?"_s), u"Dinner"_s);
    EXPECT_EQ(TitleCleanup::cleanResidual(u"Book club is on"_s), u"Book club"_s);
    EXPECT_EQ(TitleCleanup::cleanResidual(u"Who is Sam?"_s), u"Who is Sam?"_s);
}

TEST(Names, TwoCapitalisedEdgesAndAWordOfTheirOwn) {
    // These have capitalised first and last words; small lower-case words in the middle and text
    // all in capitals are allowed.
    for (const QString& text : {u"Open Air Cinema"_s, u"The Midnight Echoes"_s, u"The Blue Room"_s, u"NIGHT MARKET"_s,
                                u"Night at the Museum"_s})
        EXPECT_TRUE(TitleCleanup::isName(text)) << text.toStdString();
    // Not names: "Doors Open" although both its edges are capitalised, a single word, lower-case
    // edges, text ending in punctuation and the empty string.
    for (const QString& text : {u"Doors Open"_s, u"Cinema"_s, u"doors open at"_s, u"Venue: The Crown -"_s,
                                u"Meet at the pier"_s, QString()})
        EXPECT_FALSE(TitleCleanup::isName(text)) << text.toStdString();
}

TEST(CleanResidual, LabelWordsAndPunctuationLeaveTheEdgesOnly) {
    // Label words at the edges, such as "Venue:", "The", "from", "Pay", "at" and "by", go with
    // edge punctuation; brackets that still hold text, as in "(Jazz Night)", stay.
    EXPECT_EQ(TitleCleanup::cleanResidual(u"Venue: The Crown -"_s), u"Crown"_s);
    EXPECT_EQ(TitleCleanup::cleanResidual(u"doors open at"_s), QString());
    EXPECT_EQ(TitleCleanup::cleanResidual(u"from London to Paris"_s), u"London to Paris"_s);
    EXPECT_EQ(TitleCleanup::cleanResidual(u"  (Jazz Night) ·  "_s), u"(Jazz Night)"_s);
    // Brackets whose content was taken out (an address, a time) go with it.
    EXPECT_EQ(TitleCleanup::cleanResidual(u"Lena Morrow <                    >"_s), u"Lena Morrow"_s);
    EXPECT_EQ(TitleCleanup::cleanResidual(u"Team lunch (     ) [ ] at"_s), u"Team lunch"_s);
    EXPECT_EQ(TitleCleanup::cleanResidual(u"Quiz ( ) night <>"_s), u"Quiz night"_s);
    // Runs of spaces inside the text collapse to one.
    EXPECT_EQ(TitleCleanup::cleanResidual(u"Pay  water   bill by"_s), u"water bill"_s);
    EXPECT_EQ(TitleCleanup::cleanResidual(QString()), QString());
}

TEST(LowerFirst, AcronymsKeepTheirCapitals) {
    // Capitalised words are lowered, but words of two or more capitals such as "TV" and "MOT" keep
    // them; a lone "A" is lowered, and double spaces collapse.
    EXPECT_EQ(TitleCleanup::lowerFirstUnlessAcronym(u"Renew TV Licence"_s), u"renew TV licence"_s);
    EXPECT_EQ(TitleCleanup::lowerFirstUnlessAcronym(u"A Table"_s), u"a table"_s);
    EXPECT_EQ(TitleCleanup::lowerFirstUnlessAcronym(u"2024  MOT"_s), u"2024 MOT"_s);
}

TEST(AppointmentNoun, TheFirstNounOfTheListThatOccurs) {
    // The search ignores case and finds a noun inside a longer word or a plural, returning the
    // list's form, such as "interview" for "interviewing"; empty text gives no noun.
    EXPECT_EQ(TitleCleanup::appointmentNoun(u"Your Consultation with Dr Lee"_s), u"consultation"_s);
    EXPECT_EQ(TitleCleanup::appointmentNoun(u"interviewing"_s), u"interview"_s);
    EXPECT_EQ(TitleCleanup::appointmentNoun(u"Two check-ups"_s), u"check-up"_s);
    EXPECT_EQ(TitleCleanup::appointmentNoun(u"Viewing after your appointment"_s), u"appointment"_s);
    EXPECT_EQ(TitleCleanup::appointmentNoun(QString()), std::nullopt);
}

TEST(Boilerplate, WordsThatCountAgainstATitle) {
    // The pattern is searched for within the text, so a boilerplate phrase anywhere on the line
    // counts, as "Meeting ID: 123" shows.
    EXPECT_TRUE(TitleCleanup::boilerplate().matches(u"Your order confirmation"_s));
    EXPECT_TRUE(TitleCleanup::boilerplate().matches(u"Meeting ID: 123"_s));
    EXPECT_FALSE(TitleCleanup::boilerplate().matches(u"Summer Jazz Night"_s));
    EXPECT_FALSE(TitleCleanup::boilerplate().matches(u"Ordering pizza"_s));
}

}  // namespace
