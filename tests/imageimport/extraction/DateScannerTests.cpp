#include "imageimport/extraction/DateScanner.h"

#include "ExtractionTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using imageimport::DateHit;
using imageimport::DateScanner;
using namespace extractiontest;

namespace {

constexpr int kSunday = 1;
constexpr int kMonday = 2;
constexpr int kSaturday = 7;

TEST(DateResolution, AYearlessDateIsTheNearestOneNotInThePast) {
    const DateScanner scanner(context());
    EXPECT_EQ(scanner.resolve(14, 6, std::nullopt, std::nullopt), day(2025, 6, 14));
    EXPECT_EQ(scanner.resolve(10, 6, std::nullopt, std::nullopt), day(2025, 6, 10));  // today is not past
    EXPECT_EQ(scanner.resolve(3, 6, std::nullopt, std::nullopt), day(2026, 6, 3));
}

TEST(DateResolution, AWrittenWeekdayChoosesBetweenThisYearAndTheNext) {
    const DateScanner scanner(context());
    EXPECT_EQ(scanner.resolve(14, 6, std::nullopt, kSaturday), day(2025, 6, 14));
    EXPECT_EQ(scanner.resolve(14, 6, std::nullopt, kSunday), day(2026, 6, 14));
    // Neither year's 14 June is a Monday: the date wins over the weekday.
    EXPECT_EQ(scanner.resolve(14, 6, std::nullopt, kMonday), day(2025, 6, 14));
}

TEST(DateResolution, ImpossibleDaysGiveNothingRatherThanRollingOver) {
    const DateScanner scanner(context());
    EXPECT_EQ(scanner.resolve(31, 4, std::nullopt, std::nullopt), std::nullopt);
    EXPECT_EQ(scanner.resolve(0, 6, std::nullopt, std::nullopt), std::nullopt);
    EXPECT_EQ(scanner.resolve(32, 6, std::nullopt, std::nullopt), std::nullopt);
    EXPECT_EQ(scanner.resolve(1, 13, std::nullopt, std::nullopt), std::nullopt);
    EXPECT_EQ(scanner.resolve(29, 2, 2025, std::nullopt), std::nullopt);
}

TEST(DateResolution, AWrittenYearIsTakenAsItStandsEvenInThePast) {
    const DateScanner scanner(context());
    EXPECT_EQ(scanner.resolve(14, 6, 25, std::nullopt), day(2025, 6, 14));
    EXPECT_EQ(scanner.resolve(29, 2, 2024, kMonday), day(2024, 2, 29));
    EXPECT_EQ(scanner.resolve(1, 1, 99, std::nullopt), day(2099, 1, 1));
}

TEST(DateResolution, TwentyNinthOfFebruaryWithoutAYear) {
    // This year's is past and next year has none: the past one is still a day.
    EXPECT_EQ(DateScanner(context(at(2024, 3, 1, 12))).resolve(29, 2, std::nullopt, std::nullopt), day(2024, 2, 29));
    EXPECT_EQ(DateScanner(context(at(2027, 6, 1, 12))).resolve(29, 2, std::nullopt, std::nullopt), day(2028, 2, 29));
}

std::vector<DateHit> scan(const QString& text, bool monthFirst = false) {
    return DateScanner(context(tuesday10June2025(), monthFirst)).scanDates(text, 3);
}

std::vector<core::Date> days(const std::vector<DateHit>& hits) {
    std::vector<core::Date> result;
    for (const DateHit& hit : hits)
        result.push_back(hit.day);
    return result;
}

TEST(DatePatterns, IsoDateIsTakenOnceWithItsYear) {
    const auto hits = scan(u"Date: 2025-06-14"_s);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], (DateHit{{6, 10}, day(2025, 6, 14), 3, false, true}));
}

TEST(DatePatterns, NumericDatesFollowTheLocaleOnlyWithSlashes) {
    EXPECT_EQ(days(scan(u"12/03/2025"_s)), std::vector{day(2025, 3, 12)});
    EXPECT_EQ(days(scan(u"12/03/2025"_s, true)), std::vector{day(2025, 12, 3)});
    EXPECT_EQ(days(scan(u"12.03.2025"_s, true)), std::vector{day(2025, 3, 12)});
    EXPECT_EQ(days(scan(u"12-03-2025"_s, true)), std::vector{day(2025, 3, 12)});
    // A "month" of 25 was written day first.
    EXPECT_EQ(days(scan(u"25/12/2025"_s, true)), std::vector{day(2025, 12, 25)});
    EXPECT_TRUE(scan(u"13/14/2025"_s).empty());
    // The separators must agree: here only the bare day and month are a date.
    EXPECT_EQ(days(scan(u"12/03-2025"_s)), std::vector{day(2026, 3, 12)});
    EXPECT_EQ(days(scan(u"Sat 14.6.25"_s)), std::vector{day(2025, 6, 14)});
}

