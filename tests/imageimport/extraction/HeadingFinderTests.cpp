/*
 * Tests HeadingFinder on three jobs. residual strips facts such as dates, times, amounts, links,
 * an address or a venue from a line. heading picks a title from recognized lines. reminderTitle
 * builds a reminder's title from a trigger phrase. The fixture builds one finder over a rule-based
 * data detector and the shared extraction test context, and wraps each method so a test passes
 * only what it needs. In these cases heading favours tall, short lines near the date line and
 * returns them title-cased. A line left as a sentence fragment, or beside a sender, a charge, an
 * address or a postcode, gives way.
 */
#include "imageimport/extraction/HeadingFinder.h"

#include "platform/datadetector/RuleDataDetector.h"

#include "ExtractionTestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace imageimport;

namespace {

class Headings : public ::testing::Test {
protected:
    // The detector must be declared before the finder, because members are built in declaration
    // order and the finder takes the detector's address.
    platform::RuleDataDetector detector;
    HeadingFinder finder{extractiontest::context(), &detector};

    // Address and venue default to none, so most cases pass only the text.
    HeadingFinder::Residual residual(const QString& text, std::optional<Found> address = std::nullopt,
                                     std::optional<Venue> venue = std::nullopt) const {
        return finder.residual(text, address, venue);
    }
    // dateLine is the index of the line holding the date, and none means no date was found.
    std::optional<QString> heading(const std::vector<RecognizedLine>& lines, std::optional<int> dateLine = std::nullopt,
                                   std::optional<Found> address = std::nullopt,
                                   std::optional<Venue> venue = std::nullopt) const {
        return finder.heading(lines, dateLine, address, venue);
    }
    QString reminder(const QString& trigger, const QStringList& lines, const QString& heading = QString(),
                     std::optional<QString> amount = std::nullopt) const {
        // The trigger's line is the first line that contains it, ignoring case. A test therefore
        // names only the trigger and the lines, never an index.
        const auto line = static_cast<int>(lines.indexOf(lines.filter(trigger, Qt::CaseInsensitive).value(0)));
        return finder.reminderTitle({trigger, line}, heading, lines, amount);
    }
};

TEST_F(Headings, ResidualRemovesTheFactsOfALine) {
    // The date "12 May", the time "8pm" and the amount "£15" are removed, leaving the name.
    EXPECT_EQ(residual(u"Jazz Night 12 May 8pm £15"_s).text, u"Jazz Night"_s);
    EXPECT_TRUE(residual(u"Jazz Night 12 May 8pm £15"_s).hadTokens);
    // A line made only of facts leaves empty text but still reports that tokens were found.
    const auto onlyFacts = residual(u"14 June 19:30"_s);
    EXPECT_TRUE(onlyFacts.text.isEmpty());
    EXPECT_TRUE(onlyFacts.hadTokens);
    // The link is a detected fact, and the "at" in front of it leaves with it.
    EXPECT_EQ(residual(u"Book now at tickets.example.com/jazz"_s).text, u"Book now"_s);
    // A number without a currency is no amount.
    EXPECT_EQ(residual(u"Table 4471 of Group B"_s).text, u"Table 4471 of Group B"_s);
    EXPECT_FALSE(residual(u"Table 4471 of Group B"_s).hadTokens);
    // Words only the quick-add parser knows are removed but set no flag.
    const auto parserOnly = residual(u"Picnic for 2 hours"_s);
    // "for 2 hours" goes as well, though it sets no flag.
    EXPECT_EQ(parserOnly.text, u"Picnic"_s);
    EXPECT_FALSE(parserOnly.hadTokens);
}

TEST_F(Headings, ResidualRemovesTheVenueInAnyCaseTheAddressOnlyAsWritten) {
    const Venue room{u"The Blue Room"_s, 0, u"at The Blue Room"_s};
    // The venue matches in any case, so the capitals "THE BLUE ROOM" is removed.
    EXPECT_EQ(residual(u"Jazz in THE BLUE ROOM"_s, std::nullopt, room).text, u"Jazz in"_s);
    const Found street{u"12 Long Lane"_s, 0};
    EXPECT_EQ(residual(u"Party 12 Long Lane"_s, street).text, u"Party"_s);
    // The address matches only as written, so the lower-case street stays in the text.
    EXPECT_EQ(residual(u"Party 12 long lane"_s, street).text, u"Party 12 long lane"_s);
}

TEST_F(Headings, LargeShortTextNearTheDateWins) {
    EXPECT_EQ(heading({{u"Thanks for your order"_s, 0.03}, {u"SUMMER JAZZ NIGHT"_s, 0.06},
                       {u"Saturday 14 June 20:00"_s, 0.02}, {u"a long line of small print that nobody reads at all"_s, 0.01}},
                      2),
              u"Summer Jazz Night"_s);
    // Equal scores: the earlier line.
    EXPECT_EQ(heading({{u"Spring Fair"_s, 0.02}, {u"Craft Market"_s, 0.02}}), u"Spring Fair"_s);
    // A line cut at a separator gives only its first segment here.
    EXPECT_EQ(heading({{u"Stall A · Stall B"_s, 0.02}}), u"Stall A"_s);
    // A line of only facts leaves no heading, and an empty list gives none either.
    EXPECT_EQ(heading({{u"14/06 · 19:30 · £12"_s, 0.05}}), std::nullopt);
    EXPECT_EQ(heading({}), std::nullopt);
}

TEST_F(Headings, ANameKeepsItsEdgeWordsAndAStrayGapInsideAWord) {
    EXPECT_EQ(heading({{u"Open Air Cinema"_s, 0.08}, {u"Friday 27 June 21:30"_s, 0.03}}, 1), u"Open Air Cinema"_s);
    // A double space inside a word, as in "A  ir" or "Fe  te", is closed up.
    EXPECT_EQ(heading({{u"Open A  ir Cinema"_s, 0.08}, {u"Friday 27 June 21:30"_s, 0.03}}, 1), u"Open Air Cinema"_s);
    EXPECT_EQ(heading({{u"Summer Fe  te"_s, 0.08}, {u"Friday 27 June 21:30"_s, 0.03}}, 1), u"Summer Fete"_s);
    // A wide gap between whole words parts a line as before.
    EXPECT_EQ(heading({{u"Jazz Night  featuring the trio"_s, 0.08}, {u"Friday 27 June 21:30"_s, 0.03}}, 1),
              u"Jazz Night"_s);
    // Where a fact was taken out, its label words leave with it.
    EXPECT_EQ(heading({{u"Doors open at 19:30"_s, 0.02}, {u"Open Mic Night"_s, 0.05}}), u"Open Mic Night"_s);
}

TEST_F(Headings, TheLineThatNamesTheThingBeatsAFragmentOfASentence) {
    // The facts cut off the end of "Jazz Night 12 May 8pm" leave its name; "ends on" cut
    // off "Your cover" leaves a sentence's subject.
    EXPECT_EQ(heading({{u"Home insurance"_s, 0.03}, {u"Policy HM-5520913"_s, 0.018},
                       {u"Your cover ends on 31 July"_s, 0.02}, {u"Renew by 25 July"_s, 0.018}},
                      3),
              u"Home insurance"_s);
    // The date line opens with the fragment "can we talk on", so the line above it wins at the
    // same height.
    EXPECT_EQ(heading({{u"Offsite planning call"_s, 0.02}, {u"To: Team Leads"_s, 0.018},
                       {u"can we talk on Monday 16 June at 10:30?"_s, 0.02}},
                      2),
              u"Offsite planning call"_s);
    // The date line here is a sentence, so the agenda line above it is chosen.
    EXPECT_EQ(heading({{u"Quarterly review agenda"_s, 0.02}, {u"let's meet on Thursday 12 June at 15:00."_s, 0.02},
                       {u"Please bring your numbers."_s, 0.02}},
                      1),
              u"Quarterly review agenda"_s);
    // "Your next appointment:" labels the date under it.
    EXPECT_EQ(heading({{u"Blood test"_s, 0.035}, {u"Your next appointment:"_s, 0.036},
                       {u"Monday 23 June 2025, 8:45"_s, 0.03}},
                      2),
              u"Blood test"_s);
    // A trip: the service, its number and where it goes.
    EXPECT_EQ(heading({{u"Channel Trains"_s, 0.04}, {u"Eurostar 9014 to Paris Nord"_s, 0.038},
                       {u"Saturday 28 June 2025"_s, 0.03}, {u"London St Pancras 08:01 > Paris Nord 11:20"_s, 0.03}},
                      3),
              u"Eurostar 9014 to Paris Nord"_s);
}

TEST_F(Headings, ANameBesideADateOrAnAmountIsASenderOrACharge) {
    // The sender's name shares its line with a date, so it is skipped for the agenda line, though
    // it is taller.
    EXPECT_EQ(heading({{u"Priya Raman  9 June 2025 at 17:42"_s, 0.04}, {u"Quarterly review agenda"_s, 0.035},
                       {u"Thursday 12 June at 15:00 in Room 4.12"_s, 0.03}},
                      2),
              u"Quarterly review agenda"_s);
    // "Water use" shares its line with an amount, so it is read as a charge, not a heading.
    EXPECT_EQ(heading({{u"Water bill"_s, 0.05}, {u"Water use 14 m3  $74.20"_s, 0.03}, {u"Pay by 3 July"_s, 0.03}}, 2),
              u"Water bill"_s);
    // A flyer's dot parts its heading from its time; that heading stays.
    EXPECT_EQ(heading({{u"Jazz Night · 8pm"_s, 0.05}, {u"Sat 14 June"_s, 0.03}}, 1), u"Jazz Night"_s);
}

TEST_F(Headings, NeitherTheVenueSegmentNorTheAddressLineIsTheHeading) {
    // A line equal to the venue's segment is not the heading, even at 0.08, the tallest.
    const Venue room{u"The Blue Room"_s, 0, u"at The Blue Room"_s};
    EXPECT_EQ(heading({{u"at The Blue Room"_s, 0.08}, {u"Quiz night"_s, 0.02}}, std::nullopt, std::nullopt, room),
              u"Quiz night"_s);
    const Found street{u"221B Baker Street"_s, 0};
    // Likewise the line that holds the address is passed over.
    EXPECT_EQ(heading({{u"221B Baker Street"_s, 0.08}, {u"Garden party"_s, 0.02}}, std::nullopt, street),
              u"Garden party"_s);
}

TEST_F(Headings, AReminderTitleIsAVerbAndWhatIsDue) {
    // "Pay by" gives the verb "Pay", and the heading follows in lower case.
    EXPECT_EQ(reminder(u"Pay by"_s, {u"Pay by 14 June"_s}, u"Water bill"_s), u"Pay water bill"_s);
    // "Renew" takes the text before "by" as its object, and the all-capitals "TV" keeps its case.
    EXPECT_EQ(reminder(u"Renew"_s, {u"Renew TV Licence by 30 June"_s}), u"Renew TV licence"_s);
    // "expires on" gives "Renew", and the object is the text before the trigger.
    EXPECT_EQ(reminder(u"expires on"_s, {u"Passport expires on 2 July"_s}), u"Renew passport"_s);
    // A heading that already starts with the verb is used as it is, not doubled.
    EXPECT_EQ(reminder(u"pay by"_s, {u"Pay by 3 July"_s}, u"Pay parking fine"_s), u"Pay parking fine"_s);
    // No verb without pay, submit or renew wording or an amount.
    EXPECT_EQ(reminder(u"Deadline"_s, {u"Deadline 30 June"_s}, u"Grant Application"_s), u"Grant Application"_s);
    // "Due" with an amount gives "Pay", and with no heading the title is the verb alone.
    EXPECT_EQ(reminder(u"Due"_s, {u"Due 30 June: £12.00"_s}, QString(), u"£12.00"_s), u"Pay"_s);
    // A courtesy before the deadline names no payee: the heading does.
    EXPECT_EQ(reminder(u"pay by"_s, {u"Please pay by 28.12.2025"_s}, u"Stadtwerke Nord"_s), u"Pay stadtwerke nord"_s);
}

TEST_F(Headings, APostcodeAndTownIsNeverTheHeading) {
    // "10437 Berlin" and "Oxford OX1 2AB" read as postcode and town, so the smaller name line
    // wins.
    EXPECT_EQ(heading({{u"10437 Berlin"_s, 0.05}, {u"Stadtwerke Nord"_s, 0.03}}), u"Stadtwerke Nord"_s);
    EXPECT_EQ(heading({{u"Oxford OX1 2AB"_s, 0.05}, {u"Harbour Dental"_s, 0.03}}), u"Harbour Dental"_s);
    // A year leading a line is no postcode.
    EXPECT_TRUE(heading({{u"2027 Winter Tour"_s, 0.05}, {u"Tickets on sale"_s, 0.03}})
                    .value_or(QString())
                    .contains(u"Winter Tour"_s));
}

TEST_F(Headings, AWordyReminderLineGivesWayToTheHeading) {
    // When a long clause follows the date, the heading becomes the object instead.
    EXPECT_EQ(reminder(u"Submit by"_s, {u"Submit by 1 July the signed copy of the form we sent you"_s}, u"Tax return"_s),
              u"Submit tax return"_s);
    // A short object such as "your expenses" is kept over the heading.
    EXPECT_EQ(reminder(u"Submit by"_s, {u"Submit by 1 July your expenses"_s}, u"Tax return"_s),
              u"Submit your expenses"_s);
}

}  // namespace
