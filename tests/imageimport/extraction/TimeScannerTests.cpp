#include "imageimport/extraction/TimeScanner.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using imageimport::TimeHit;
using imageimport::TimeScanner;

namespace {

std::vector<TimeHit> scan(const QString& text, const std::vector<core::TextRange>& excluding = {}) {
    // Every hit carries the line index 2 given here, as the last field of the first test's
    // expected hit shows.
    return TimeScanner::scanTimes(text, 2, excluding);
}

// "HH:MM" or "HH:MM-HH:MM" per hit, with "@Label" when labelled.
QStringList clocks(const QString& text) {
    QStringList result;
    for (const TimeHit& hit : scan(text)) {
        // Hours and minutes are padded to two digits, so 7pm prints as "19:00".
        QString entry = u"%1:%2"_s.arg(hit.hour, 2, 10, QChar(u'0')).arg(hit.minute, 2, 10, QChar(u'0'));
        if (hit.endHour)
            entry += u"-%1:%2"_s.arg(*hit.endHour, 2, 10, QChar(u'0')).arg(hit.endMinute.value_or(0), 2, 10, QChar(u'0'));
        if (hit.label)
            entry += u'@' + *hit.label;
        result.append(entry);
    }
    return result;
}

TEST(TimePatterns, TwentyFourHourRangesAreOneHit) {
    const auto hits = scan(u"Open 19:30-23:00"_s);
    ASSERT_EQ(hits.size(), 1u);
    // The hit's range starts at offset 5 with length 11, just "19:30-23:00" without "Open ", and
    // "Open" gives no label.
    EXPECT_EQ(hits[0], (TimeHit{{5, 11}, 19, 30, 23, 0, std::nullopt, 2}));
    EXPECT_EQ(clocks(u"19h30 to 23h00"_s), QStringList{u"19:30-23:00"_s});
    EXPECT_EQ(clocks(u"09:00 – 17:30"_s), QStringList{u"09:00-17:30"_s});
}

TEST(TimePatterns, TwelveHourRangesBorrowOrFlipTheEndsMeridiem) {
    // In these cases a start without a meridiem takes the end's unless that would put it after the
    // end, and then it takes the other: "11-1pm" gives 11:00-13:00, and "11-12am" gives 23:00
    // because 11am would follow midnight.
    EXPECT_EQ(clocks(u"7-9pm"_s), QStringList{u"19:00-21:00"_s});
    EXPECT_EQ(clocks(u"11-1pm"_s), QStringList{u"11:00-13:00"_s});
    EXPECT_EQ(clocks(u"12-2pm"_s), QStringList{u"12:00-14:00"_s});
    EXPECT_EQ(clocks(u"9.30-11am"_s), QStringList{u"09:30-11:00"_s});
    EXPECT_EQ(clocks(u"11am-2pm"_s), QStringList{u"11:00-14:00"_s});
    EXPECT_EQ(clocks(u"11-12am"_s), QStringList{u"23:00-00:00"_s});
    // A start meridiem is kept even when the end comes earlier in the day.
    EXPECT_EQ(clocks(u"10pm-2am"_s), QStringList{u"22:00-02:00"_s});
}

TEST(TimePatterns, SingleTimesOnBothClocksAndNoon) {
    EXPECT_EQ(clocks(u"7pm, 7 p.m. and 7 P.M."_s), (QStringList{u"19:00"_s, u"19:00"_s, u"19:00"_s}));
    // 12am is midnight, while 12:15pm stays in hour 12.
    EXPECT_EQ(clocks(u"12am"_s), QStringList{u"00:00"_s});
    EXPECT_EQ(clocks(u"12:15pm"_s), QStringList{u"12:15"_s});
    EXPECT_EQ(clocks(u"Lunch at noon"_s), QStringList{u"12:00"_s});
    EXPECT_EQ(clocks(u"MIDDAY"_s), QStringList{u"12:00"_s});
    EXPECT_EQ(clocks(u"Check 8h15"_s), QStringList{u"08:15"_s});
    // A colon may join a time to the word before it, as tight print is read.
    EXPECT_EQ(clocks(u"SAT14MAR:20:00"_s), QStringList{u"20:00"_s});
    // A colon after a word also makes that word the time's label.
    EXPECT_EQ(clocks(u"Doors:19:00-23:00"_s), QStringList{u"19:00-23:00@Doors"_s});
}

TEST(TimePatterns, WhatIsNoTime) {
    // Each gives no hit: a meridiem after a 24-hour time, a currency sign before a time, seconds,
    // a dotted time with no meridiem, an hour or minute out of range, a letter stuck to the
    // meridiem, a non-Latin digit and a time stuck to a version number.
    for (const QString& text : {u"19:30pm"_s, u"£7.30pm"_s, u"$5pm"_s, u"14:30:00"_s, u"19.30"_s, u"13pm"_s,
                                u"7pmx"_s, u"24:00"_s, u"10:75"_s, u"٧pm"_s, u"v1.19:00"_s}) {
        EXPECT_TRUE(scan(text).empty()) << text.toStdString();
    }
}

TEST(TimePatterns, ALetterWordAfterATimeIsNoMeridiem) {
    // Airport codes that begin like a meridiem.
    EXPECT_EQ(clocks(u"Departs 14:30 AMS"_s), QStringList{u"14:30@Departs"_s});
    EXPECT_EQ(clocks(u"09:10 PMI"_s), QStringList{u"09:10"_s});
    // A real meridiem after a 24-hour time drops the time altogether.
    EXPECT_EQ(clocks(u"19:30 p.m."_s), QStringList{});
}

TEST(TimePatterns, ARejectedRangeLeavesItsPartsToTheSingleTimes) {
    // 13 is no 12-hour start, so "2pm" and "13:00" are read apart.
    EXPECT_EQ(clocks(u"13:00-2pm"_s), (QStringList{u"13:00"_s, u"14:00"_s}));
}

TEST(TimePatterns, LabelsAndLineOrder) {
    EXPECT_EQ(clocks(u"Doors 7pm · Show 8pm"_s), (QStringList{u"19:00@Doors"_s, u"20:00@Show"_s}));
    // Label words are normalised: "Departure time:" becomes "Departs" and "until" becomes "Ends";
    // a word after the time, as in "7pm doors", labels nothing.
    EXPECT_EQ(clocks(u"Departure time: 14:05"_s), QStringList{u"14:05@Departs"_s});
    EXPECT_EQ(clocks(u"Gate closes 13:35"_s), QStringList{u"13:35@Gate closes"_s});
    EXPECT_EQ(clocks(u"until 11pm"_s), QStringList{u"23:00@Ends"_s});
    EXPECT_EQ(clocks(u"7pm doors"_s), QStringList{u"19:00"_s});
    // Returned in the order of the line, not of the patterns.
    EXPECT_EQ(clocks(u"Show 20:00, doors 7pm"_s), (QStringList{u"20:00@Show"_s, u"19:00@Doors"_s}));
}

TEST(TimePatterns, ExcludedRangesAreNeverReadAsTimes) {
    // The time starts at offset 11: excluding two characters there drops it, excluding the date's
    // first seven characters keeps it, and excluding the whole line leaves no hit.
    const QString text = u"14.6.25 at 19:30"_s;
    EXPECT_EQ(scan(text, {{11, 2}}).size(), 0u);
    EXPECT_EQ(scan(text, {{0, 7}}).size(), 1u);
    EXPECT_TRUE(scan(text, {{0, text.size()}}).empty());
}

// zones returns the text range of each stated offset with its place names, and no time is read
// inside such a range. A range stops before a "|" or a time, as "(UTC+01:00) Amsterdam " and
// "(UTC) " show; a bracketed "(UTC)" counts without an offset, while a bare "UTC" before a time
// gives none.
TEST(TimePatterns, AZonesOffsetIsNoTimeAndItsNamesAreTheZones) {
    const struct {
        QString line;
        QStringList times;
        QStringList zones;
    } cases[] = {
        {u"(UTC+01:00) Amsterdam, Berlin, Bern, Rome, Stockholm, Vienna"_s, {},
         {u"(UTC+01:00) Amsterdam, Berlin, Bern, Rome, Stockholm, Vienna"_s}},
        {u"When: 14:00-15:00 (UTC+01:00) Amsterdam, Berlin."_s, {u"14:00-15:00"_s},
         {u"(UTC+01:00) Amsterdam, Berlin."_s}},
        {u"(GMT-05:00) Eastern Time (US & Canada)"_s, {}, {u"(GMT-05:00) Eastern Time (US & Canada)"_s}},
        {u"09:00 | (UTC+01:00) Amsterdam | 1 hr"_s, {u"09:00"_s}, {u"(UTC+01:00) Amsterdam "_s}},
        {u"16:00 GMT-05:00"_s, {u"16:00"_s}, {u"GMT-05:00"_s}},
        {u"Time zone: (UTC+1) Berlin"_s, {}, {u"(UTC+1) Berlin"_s}},
        {u"Starts 9am UTC+1"_s, {u"09:00@Starts"_s}, {u"UTC+1"_s}},
        {u"08:30 Amsterdam, Berlin +0100"_s, {u"08:30"_s}, {u"+0100"_s}},
        {u"GMT−03:30 and +05:30"_s, {}, {u"GMT−03:30"_s, u"+05:30"_s}},
        // A zone without an offset, a range and a score are none.
        {u"(UTC) 09:30"_s, {u"09:30"_s}, {u"(UTC) "_s}},
        {u"UTC 14:00"_s, {u"14:00"_s}, {}},
        {u"10:00-12:00"_s, {u"10:00-12:00"_s}, {}},
        {u"Score 2-1, kick-off 15:00"_s, {u"15:00@Kick-off"_s}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clocks(c.line), c.times) << c.line.toStdString();
        QStringList zones;
        for (const core::TextRange& range : TimeScanner::zones(c.line))
            zones.append(c.line.mid(range.location, range.length));
        EXPECT_EQ(zones, c.zones) << c.line.toStdString();
    }
}

TEST(TimePatterns, StrokesReadForOnesInsideATimeAreOnes) {
    // withOnesInTimes turns "l", "I" and "|" into "1" where they sit inside a time, before a
    // meridiem, a colon or a dotted minute, or beside another one or digit of the hour.
    const auto mended = [](const QString& text) { return TimeScanner::withOnesInTimes(text); };
    EXPECT_EQ(mended(u"lpm - 4pm"_s), u"1pm - 4pm"_s);
    EXPECT_EQ(mended(u"Fri 13 June, 1lam"_s), u"Fri 13 June, 11am"_s);
    EXPECT_EQ(mended(u"l0:15 - ll:15"_s), u"10:15 - 11:15"_s);
    EXPECT_EQ(mended(u"Film 2l:00"_s), u"Film 21:00"_s);
    EXPECT_EQ(mended(u"Tue, I:30 PM"_s), u"Tue, 1:30 PM"_s);
    EXPECT_EQ(mended(u"Starts |2:30"_s), u"Starts 12:30"_s);
    EXPECT_EQ(mended(u"l.30pm until Il:15pm"_s), u"1.30pm until 11:15pm"_s);
    EXPECT_EQ(mended(u"Ipm, l9:30"_s), u"1pm, 19:30"_s);
}

TEST(TimePatterns, StrokesOutsideATimeStayLetters) {
    // Each text comes back unchanged, the empty string included: a stroke that stands as a word,
    // stands apart from the time by spaces, sits in a name or number, or would give no valid time
    // stays a letter.
    for (const QString& text :
         {u"I am free at 7"_s, u"IAM and Iam"_s, u"ll am"_s, u"Room I2, Hall l"_s, u"Vol. I.30"_s, u"Ill 12:30"_s,
          u"Gate |  10:00"_s, u"All 1l Apps"_s, u"lI:70"_s, u"I p.m."_s, u"Lamp 4pm"_s, QString()})
        EXPECT_EQ(TimeScanner::withOnesInTimes(text), text) << text.toStdString();
}

TEST(TimePatterns, OpeningHoursAreAWeekdayRangeWithItsTimes) {
    const auto hours = [](const QString& text) {
        QStringList found;
        for (const core::TextRange& range : TimeScanner::openingHours(text))
            found.append(text.mid(range.location, range.length));
        return found;
    };
    // The found range runs from the range of weekdays through its times, and a further day with
    // its times after a comma is joined into the same range.
    EXPECT_EQ(hours(u"Hotline Mon–Fri 8:00–18:00"_s), QStringList{u"Mon–Fri 8:00–18:00"_s});
    EXPECT_EQ(hours(u"Customer service: Monday to Friday, 9am - 5pm"_s), QStringList{u"Monday to Friday, 9am - 5pm"_s});
    EXPECT_EQ(hours(u"Call us Mo–Fr 08:00–20:00, Sa 09:00–14:00"_s),
              QStringList{u"Mo–Fr 08:00–20:00, Sa 09:00–14:00"_s});
    EXPECT_EQ(hours(u"Lines open Mon - Fri 8.30am - 6pm"_s), QStringList{u"Mon - Fri 8.30am - 6pm"_s});
    EXPECT_EQ(hours(u"Open Tue.-Sat. from 10 to 19"_s), QStringList{u"Tue.-Sat. from 10 to 19"_s});
    // A day with its times is an event's; a range of days alone is no hours.
    for (const QString& text : {u"Sat 14 June 10:00 - 14:00"_s, u"Mon 10:00-12:00 and Fri 14:00-16:00"_s,
                                u"Open Mon–Fri"_s, u"Monday to Friday at 9am"_s, u"Do so - do it 9-5"_s, QString()})
        EXPECT_EQ(hours(text), QStringList()) << text.toStdString();
}

TEST(TimePatterns, LabelSets) {
    // secondaryLabels holds labels such as "Doors" and "Gate closes" but not "Show", while
    // endLabels is exactly "Ends" and "Arrives".
    EXPECT_TRUE(TimeScanner::secondaryLabels().contains(u"Doors"_s));
    EXPECT_TRUE(TimeScanner::secondaryLabels().contains(u"Gate closes"_s));
    EXPECT_FALSE(TimeScanner::secondaryLabels().contains(u"Show"_s));
    EXPECT_EQ(TimeScanner::endLabels(), (QSet<QString>{u"Ends"_s, u"Arrives"_s}));
}

}  // namespace