TEST(DatePatterns, ABareDayAndMonthHasNoYear) {
    const auto hits = scan(u"Sale ends 14/6"_s);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].day, day(2025, 6, 14));
    EXPECT_FALSE(hits[0].explicitYear);
    EXPECT_EQ(days(scan(u"3/4"_s)), std::vector{day(2026, 4, 3)});
    EXPECT_EQ(days(scan(u"3/4"_s, true)), std::vector{day(2026, 3, 4)});

    const auto withYear = scan(u"14/6/25"_s);
    ASSERT_EQ(withYear.size(), 1u);
    EXPECT_TRUE(withYear[0].explicitYear);
    EXPECT_TRUE(scan(u"£10/12"_s).empty());
    EXPECT_TRUE(scan(u"1.5/2"_s).empty());
    EXPECT_TRUE(scan(u"10/12:30"_s).empty());
}

TEST(DatePatterns, MonthNamesEitherSideOfTheDay) {
    const auto sat = scan(u"Sat 14 June"_s);
    const auto saturday = scan(u"Saturday, June 14th"_s);
    ASSERT_EQ(sat.size(), 1u);
    ASSERT_EQ(saturday.size(), 1u);
    EXPECT_EQ(sat[0].day, day(2025, 6, 14));
    EXPECT_EQ(saturday[0].day, day(2025, 6, 14));
    EXPECT_EQ(saturday[0].range, (core::TextRange{0, 19}));
    EXPECT_FALSE(sat[0].explicitYear);

    // A written weekday that only next year's date matches moves the date.
    EXPECT_EQ(days(scan(u"Sunday 14 June"_s)), std::vector{day(2026, 6, 14)});

    const auto written = scan(u"14 June 2025 and June 14, 2025"_s);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_TRUE(written[0].explicitYear);
    EXPECT_TRUE(written[1].explicitYear);

    EXPECT_EQ(days(scan(u"14th of JUNE"_s)), std::vector{day(2025, 6, 14)});
    EXPECT_EQ(days(scan(u"May 3"_s)), std::vector{day(2026, 5, 3)});
    EXPECT_EQ(days(scan(u"Sept. 5"_s)), std::vector{day(2025, 9, 5)});
}

TEST(DatePatterns, EarlierPatternsWinOverlapsAndHitsKeepPatternOrder) {
    const auto two = scan(u"Fri 13/06/2025 - Sat 14/06/2025"_s);
    EXPECT_EQ(days(two), (std::vector{day(2025, 6, 13), day(2025, 6, 14)}));

    // "3 July" is read first; "June 3" shares the 3 and is dropped.
    const auto overlap = scan(u"June 3 July"_s);
    ASSERT_EQ(overlap.size(), 1u);
    EXPECT_EQ(overlap[0].day, day(2025, 7, 3));

    // Hits come pattern by pattern, not by position.
    EXPECT_EQ(days(scan(u"14/7 or 2025-08-01"_s)), (std::vector{day(2025, 8, 1), day(2025, 7, 14)}));
}

