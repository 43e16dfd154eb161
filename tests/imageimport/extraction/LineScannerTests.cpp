/*
 * Tests for LineScanner, which reads the dates, times, opening hours and weekday ranges on a
 * single text line and turns them into hits. The `scan` helper runs the scanner without a data
 * detector, so those tests cover only its own patterns and parser. The last two suites give the
 * scanner a fake detector and check which of its dates `detectorDates` keeps. They also check
 * which line index and day each kept date carries. Expected days assume the context's today is
 * Tuesday 10 June 2025: "tomorrow" is the 11th, and the coming Friday is the 13th.
 */
#include "imageimport/extraction/LineScanner.h"

#include "platform/datadetector/FakeDataDetector.h"

#include "ExtractionTestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace imageimport;
using extractiontest::at;
using extractiontest::day;

namespace {

// The line number is fixed at 3 so each test can check that hits carry it back. The detector is
// null, so nothing here reaches `detectorDates`.
LineHits scan(const QString& line, bool underServiceHours = false) {
    return LineScanner(extractiontest::context(), nullptr).scan(line, 3, underServiceHours);
}

TEST(LineScanning, TheParserReadsWhatThePatternsLeft) {
    const LineHits hits = scan(u"Opening night tomorrow 19:30"_s);
    ASSERT_EQ(hits.dates.size(), 1u);
    // The range {14, 8} covers "tomorrow" and nothing else. The day is the one after the context's
    // today.
    EXPECT_EQ(hits.dates[0], (DateHit{{14, 8}, day(2025, 6, 11), 3, true, false}));
    ASSERT_EQ(hits.times.size(), 1u);
    // Offset 23 is the length of "Opening night tomorrow ", so the range covers exactly "19:30".
    EXPECT_EQ(hits.times[0].range, (core::TextRange{23, 5}));
    EXPECT_EQ(hits.times[0].hour, 19);
    EXPECT_EQ(hits.times[0].minute, 30);

    const LineHits parserTime = scan(u"Doors open at 7 tonight for 2 hours"_s);
    ASSERT_EQ(parserTime.times.size(), 1u);
    const TimeHit& time = parserTime.times[0];
    EXPECT_EQ(time.hour, 7);
    // The end is the start plus the stated duration: 7 + 2 = 9, with the minutes left at 0.
    EXPECT_EQ(time.endHour, 9);
    EXPECT_EQ(time.endMinute, 0);
    EXPECT_EQ(time.label, u"Doors"_s);
    // The line is the 3 passed in by `scan`, not a position found in the text.
    EXPECT_EQ(time.line, 3);
}

TEST(LineScanning, PatternHitsKeepTheParserOut) {
    // The written date stands; "tomorrow" adds no second day. The pattern time stands;
    // the parser's "at 8" adds no second time.
    const LineHits hits = scan(u"14 June, not tomorrow · 19:30 or at 8"_s);
    // Only one date and one time come back, because a pattern hit stops the parser from adding its
    // own reading of the same kind.
    ASSERT_EQ(hits.dates.size(), 1u);
    EXPECT_FALSE(hits.dates[0].isRelative);
    ASSERT_EQ(hits.times.size(), 1u);
    EXPECT_EQ(hits.times[0].hour, 19);
    // A time without a duration has no end.
    EXPECT_EQ(scan(u"Lunch tomorrow at 1pm"_s).times.at(0).endHour, std::nullopt);
}

TEST(LineScanning, AOneReadAsAStrokeKeepsItsTime) {
    // "lpm" is read with the stroke "l" standing for a "1", so the range runs from 1pm to 4pm.
    const LineHits afternoon = scan(u"Pottery class lpm - 4pm"_s);
    ASSERT_EQ(afternoon.times.size(), 1u);
    EXPECT_EQ(afternoon.times[0].hour, 13);
    EXPECT_EQ(afternoon.times[0].endHour, 16);
    // The range is the line's own: "lpm - 4pm" as it was read.
    EXPECT_EQ(afternoon.times[0].range, (core::TextRange{14, 9}));
    const LineHits morning = scan(u"Team lunch 1lam"_s);
    ASSERT_EQ(morning.times.size(), 1u);
    // In "1lam" the "l" is taken as a "1", giving 11am.
    EXPECT_EQ(morning.times[0].hour, 11);
}

TEST(LineScanning, OpeningHoursGiveNoTimeAndNoDay) {
    const LineHits hotline = scan(u"Hotline Mon–Fri 8:00–18:00"_s);
    EXPECT_TRUE(hotline.times.empty());
    EXPECT_TRUE(hotline.dates.empty());
    // The opening-hours range starts after "Hotline " and covers the 18 characters of "Mon–Fri
    // 8:00–18:00". No time or date is reported for it.
    EXPECT_EQ(hotline.openingHours, (std::vector<core::TextRange>{{8, 18}}));
    // The event's own time on the line is read still.
    const LineHits talk = scan(u"Talk at 19:30 · box office Mon-Sat 10:00-18:00"_s);
    ASSERT_EQ(talk.times.size(), 1u);
    EXPECT_EQ(talk.times[0].hour, 19);
}

TEST(LineScanning, AWeekdayRangeNoServiceClaimsGivesItsTimesButNoDay) {
    for (const QString& line :
         {u"Sat - Sun 10am - 4pm"_s, u"Monday to Friday, 9am - 4pm"_s, u"Fri – Sun 10:00 – 16:00"_s}) {
        const LineHits hits = scan(line);
        ASSERT_EQ(hits.times.size(), 1u) << line.toStdString();
        // Each line starts at 10 except "Monday to Friday", which starts at 9am. All three end at
        // 16.
        EXPECT_EQ(hits.times[0].hour, 10 - (line.startsWith(u"Mon"_s) ? 1 : 0)) << line.toStdString();
        EXPECT_EQ(hits.times[0].endHour, 16) << line.toStdString();
        // "Sat" or "Monday" in the range is no day of its own.
        EXPECT_TRUE(hits.dates.empty()) << line.toStdString();
        EXPECT_TRUE(hits.openingHours.empty()) << line.toStdString();
        EXPECT_EQ(hits.weekdayRanges.size(), 1u) << line.toStdString();
        EXPECT_FALSE(hits.servesHours) << line.toStdString();
    }
    // Each of these lines names a service before its weekday range, such as "office hours" or
    // "Kundenservice". The scanner then flags the line as serving hours and drops its times.
    for (const QString& line : {u"Box office open Mon - Sat 10am - 6pm"_s, u"Our office hours: Mon-Thu 9am - 1pm"_s,
                                u"Kundenservice Mo–Fr 8–20 Uhr"_s, u"Customer care Monday to Friday, 9am - 5pm"_s}) {
        const LineHits hits = scan(line);
        EXPECT_TRUE(hits.times.empty()) << line.toStdString();
        EXPECT_TRUE(hits.servesHours) << line.toStdString();
    }
}

TEST(LineScanning, RowsUnderAHeadingOfOpeningHoursAreTheServicesToo) {
    EXPECT_TRUE(scan(u"Opening hours"_s).servesHours);
    EXPECT_TRUE(scan(u"Öffnungszeiten:"_s).servesHours);
    EXPECT_FALSE(scan(u"Winter Craft Fair"_s).servesHours);
    for (const QString& row : {u"Mon - Fri 7:00 - 18:00"_s, u"Sat 7:00 - 13:00"_s, u"Sa 9–14"_s}) {
        // The second argument says the row sits below an opening-hours heading. Even a single day
        // with its hours then counts as a service row.
        const LineHits under = scan(row, true);
        EXPECT_TRUE(under.times.empty()) << row.toStdString();
        EXPECT_TRUE(under.dates.empty()) << row.toStdString();
        EXPECT_TRUE(under.servesHours) << row.toStdString();
    }
    // Where the table ends, so does the service: a line of other text reads as ever.
    const LineHits after = scan(u"Concert 19:30"_s, true);
    ASSERT_EQ(after.times.size(), 1u);
    EXPECT_FALSE(after.servesHours);
    // Away from such a heading a single day with its hours is an event's.
    EXPECT_EQ(scan(u"Sat 7:00 - 13:00"_s).times.size(), 1u);
}

TEST(LineScanning, AWordedTimeInANameIsNoTime) {
    EXPECT_TRUE(scan(u"The Midnight Echoes"_s).times.empty());
    EXPECT_TRUE(scan(u"Friday · Noon Market on the square"_s).times.empty());
    EXPECT_TRUE(scan(u"MIDNIGHT MASS"_s).times.empty());
    // Written as a time, it is one.
    for (const QString& line : {u"Doors at midnight"_s, u"Lunch at Noon"_s, u"Midnight"_s}) {
        const LineHits hits = scan(line);
        ASSERT_EQ(hits.times.size(), 1u) << line.toStdString();
        // "noon" gives hour 12, and "midnight" gives hour 0.
        EXPECT_EQ(hits.times[0].hour, line.contains(u"oon"_s) ? 12 : 0) << line.toStdString();
    }
}

TEST(LineScanning, DatesOfDigitsAloneAndEmptyLinesAddNothing) {
    EXPECT_TRUE(scan(u"Room 4.12 · 3 + 4"_s).dates.empty());
    // An empty QString gives no hits at all.
    const LineHits empty = scan(QString());
    EXPECT_TRUE(empty.dates.empty());
    EXPECT_TRUE(empty.times.empty());
}

// A sign, a mug or a texture the engine read letters into names a weekday with nothing
// beside it; a day is one with a time, or with "next" or "this".
TEST(LineScanning, AWeekdayAloneIsNoDay) {
    // Each case pairs a line with the first date expected from it. `std::nullopt` means the line
    // must give no date.
    const struct {
        QString line;
        std::optional<core::Date> day;
    } cases[] = {
        {u"Closed on Sunday"_s, std::nullopt},
        {u"Friday Club"_s, std::nullopt},
        {u"MON TUE WED"_s, std::nullopt},
        {u"Thu."_s, std::nullopt},
        {u"See you Friday at 7"_s, day(2025, 6, 13)},
        {u"Friday 7pm"_s, day(2025, 6, 13)},
        {u"next Friday"_s, day(2025, 6, 13)},
        {u"this Sunday"_s, day(2025, 6, 15)},
    };
    for (const auto& c : cases) {
        const LineHits hits = scan(c.line);
        // Only the first date hit is compared. An empty result is compared as `std::nullopt`.
        EXPECT_EQ(hits.dates.empty() ? std::nullopt : std::optional(hits.dates[0].day), c.day) << c.line.toStdString();
    }
    platform::FakeDataDetector detector;
    detector.addDate(u"Friday"_s, at(2025, 6, 13, 12));
    const LineScanner scanner(extractiontest::context(), &detector);
    // The fake detector reports "Friday" in both lines, yet the scanner keeps neither, because a
    // bare weekday is no day. With a time beside it on the next check, it is kept.
    EXPECT_TRUE(scanner.detectorDates({u"Friday"_s, u"Thank God it's Friday"_s}).empty());
    EXPECT_EQ(scanner.detectorDates({u"Friday 19:30"_s}).size(), 1u);
}

TEST(DetectorDates, OnlyWordsOrSlashesThatMakeARealDay) {
    platform::FakeDataDetector detector;
    detector.addDate(u"Midsummer"_s, at(2025, 6, 21, 12));
    detector.addDate(u"5/6"_s, at(2025, 6, 5, 12));
    detector.addDate(u"2025"_s, at(2025, 1, 1, 12));
    detector.addDate(u"12.30"_s, at(2025, 6, 12, 12));
    // Year 25 of the detector's calendar is 2025 here.
    detector.addDate(u"Year-end"_s, *core::Calendar().date({.year = 25, .month = 12, .day = 31, .hour = 12}));
    const LineScanner scanner(extractiontest::context(), &detector);

    const std::vector<DateHit> hits = scanner.detectorDates({u"2025 · 12.30"_s, u"Midsummer or 5/6"_s, u"Year-end"_s});
    // Offset 13 is the length of "Midsummer or ", so the second hit covers exactly "5/6".
    EXPECT_EQ(hits, (std::vector<DateHit>{{{0, 9}, day(2025, 6, 21), 1, true, false},
                                          {{13, 3}, day(2025, 6, 5), 1, true, false},
                                          {{0, 8}, day(2025, 12, 31), 2, true, false}}));
    // Without a detector, `detectorDates` finds nothing, even in a word a detector would read as a
    // date.
    EXPECT_TRUE(LineScanner(extractiontest::context(), nullptr).detectorDates({u"Midsummer"_s}).empty());
}

TEST(DetectorDates, ADayIsReadInTheZoneTheTextNamed) {
    platform::FakeDataDetector detector;
    // 23:00 on 20 June in New York is already 21 June in Berlin, the current zone.
    const core::Date evening = *core::Calendar(*core::TimeZone::withIdentifier(u"America/New_York"_s),
                                               core::Locale::current())
                                    .date({.year = 2025, .month = 6, .day = 20, .hour = 23});
    // This date carries the zone named in the text, so its day is read in New York and stays 20
    // June.
    detector.addDate(u"Fri 11pm ET"_s, evening, core::TimeZone::withIdentifier(u"America/New_York"_s));
    // The same instant without a zone is read in the current zone, which is already 21 June.
    detector.addDate(u"Friday late"_s, evening);
    const auto hits = LineScanner(extractiontest::context(), &detector).detectorDates({u"Fri 11pm ET"_s, u"Friday late"_s});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].day, day(2025, 6, 20));
    EXPECT_EQ(hits[1].day, day(2025, 6, 21));
}

}  // namespace
