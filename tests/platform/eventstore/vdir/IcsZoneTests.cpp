/*
 * Checks how the vdir parser turns a TZID into instants: names the system knows, Windows names and
 * vendor path prefixes, names defined only by a VTIMEZONE in the file, and names with neither.
 * Most cases parse a one-event calendar built by eventAt, with zone definitions placed before it,
 * and compare the master's start in UTC. Two tests share one IcsZoneResolver across several parses
 * to show which definition each file's name resolves to. A last test checks how a component's
 * texts read back, also from a copy kept after the parsed file is gone.
 */
#include "IcsTestSupport.h"

#include <gtest/gtest.h>

using namespace vdirtest;
using namespace Qt::Literals::StringLiterals;

namespace {

// The extra lines go before the event in the calendar, where a VTIMEZONE the event names can be
// defined; the start is returned as an instant read in UTC.
core::Date startOf(const QStringList& event, const QStringList& extra = {}) {
    const ParsedSeries s(ics(extra + event));
    EXPECT_TRUE(s.series.master);
    return s.series.master->start->toDate(core::TimeZone::utc());
}

QStringList eventAt(const QString& dtstart) {
    return {QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:z"), dtstart, QStringLiteral("END:VEVENT")};
}

// A zone under a name no database knows, with Berlin's rules written out as observances.
const QStringList kCustomBerlin{QStringLiteral("BEGIN:VTIMEZONE"),
                                QStringLiteral("TZID:Customized Time Zone"),
                                QStringLiteral("BEGIN:STANDARD"),
                                QStringLiteral("DTSTART:16011028T030000"),
                                QStringLiteral("RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10"),
                                QStringLiteral("TZOFFSETFROM:+0200"),
                                QStringLiteral("TZOFFSETTO:+0100"),
                                QStringLiteral("END:STANDARD"),
                                QStringLiteral("BEGIN:DAYLIGHT"),
                                QStringLiteral("DTSTART:16010325T020000"),
                                QStringLiteral("RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3"),
                                QStringLiteral("TZOFFSETFROM:+0100"),
                                QStringLiteral("TZOFFSETTO:+0200"),
                                QStringLiteral("END:DAYLIGHT"),
                                QStringLiteral("END:VTIMEZONE")};

}  // namespace

TEST(IcsZones, TzidsResolveToSystemZonesWindowsNamesAndVendorPaths) {
    // New York keeps daylight time in July, UTC−4, so noon there is 16:00 UTC.
    EXPECT_EQ(startOf(eventAt(QStringLiteral("DTSTART;TZID=America/New_York:20240704T120000"))), utc(2024, 7, 4, 16));
    // This Windows name stands for Central European time, UTC+2 in July, so noon is 10:00 UTC.
    EXPECT_EQ(startOf(eventAt(QStringLiteral("DTSTART;TZID=W. Europe Standard Time:20240704T120000"))),
              utc(2024, 7, 4, 10));
    // The Asia/Tokyo tail of the path decides the zone: at UTC+9, noon is 03:00 UTC.
    EXPECT_EQ(startOf(eventAt(
                  QStringLiteral("DTSTART;TZID=/freeassociation.sourceforge.net/Tzfile/Asia/Tokyo:20240704T120000"))),
              utc(2024, 7, 4, 3));
    // A trailing Z reads the time as UTC itself.
    EXPECT_EQ(startOf(eventAt(QStringLiteral("DTSTART:20240704T120000Z"))), utc(2024, 7, 4, 12));
}

TEST(IcsZones, UnknownNameIsBuiltFromItsVtimezone) {
    const QStringList event = eventAt(QStringLiteral("DTSTART;TZID=Customized Time Zone:20240704T120000"));
    // In July the DAYLIGHT observance applies, +0200, so noon is 10:00 UTC; in December STANDARD,
    // +0100, gives 11:00.
    EXPECT_EQ(startOf(event, kCustomBerlin), utc(2024, 7, 4, 10));
    EXPECT_EQ(startOf(eventAt(QStringLiteral("DTSTART;TZID=Customized Time Zone:20241201T120000")), kCustomBerlin),
              utc(2024, 12, 1, 11));
    // Inside the repeated hour of the switch back, the first of the two moments.
    EXPECT_EQ(startOf(eventAt(QStringLiteral("DTSTART;TZID=Customized Time Zone:20241027T023000")), kCustomBerlin),
              utc(2024, 10, 27, 0, 30));
    // The rules, written from 1601 on, hold in the first years kept too.
    EXPECT_EQ(startOf(eventAt(QStringLiteral("DTSTART;TZID=Customized Time Zone:19000704T120000")), kCustomBerlin),
              utc(1900, 7, 4, 10));
    // As in 2024, a December noon in 1900 falls under STANDARD at +0100, so it is 11:00 UTC.
    EXPECT_EQ(startOf(eventAt(QStringLiteral("DTSTART;TZID=Customized Time Zone:19001201T120000")), kCustomBerlin),
              utc(1900, 12, 1, 11));
}

TEST(IcsZones, SkippedWallTimeMovesForwardByTheGap) {
    // On 31 March 2024 clocks go from 02:00 to 03:00, so 02:30 does not exist; moved on by the
    // one-hour gap it is 03:30 at +0200, which is 01:30 UTC.
    EXPECT_EQ(startOf(eventAt(QStringLiteral("DTSTART;TZID=Europe/Berlin:20240331T023000"))), utc(2024, 3, 31, 1, 30));
    // The zone built from the file's observances shifts the skipped time just as the database zone
    // does.
    EXPECT_EQ(startOf(eventAt(QStringLiteral("DTSTART;TZID=Customized Time Zone:20240331T023000")), kCustomBerlin),
              utc(2024, 3, 31, 1, 30));
}

TEST(IcsZones, UnknownNameWithoutDefinitionIsReadAsFloating) {
    // No VTIMEZONE precedes the event, so the name resolves to no zone.
    const ParsedSeries s(ics(eventAt(QStringLiteral("DTSTART;TZID=Nowhere/Special:20240704T120000"))));
    ASSERT_TRUE(s.series.master);
    // The start stays floating with its TZID text kept as written, and gets an instant only from
    // the zone passed at conversion.
    EXPECT_EQ(s.series.master->start->anchor, platform::vdir::IcsTime::Anchor::Floating);
    EXPECT_EQ(s.series.master->start->tzid(), QStringLiteral("Nowhere/Special"));
    EXPECT_EQ(s.series.master->start->toDate(core::TimeZone::current()), local("Europe/Berlin", 2024, 7, 4, 12));
}

// Files read by one store share what a TZID names; two files that define one name differently keep their own zones.
TEST(IcsZones, OneNameDefinedDifferentlyInTwoFilesKeepsEachDefinition) {
    // The same observances with the offsets changed, DAYLIGHT to −0400 and STANDARD to −0500,
    // under the same TZID.
    QStringList customNewYork = kCustomBerlin;
    customNewYork.replaceInStrings(QStringLiteral("+0200"), QStringLiteral("-0400"));
    customNewYork.replaceInStrings(QStringLiteral("+0100"), QStringLiteral("-0500"));
    const QStringList event = eventAt(QStringLiteral("DTSTART;TZID=Customized Time Zone:20240704T120000"));
    // One resolver and parser read all three files, so any zone shared between files goes through
    // it.
    platform::vdir::IcsZoneResolver zones;
    const platform::vdir::IcsFileParser parser(zones);
    const IcsFile berlin = parser.parse(ics(kCustomBerlin + event));
    const IcsFile newYork = parser.parse(ics(customNewYork + event));
    const IcsFile berlinAgain = parser.parse(ics(kCustomBerlin + event));
    ASSERT_EQ(berlin.components.size(), 1u);
    ASSERT_EQ(newYork.components.size(), 1u);
    ASSERT_EQ(berlinAgain.components.size(), 1u);
    EXPECT_EQ(berlin.components[0].start->toDate(core::TimeZone::utc()), utc(2024, 7, 4, 10));
    // July noon at −0400 is 16:00 UTC, against 10:00 for the Berlin text of the same name.
    EXPECT_EQ(newYork.components[0].start->toDate(core::TimeZone::utc()), utc(2024, 7, 4, 16));
    // The same definition text read again yields the same named zone as the first file; the other
    // text under that name yields a different one.
    EXPECT_EQ(berlinAgain.components[0].start->named, berlin.components[0].start->named);
    EXPECT_NE(newYork.components[0].start->named, berlin.components[0].start->named);
}

// Definitions are told apart by their written text: in a file of several, each text goes with its own definition,
// so a later file giving one of them alone reads it as its own zone.
TEST(IcsZones, EachWrittenDefinitionOfAFileStaysWithItsOwnZone) {
    QStringList customNewYork = kCustomBerlin;
    // Its name folded over two lines.
    customNewYork.replaceInStrings(QStringLiteral("TZID:Customized Time Zone"),
                                   QStringLiteral("TZID:Customized Time\r\n  Zone 2"));
    customNewYork.replaceInStrings(QStringLiteral("+0200"), QStringLiteral("-0400"));
    customNewYork.replaceInStrings(QStringLiteral("+0100"), QStringLiteral("-0500"));
    const QStringList inBerlin = eventAt(QStringLiteral("DTSTART;TZID=Customized Time Zone:20240704T120000"));
    // Unfolded, with the CRLF and the one space after it dropped, the folded name reads Customized
    // Time Zone 2, the name this event gives.
    QStringList inNewYork = eventAt(QStringLiteral("DTSTART;TZID=Customized Time Zone 2:20240704T120000"));
    inNewYork.replaceInStrings(QStringLiteral("UID:z"), QStringLiteral("UID:y"));
    // A definition without a name comes first: it is read, and counted, all the same.
    const QStringList unnamed{QStringLiteral("BEGIN:VTIMEZONE"), QStringLiteral("BEGIN:STANDARD"),
                              QStringLiteral("DTSTART:16011028T030000"), QStringLiteral("TZOFFSETFROM:+0900"),
                              QStringLiteral("TZOFFSETTO:+0900"), QStringLiteral("END:STANDARD"),
                              QStringLiteral("END:VTIMEZONE")};
    platform::vdir::IcsZoneResolver zones;
    const platform::vdir::IcsFileParser parser(zones);
    // Both definitions and both events sit in one file, the unnamed +0900 definition first.
    const IcsFile both = parser.parse(ics(unnamed + customNewYork + kCustomBerlin + inBerlin + inNewYork));
    ASSERT_EQ(both.components.size(), 2u);
    // Each event takes the definition whose TZID it names: 10:00 UTC for the Berlin offsets, 16:00
    // for the New York ones.
    EXPECT_EQ(both.components[0].start->toDate(core::TimeZone::utc()), utc(2024, 7, 4, 10));
    EXPECT_EQ(both.components[1].start->toDate(core::TimeZone::utc()), utc(2024, 7, 4, 16));

    // Parsed again alone with the same parser, each text must give its own zone, 16:00 and 10:00
    // UTC, and not the one recorded for another text during the combined parse.
    for (const auto& [definition, event, hour] :
         {std::tuple(customNewYork, inNewYork, 16), std::tuple(kCustomBerlin, inBerlin, 10)}) {
        const IcsFile alone = parser.parse(ics(definition + event));
        ASSERT_EQ(alone.components.size(), 1u);
        EXPECT_EQ(alone.components[0].start->toDate(core::TimeZone::utc()), utc(2024, 7, 4, hour));
    }
}

// The texts of a parsed item sit in one block after where each ends: a text left out, one given empty and one given
// must each read back as the file had it, also from a copy that outlives the file it was read with.
TEST(IcsItemTexts, AbsentEmptyAndGivenTextsReadBackAsWrittenAlsoFromACopyThatOutlivesTheFile) {
    using platform::vdir::IcsComponent;
    using platform::vdir::IcsTexts;
    // Four slots: absent, given empty, a UTF-8 word, and absent again.
    const IcsTexts<4> texts({std::nullopt, QByteArrayView(""), QByteArrayView("caf\xc3\xa9"), std::nullopt});
    EXPECT_FALSE(texts.has(0));
    // Given empty reads as an empty string inside the optional, unlike absent, which reads as
    // nullopt.
    EXPECT_EQ(texts.text(1), std::optional(QString()));
    // The stored UTF-8 bytes read back as the QString café.
    EXPECT_EQ(texts.text(2), std::optional(u"caf\u00e9"_s));
    EXPECT_EQ(texts.text(3), std::nullopt);
    const IcsTexts<2> none({std::nullopt, std::nullopt});
    EXPECT_FALSE(none.has(0) || none.has(1));
    // An absent text's raw bytes are empty.
    EXPECT_TRUE(none.utf8(1).isEmpty());

    std::optional<IcsComponent> kept;
    {
        // The parsed file lives only in this block, so copy() has to carry the first component's
        // texts out of it.
        const vdirtest::ParsedSeries parsed(vdirtest::ics(
            {u"BEGIN:VEVENT"_s, u"UID:u-1"_s, u"DTSTART:20260310T090000Z"_s, u"SUMMARY:Review"_s,
             u"DESCRIPTION:Caf\u00e9 \u2615 line\\none"_s, u"ATTENDEE;CN=Kim:mailto:kim@example.com"_s,
             u"END:VEVENT"_s, u"BEGIN:VEVENT"_s, u"UID:u-2"_s, u"DTSTART:20260310T090000Z"_s, u"END:VEVENT"_s}));
        ASSERT_EQ(parsed.file.components.size(), 2U);
        const IcsComponent& second = parsed.file.components[1];
        EXPECT_EQ(second.uid(), u"u-2"_s);
        // The second event gives no SUMMARY or DESCRIPTION, so both read as absent rather than
        // empty.
        EXPECT_EQ(second.summary(), std::nullopt);
        EXPECT_EQ(second.description(), std::nullopt);
        kept = parsed.file.components[0].copy();
    }
    EXPECT_EQ(kept->uid(), u"u-1"_s);
    EXPECT_EQ(kept->summary(), std::optional(u"Review"_s));
    EXPECT_EQ(kept->location(), std::nullopt);
    // The escaped \n in the DESCRIPTION value reads back as a newline, and the multi-byte
    // characters survive the copy.
    EXPECT_EQ(kept->description(), std::optional(u"Caf\u00e9 \u2615 line\none"_s));
    ASSERT_EQ(kept->attendees().size(), 1U);
    // The CN parameter gives the attendee's name and the property value its address.
    EXPECT_EQ(kept->attendees()[0].name(), std::optional(u"Kim"_s));
    EXPECT_EQ(kept->attendees()[0].address(), u"mailto:kim@example.com"_s);
    // A default-built component holds no texts, and its UID reads as an empty string.
    EXPECT_EQ(IcsComponent().uid(), QString());
}