// Today is Tuesday 10 June 2025: 22 December is a Monday this year, a Tuesday the next.
TEST(DatePatterns, ADayAndMonthWithFullStopsIsTheNextSuchDay) {
    for (const QString& line : {u"22.12."_s, u"Fri 22.12. at 15:30"_s, u"Fr, 22.12. um 15:30 Uhr"_s,
                                u"22.12 at 19:00"_s, u"Sa. 22.12 · 18:00"_s}) {
        const auto hits = scan(line);
        ASSERT_EQ(hits.size(), 1u) << line.toStdString();
        // The weekday disagrees with the date: the date stands.
        EXPECT_EQ(hits[0].day, day(2025, 12, 22)) << line.toStdString();
        EXPECT_FALSE(hits[0].explicitYear) << line.toStdString();
    }
    EXPECT_EQ(scan(u"Fri 22.12. at 15:30"_s)[0].range, (core::TextRange{0, 10}));
    // A weekday one of the two years has chooses that year.
    EXPECT_EQ(days(scan(u"Tue 22.12. at 15:30"_s)), std::vector{day(2026, 12, 22)});
    EXPECT_EQ(days(scan(u"Di, 22.12."_s)), std::vector{day(2026, 12, 22)});
    EXPECT_EQ(days(scan(u"am 3.4. um 19 Uhr"_s)), std::vector{day(2026, 4, 3)});
    // A weekday both years could have chooses the year: 14 June 2026 is a Sunday.
    EXPECT_EQ(days(scan(u"So 14.6."_s)), std::vector{day(2026, 6, 14)});
    EXPECT_EQ(days(scan(u"Sunday 14/6"_s)), std::vector{day(2026, 6, 14)});
    // A year written after them makes them the numeric date they were.
    EXPECT_EQ(days(scan(u"22.12.2025 15:30"_s)), std::vector{day(2025, 12, 22)});
}

// Today is Tuesday 10 June 2025, so a start without its year alone would be next year's.
TEST(DatePatterns, TheDatesOfALineShareItsOrderAndTheYearItStates) {
    const struct {
        QString line;
        bool monthFirst;
        std::vector<core::Date> days;  // in the order of the line
    } cases[] = {
        {u"Leistung: 30.05.–04.06.2025"_s, false, {day(2025, 5, 30), day(2025, 6, 4)}},
        {u"Leistung: 30.05.-04.06.2025"_s, false, {day(2025, 5, 30), day(2025, 6, 4)}},
        {u"Service period: 30 May – 4 Jun 2025"_s, false, {day(2025, 5, 30), day(2025, 6, 4)}},
        {u"Nov 30 to Dec 4, 2024"_s, false, {day(2024, 11, 30), day(2024, 12, 4)}},
        {u"Week: Mon 2/6 – Fri 6/6/2025"_s, false, {day(2025, 6, 2), day(2025, 6, 6)}},
        {u"Billing period: 5/30 - 6/4/2025"_s, true, {day(2025, 5, 30), day(2025, 6, 4)}},
        {u"5/30-6/4/2025"_s, true, {day(2025, 5, 30), day(2025, 6, 4)}},
        {u"vom 01.06. bis zum 05.06.2025"_s, false, {day(2025, 6, 1), day(2025, 6, 5)}},
        {u"30.05., 02.06. und 04.06.2025"_s, false, {day(2025, 5, 30), day(2025, 6, 2), day(2025, 6, 4)}},
        // A range over New Year starts in the year before its end's.
        {u"Betriebsferien 23.12.–06.01.2025"_s, false, {day(2024, 12, 23), day(2025, 1, 6)}},
        {u"Stay: 28 Dec – 2 Jan 2025"_s, false, {day(2024, 12, 28), day(2025, 1, 2)}},
        // A day not joined to the dated one keeps its own year.
        {u"Sale 30.05. – ends 04.06.2025"_s, false, {day(2026, 5, 30), day(2025, 6, 4)}},
        {u"Ordered 30.11.2024, delivery 04.06."_s, false, {day(2024, 11, 30), day(2026, 6, 4)}},
        // A hyphen joins only dates: a number before it is no date's end.
        {u"Tel. 030-04.06.2025"_s, false, {}},
        // A list takes its year too, in any order; it starts the year before only just
        // before the New Year.
        {u"Delivered 12.6., 5.6. and 19.6.2025"_s, false, {day(2025, 6, 12), day(2025, 6, 5), day(2025, 6, 19)}},
        {u"Due 3 Dec, paid 4 Dec 2024"_s, false, {day(2024, 12, 3), day(2024, 12, 4)}},
        {u"28.12., 30.12. and 2.1.2026"_s, false, {day(2025, 12, 28), day(2025, 12, 30), day(2026, 1, 2)}},
        {u"Event 3 Jan, tickets since 1 Dec 2025"_s, false, {day(2026, 1, 3), day(2025, 12, 1)}},
        // A weekday settles the order of every slash date of its line: 5 January 2026 is
        // a Monday, 2 March 2026 too.
        {u"Mon 5/1 - 9/1"_s, true, {day(2026, 1, 5), day(2026, 1, 9)}},
        {u"Tue 6/1, 3/2 and 10/2"_s, true, {day(2026, 1, 6), day(2026, 2, 3), day(2026, 2, 10)}},
        {u"Mon 3/2 and 3/9"_s, false, {day(2026, 3, 2), day(2026, 3, 9)}},
        // So does a number that can only be a day or only a month; where they disagree
        // (1 August 2025 is a Friday), the locale's order holds.
        {u"Billing 11/30 - 12/4"_s, false, {day(2025, 11, 30), day(2025, 12, 4)}},
        {u"Fri 8/1, 15/1 and 2/2"_s, true, {day(2025, 8, 1), day(2026, 1, 15), day(2026, 2, 2)}},
    };
    for (const auto& c : cases) {
        auto hits = scan(c.line, c.monthFirst);
        std::sort(hits.begin(), hits.end(),
                  [](const DateHit& a, const DateHit& b) { return a.range.location < b.range.location; });
        EXPECT_EQ(days(hits), c.days) << c.line.toStdString();
    }
}

// Today is Tuesday 10 June 2025: 5 July 2025 is a Saturday, 7 May 2026 a Thursday.
TEST(DatePatterns, AWeekdayBesideANumericDateChoosesItsOrderAndOneItContradictsIsInDoubt) {
    const struct {
        QString line;
        bool monthFirst;
        core::Date day;
        bool disagrees;
    } cases[] = {
        {u"Sat 5/7"_s, true, day(2025, 7, 5), false},
        {u"Sat 5/7"_s, false, day(2025, 7, 5), false},
        {u"Thu 7/5"_s, true, day(2026, 5, 7), false},
        {u"Sat 7/5"_s, false, day(2025, 7, 5), false},
        {u"Sat 5/7/2025"_s, true, day(2025, 7, 5), false},
        {u"Sunday, 7/5/26"_s, false, day(2026, 7, 5), false},
        // Neither order falls on it: the locale's order, in doubt.
        {u"Fri 5/7"_s, true, day(2026, 5, 7), true},
        {u"Fri 5/7"_s, false, day(2025, 7, 5), true},
        // Written one way only, or with no other reading to turn to.
        {u"Sat 14/6"_s, true, day(2025, 6, 14), false},
        {u"Fri 22.12. at 15:30"_s, false, day(2025, 12, 22), true},
        {u"Monday 14 June"_s, false, day(2025, 6, 14), true},
        {u"Saturday, June 14th"_s, false, day(2025, 6, 14), false},
        {u"14/6"_s, false, day(2025, 6, 14), false},
    };
    for (const auto& c : cases) {
        const auto hits = scan(c.line, c.monthFirst);
        ASSERT_EQ(hits.size(), 1u) << c.line.toStdString();
        EXPECT_EQ(hits[0].day, c.day) << c.line.toStdString() << (c.monthFirst ? " month first" : "");
        EXPECT_EQ(hits[0].weekdayDisagrees, c.disagrees)
            << c.line.toStdString() << (c.monthFirst ? " month first" : "");
    }
    // A range's start agrees once it has the year of the range's end.
    for (const DateHit& hit : scan(u"Mon 2/6 – Fri 6/6/2025"_s))
        EXPECT_FALSE(hit.weekdayDisagrees) << hit.range.location;
}

TEST(DatePatterns, NumbersWithAFullStopAreNoDateWithoutATimeOfTheirOwn) {
    for (const QString& line : {u"22.12"_s, u"Tickets 10.12 each"_s, u"Total 10.12 € at 19:00"_s,
                                u"10.11 EUR, doors 19:00"_s, u"Meet at 8.05, bus 10:00"_s, u"8.10 - 9.11"_s,
                                u"Doors 7.10pm, show 20:00"_s, u"Section 3.4.1"_s, u"1.234,56 € due 19:00"_s})
        EXPECT_TRUE(scan(line).empty()) << line.toStdString();
}

// Tight print comes back from recognition with a stamp's parts touching. Today is Tuesday
// 10 June 2025: 8 February 2026 is a Sunday, 14 March 2026 a Saturday.
TEST(DatePatterns, AStampWhosePartsTouchIsADateOnlyWhereItStandsApart) {
    const struct {
        QString line;
        std::vector<core::Date> days;  // in the order of the line
        core::TextRange first{};       // the first date's text, where it matters
    } cases[] = {
        {u"SUN8FEB-17:00"_s, {day(2026, 2, 8)}, {0, 7}},
        {u"SAT14MAR·20:00"_s, {day(2026, 3, 14)}, {0, 8}},
        {u"SAT14MAR:20:00"_s, {day(2026, 3, 14)}, {0, 8}},
        {u"SAT14MAR-: 20:00"_s, {day(2026, 3, 14)}, {0, 8}},
        {u"FRI 6MAR"_s, {day(2026, 3, 6)}},
        {u"Sun8Feb?"_s, {day(2026, 2, 8)}},
        {u"(SAT5JUL)"_s, {day(2025, 7, 5)}, {1, 7}},
        {u"Recital·SAT14MAR|Fair»5JUL«"_s, {day(2026, 3, 14), day(2025, 7, 5)}},
        {u"Tickets: SAT19JUL 19:00"_s, {day(2025, 7, 19)}},
        {u"7FEB2026"_s, {day(2026, 2, 7)}, {0, 8}},
        {u"SUN8FEB-2026"_s, {day(2026, 2, 8)}, {0, 12}},
        {u"7FEB-9FEB"_s, {day(2026, 2, 7), day(2026, 2, 9)}},
        {u"14-16AUG"_s, {day(2025, 8, 16)}},
        // Every month's names, long and short.
        {u"THU1JAN2026"_s, {day(2026, 1, 1)}},
        {u"18APR, 2MAY. 15JUNE"_s, {day(2026, 4, 18), day(2026, 5, 2), day(2025, 6, 15)}},
        {u"SUN7SEPT | SAT4OCT"_s, {day(2025, 9, 7), day(2025, 10, 4)}},
        {u"30NOV · SAT20DECEMBER"_s, {day(2025, 11, 30), day(2025, 12, 20)}},
        {u"1MARCH 5JULY 16AUGUST 7SEPTEMBER 4OCTOBER 3NOVEMBER 9FEBRUARY 2JANUARY 6APRIL"_s,
         {day(2026, 3, 1), day(2025, 7, 5), day(2025, 8, 16), day(2025, 9, 7), day(2025, 10, 4), day(2025, 11, 3),
          day(2026, 2, 9), day(2026, 1, 2), day(2026, 4, 6)}},
        // Inside a longer run of letters and digits, a link, an address or a code.
        {u"AB7FEB12"_s, {}},
        {u"Seat X7FEB"_s, {}},
        {u"7FEBX"_s, {}},
        {u"7FEB.example"_s, {}},
        {u"SAT14MAR2"_s, {}},
        {u"SKU-7FEB"_s, {}},
        {u"7FEB1930"_s, {}},
        {u"tix.example/SUN8FEB"_s, {}},
        {u"https://tix.example/sat14mar-20"_s, {}},
        {u"user_7feb@mail.example"_s, {}},
        {u"Booking ref SUN8FEB-1700"_s, {}},
        {u"Booking code: 7FEB"_s, {}},
        {u"PNR 7FEB26"_s, {}},
        {u"7MAYBE 3MARKS 1DECK"_s, {}},
    };
    for (const auto& c : cases) {
        auto hits = scan(c.line);
        std::sort(hits.begin(), hits.end(),
                  [](const DateHit& a, const DateHit& b) { return a.range.location < b.range.location; });
        EXPECT_EQ(days(hits), c.days) << c.line.toStdString();
        if (c.first.length > 0 && !hits.empty()) {
            EXPECT_EQ(hits[0].range, c.first) << c.line.toStdString();
        }
    }
    // A year glued to a date is written; four digits far from today's are no year ("-2000"
    // is a time) and the date keeps none.
    EXPECT_TRUE(scan(u"7FEB2026"_s)[0].explicitYear);
    const auto notAYear = scan(u"SAT14MAR-2000"_s);
    ASSERT_EQ(notAYear.size(), 1u);
    EXPECT_EQ(notAYear[0].range, (core::TextRange{0, 8}));
    EXPECT_FALSE(notAYear[0].explicitYear);
}

TEST(DatePatterns, TextWithoutDatesAndDigitsOfOtherScripts) {
    EXPECT_TRUE(scan(u"Jazz night at the Blue Room"_s).empty());
    EXPECT_TRUE(scan(QString()).empty());
    // Arabic-Indic and full-width digits match the patterns but are no numbers here.
    EXPECT_TRUE(scan(u"١٤/٠٦/٢٠٢٥"_s).empty());
    EXPECT_TRUE(scan(u"１４ June"_s).empty());
}

}  // namespace
