/*
 * Exercises CandidateBuilder, which pairs the date and time hits found on text lines and turns
 * them into ranked DateCandidate values. The helpers below build hits by hand from a line and a
 * column, so that pairing, scoring, deduplication and ordering can each be checked alone. The
 * Timestamps tests instead run real lines through LineScanner first and check the whole build. The
 * shared context() fixes today as Tuesday 10 June 2025, 10:30, which decides what is past and
 * which lines read as a screen's own stamp.
 */
#include "imageimport/extraction/CandidateBuilder.h"
#include "imageimport/extraction/LineScanner.h"

#include "ExtractionTestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using imageimport::CandidateBuilder;
using imageimport::DateCandidate;
using imageimport::DateHit;
using imageimport::TimeHit;
using namespace extractiontest;

namespace {

// Each hand-made date hit spans five characters from its column. The line and column are what
// dateFor compares, and relative feeds the score.
DateHit date(int line, int column, core::Date onDay, bool relative = false) {
    return {{column, 5}, onDay, line, relative, false};
}

// Time hits also span five characters from their column and leave the two optional fields after
// the minute empty. The label is the only word carried with the time.
TimeHit time(int line, int column, int hour, int minute = 0, std::optional<QString> label = {}) {
    return {{column, 5}, hour, minute, std::nullopt, std::nullopt, std::move(label), line};
}

// Filler lines that all read the same word, so that the outcome turns on the hits rather than on
// what a line says.
QStringList blankLines(int count) { return QStringList(count, u"text"_s); }

// Ten filler lines by default cover every line index the hand-made hits use, 0 to 9.
std::vector<DateCandidate> build(const std::vector<DateHit>& dates, const std::vector<TimeHit>& times,
                                 const QStringList& lines = blankLines(10)) {
    return CandidateBuilder(context()).buildCandidates(dates, times, lines);
}

// dateFor returns an index into the dates vector. A time at column 10 sits between dates at 0 and
// 20 and takes the one at 0. At column 30 both dates are to its left, and the nearer one, at 20,
// wins.
TEST(CandidatePairing, ATimePairsWithTheNearestDateLeftOfItOnItsLine) {
    const std::vector<DateHit> dates{date(1, 0, day(2025, 6, 14)), date(1, 20, day(2025, 6, 15))};
    EXPECT_EQ(CandidateBuilder::dateFor(time(1, 10, 19), dates), 0u);
    EXPECT_EQ(CandidateBuilder::dateFor(time(1, 30, 19), dates), 1u);
    // With every date to its right, the leftmost.
    const std::vector<DateHit> right{date(1, 20, day(2025, 6, 14)), date(1, 40, day(2025, 6, 15))};
    EXPECT_EQ(CandidateBuilder::dateFor(time(1, 5, 19), right), 0u);
}

TEST(CandidatePairing, WithoutADateOnItsLineTheNearestLineWinsAboveBeforeBelow) {
    const std::vector<DateHit> aroundIt{date(4, 0, day(2025, 6, 15)), date(2, 0, day(2025, 6, 14))};
    EXPECT_EQ(CandidateBuilder::dateFor(time(3, 0, 19), aroundIt), 1u);
    // One below beats two above.
    const std::vector<DateHit> farAbove{date(1, 0, day(2025, 6, 14)), date(4, 0, day(2025, 6, 15))};
    EXPECT_EQ(CandidateBuilder::dateFor(time(3, 0, 19), farAbove), 1u);
    // Five lines away is too far.
    EXPECT_EQ(CandidateBuilder::dateFor(time(0, 0, 19), {date(5, 0, day(2025, 6, 14))}), std::nullopt);
    EXPECT_EQ(CandidateBuilder::dateFor(time(9, 0, 19), {date(5, 0, day(2025, 6, 14))}), 0u);  // four lines up
    // An empty list of dates yields no index rather than zero.
    EXPECT_EQ(CandidateBuilder::dateFor(time(0, 0, 19), {}), std::nullopt);
}

TEST(CandidatePairing, ADayToPayByTakesOnlyATimeOfItsOwnLine) {
    const std::vector<DateHit> due{date(4, 4, day(2025, 12, 29))};
    EXPECT_EQ(CandidateBuilder::dateFor(time(6, 8, 8), due, {4}), std::nullopt);
    EXPECT_EQ(CandidateBuilder::dateFor(time(4, 20, 17), due, {4}), 0u);
    // A time with no day of its own leaves the day to pay by all day, and first.
    QStringList bill = blankLines(8);
    // Here the builder has to find the due line from its wording, as no list is passed.
    bill[4] = u"Due 29 December"_s;
    const auto found = build(due, {time(6, 8, 8)}, bill);
    // One candidate is the all-day 29 December and the other comes from the 08:00 time; the
    // all-day one ranks first.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].day, day(2025, 12, 29));
    EXPECT_EQ(found[0].hour, std::nullopt);
}

TEST(CandidateScore, SignalsAddUp) {
    DateCandidate c;
    c.day = day(2025, 6, 14);
    c.hour = 19;
    c.label = u"Show"_s;
    // 8 is the 7 that a day with an hour scores alone, plus 1 for the "Show" label; "Doors"
    // instead costs 3, giving 4.
    EXPECT_EQ(CandidateBuilder::score(c, false, false), 8.0);
    c.label = u"Doors"_s;
    EXPECT_EQ(CandidateBuilder::score(c, false, false), 4.0);
    c.label.reset();
    EXPECT_EQ(CandidateBuilder::score(c, false, false), 7.0);
    c.isRelative = true;
    // A relative day with both flags set scores 6, one below the plain 7.
    EXPECT_EQ(CandidateBuilder::score(c, true, true), 6.0);
}

TEST(CandidateBuilding, NoHitsGiveNoCandidates) { EXPECT_TRUE(build({}, {}).empty()); }

TEST(CandidateBuilding, ATimeFarFromAnyDateHasNoDay) {
    const auto candidates = build({date(8, 0, day(2025, 6, 14))}, {time(1, 0, 9, 30, u"Starts"_s)});
    ASSERT_EQ(candidates.size(), 2u);
    // The all-day date outscores the dayless time (4 + 1 against 2 + 1 + 1).
    EXPECT_EQ(candidates[0].day, day(2025, 6, 14));
    EXPECT_EQ(candidates[1].day, std::nullopt);
    EXPECT_EQ(candidates[1].hour, 9);
    EXPECT_EQ(candidates[1].label, u"Starts"_s);
}

TEST(CandidateBuilding, ClaimedDatesGiveNoAllDayCandidateAndTimedDaysDropTheirAllDayOne) {
    const auto candidates = build(
        {date(0, 0, day(2025, 6, 14)), date(6, 0, day(2025, 6, 14)), date(9, 0, day(2025, 6, 20))},
        {time(0, 10, 19, 30)});
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0].day, day(2025, 6, 14));
    EXPECT_EQ(candidates[0].hour, 19);
    EXPECT_EQ(candidates[1].day, day(2025, 6, 20));
    EXPECT_EQ(candidates[1].hour, std::nullopt);
}

TEST(CandidateBuilding, DuplicateTimesOnOneDayKeepTheFirstRead) {
    const auto candidates = build({date(0, 0, day(2025, 6, 14))},
                                  {time(0, 10, 9, 30, u"Starts"_s), time(1, 0, 9, 30), time(2, 0, 9, 30)});
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0].label, u"Starts"_s);

    const auto dayless = build({}, {time(0, 0, 9, 30), time(7, 0, 9, 30), time(7, 10, 9, 31)});
    EXPECT_EQ(dayless.size(), 2u);
}

TEST(CandidateBuilding, AnEndTimeBecomesTheEndOfTheBestCandidateOnly) {
    const auto candidates =
        build({date(0, 0, day(2025, 6, 14)), date(9, 0, day(2025, 6, 21))},
              {time(0, 10, 19, 0, u"Show"_s), time(1, 0, 23, 0, u"Ends"_s), time(9, 10, 20, 0)});
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0].hour, 19);
    EXPECT_EQ(candidates[0].endHour, 23);
    EXPECT_EQ(candidates[0].endMinute, 0);
    EXPECT_EQ(candidates[1].hour, 20);
    EXPECT_EQ(candidates[1].endHour, std::nullopt);
}

TEST(CandidateBuilding, AnEndTimeOnAnotherDayIsNotTaken) {
    const auto candidates = build({date(0, 0, day(2025, 6, 14)), date(6, 0, day(2025, 6, 15))},
                                  {time(0, 10, 19), time(6, 10, 1, 0, u"Arrives"_s)});
    // The "Arrives" time pairs with 15 June on its own line, not with the best candidate's 14
    // June, so 19:00 keeps no end.
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0].hour, 19);
    EXPECT_EQ(candidates[0].endHour, std::nullopt);
    // The arrival claims no date, so 15 June stays as an all-day candidate.
    EXPECT_EQ(candidates[1].day, day(2025, 6, 15));
}

TEST(CandidateBuilding, PastDatesLoseAndDeadlineLinesGain) {
    const auto past = build({date(0, 0, day(2025, 6, 9)), date(1, 0, day(2025, 6, 10))}, {});
    ASSERT_EQ(past.size(), 2u);
    EXPECT_EQ(past[0].day, day(2025, 6, 10));  // today is not past

    QStringList lines = blankLines(3);
    lines[2] = u"Payment due by 20 June"_s;
    const auto deadline = build({date(0, 0, day(2025, 6, 14)), date(2, 15, day(2025, 6, 20))}, {}, lines);
    ASSERT_EQ(deadline.size(), 2u);
    EXPECT_EQ(deadline[0].day, day(2025, 6, 20));
    EXPECT_EQ(deadline[0].line, 2);
}

TEST(CandidateBuilding, TheBestComesFirstAndTheRestInReadingOrderWithFreshIds) {
    const auto candidates = build({date(0, 0, day(2025, 6, 14), true), date(3, 0, day(2025, 6, 16)),
                                   date(5, 0, day(2025, 6, 15), true)},
                                  {time(3, 10, 20, 0, u"Doors"_s), time(5, 10, 18), time(7, 0, 9)});
    ASSERT_EQ(candidates.size(), 4u);
    // 16 June 20:00 "Doors" scores 4 + 2 + 1 - 3 = 4; 15 June 18:00 (relative) scores 6.
    EXPECT_EQ(candidates[0].day, day(2025, 6, 15));
    EXPECT_EQ(candidates[0].hour, 18);
    EXPECT_EQ(candidates[1].day, day(2025, 6, 14));  // line 0
    EXPECT_EQ(candidates[2].day, day(2025, 6, 16));  // line 3
    EXPECT_EQ(candidates[3].hour, 9);                // line 7, paired with line 5's date
    EXPECT_EQ(candidates[3].day, day(2025, 6, 15));
    // After ordering, ids are renumbered from zero to match each candidate's place in the list.
    for (size_t i = 0; i < candidates.size(); ++i)
        EXPECT_EQ(candidates[i].id, static_cast<int>(i));
}

TEST(CandidateBuilding, EqualBestScoresGoToTheEarlierPosition) {
    const auto candidates = build({date(4, 0, day(2025, 6, 20)), date(1, 0, day(2025, 6, 18))}, {});
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0].line, 1);
    EXPECT_EQ(candidates[1].line, 4);
}

TEST(CandidateScoring, WhereThePreferredLinesHoldADayTheBestIsTheirs) {
    // A sidebar's date with a labelled time on line 1 outscores the event's own date
    // and time on line 4; the event's lines are preferred.
    const std::vector<DateHit> dates{date(1, 0, day(2025, 6, 14)), date(4, 0, day(2025, 6, 20))};
    const std::vector<TimeHit> times{time(1, 10, 11, 0, u"Starts"_s), time(4, 10, 19, 30)};
    std::vector<bool> own(10, false);
    own[3] = own[4] = own[5] = true;
    const auto preferred = CandidateBuilder(context()).buildCandidates(dates, times, blankLines(10), own);
    ASSERT_EQ(preferred.size(), 2u);
    EXPECT_EQ(preferred[0].day, day(2025, 6, 20));
    EXPECT_EQ(preferred[0].hour, 19);
    EXPECT_EQ(preferred[1].day, day(2025, 6, 14));
    EXPECT_EQ(build(dates, times)[0].day, day(2025, 6, 14));
    // A bare time on the preferred lines is no reason to pass over a day elsewhere.
    const auto bare = CandidateBuilder(context()).buildCandidates({date(1, 0, day(2025, 6, 14))}, {time(4, 0, 9, 14)},
                                                                  blankLines(10), own);
    EXPECT_EQ(bare[0].day, day(2025, 6, 14));
}

// The hits of each line as the extraction reads them, today being Tuesday 10 June 2025, 10:30.
struct Scanned {
    // Hits of every line, appended in line order, each keeping the index of the line it came from.
    std::vector<DateHit> dates;
    std::vector<TimeHit> times;
};

// Runs one LineScanner over each line with its index as the line number and collects all date and
// time hits into one Scanned.
Scanned scanned(const QStringList& lines) {
    const imageimport::LineScanner scanner(context(), nullptr);
    Scanned all;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto hits = scanner.scan(lines[i], static_cast<int>(i));
        all.dates.insert(all.dates.end(), hits.dates.cbegin(), hits.dates.cend());
        all.times.insert(all.times.end(), hits.times.cbegin(), hits.times.cend());
    }
    return all;
}

TEST(Timestamps, AMomentAlreadyPastWithNothingButTheWordsOfAStamp) {
    const QStringList lines{u"10:02  5G 82%"_s, u"Today 10:02"_s, u"Sent: Tuesday, 10 June 2025 09:41"_s,
                            u"Yesterday at 21:15"_s, u"10/06/2025 10:14"_s, u"Datum: 09.06.2025"_s,
                            // Not yet, a range, a time with other words, a bare time below the top.
                            u"Today 11:00"_s, u"9:00 - 13:00"_s, u"Doors 09:00"_s, u"10:15"_s,
                            u"Friday 13 June 19:30"_s, u"at 09:30"_s};
    const Scanned hits = scanned(lines);
    EXPECT_EQ(CandidateBuilder(context()).timestampLines(hits.dates, hits.times, lines), (QSet<int>{0, 1, 2, 3, 4, 5}));
}

TEST(Timestamps, AMessagesOwnMomentIsNeitherTheProposalNorTheDayOfAnotherLinesTime) {
    const QStringList sms{u"Today 10:02"_s, u"Your table is booked"_s, u"for 19:30"_s, u"See you then!"_s,
                          u"Friday 13 June"_s};
    const Scanned hits = scanned(sms);
    const auto found = CandidateBuilder(context()).buildCandidates(hits.dates, hits.times, sms);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0].start(calendar()), at(2025, 6, 13, 19, 30));

    const QStringList receipt{u"HOMESTORE"_s, u"10/06/2025 10:14"_s, u"Kettle 24.99"_s, u"Return by 09/07/2025"_s};
    const Scanned bought = scanned(receipt);
    const auto kept = CandidateBuilder(context()).buildCandidates(bought.dates, bought.times, receipt);
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept[0].day, day(2025, 7, 9));
    EXPECT_EQ(kept[0].hour, std::nullopt);

    // With no other day the stamp is all there is, and stays.
    const QStringList alone{u"Today 10:02"_s, u"Running late, sorry"_s};
    const Scanned only = scanned(alone);
    EXPECT_EQ(CandidateBuilder(context()).buildCandidates(only.dates, only.times, alone)[0].start(calendar()),
              at(2025, 6, 10, 10, 2));
}

// The best moment of each picture, today being Tuesday 10 June 2025, 10:30.
TEST(Timestamps, NeitherAMomentEarlierTodayNorAMessagesOwnTimeOutranksTheMomentTheTextGives) {
    const struct {
        QStringList lines;
        core::Date best;
    } cases[] = {
        // A mail's header of this morning is past, like yesterday's.
        {{u"Jana Novak  Tue 10/06/2025 08:03"_s, u"When: Thursday 12 June 2025 14:00-15:00"_s}, at(2025, 6, 12, 14)},
        {{u"Tom Weber to me  10 June 2025 at 07:48"_s, u"Shall we meet on Friday 13 June at 11:30?"_s},
         at(2025, 6, 13, 11, 30)},
        // Later today is not.
        {{u"Tuesday 10 June 2025 at 11:00"_s, u"Thursday 12 June 2025 11:00"_s}, at(2025, 6, 10, 11)},
        // A chat's messages carry their own times, before and after the one they give.
        {{u"Need to talk"_s, u"09:58"_s, u"Sure!"_s, u"10:01"_s, u"Can we do"_s, u"Fri 13/6 at 9.30am?"_s, u"10:05"_s,
          u"Works for me"_s, u"10:06 ✓✓"_s},
         at(2025, 6, 13, 9, 30)},
        {{u"Can we move the call?"_s, u"9:35"_s, u"Sure, what about Fri 13/6"_s, u"at 10:15?"_s, u"9:38"_s},
         at(2025, 6, 13, 10, 15)},
        // Giving none, they give the day alone.
        {{u"Can we meet on Fri 13/6?"_s, u"09:58"_s, u"Sure, see you then"_s, u"10:01"_s}, day(2025, 6, 13)},
        // A programme's times under its day, or a poster's one time, are the day's.
        {{u"Friday 13 June"_s, u"09:00"_s, u"Registration"_s, u"09:30"_s, u"Keynote"_s}, at(2025, 6, 13, 9)},
        {{u"Wednesday 18 June"_s, u"7:30pm"_s, u"St Mary's Church"_s}, at(2025, 6, 18, 19, 30)},
    };
    // Each case is scanned and built on its own, and its joined lines are printed on failure to
    // name it.
    for (const auto& c : cases) {
        const Scanned hits = scanned(c.lines);
        const auto found = CandidateBuilder(context()).buildCandidates(hits.dates, hits.times, c.lines);
        ASSERT_FALSE(found.empty()) << c.lines.join(u" | "_s).toStdString();
        EXPECT_EQ(found[0].start(calendar()), c.best) << c.lines.join(u" | "_s).toStdString();
    }
    // A message's own time is no moment of the day the messages give.
    const QStringList chat{u"09:58"_s, u"Fri 13/6 at 9.30am?"_s, u"10:05"_s};
    const Scanned hits = scanned(chat);
    // Every candidate either holds the 09:30 or has no day, so neither 09:58 nor 10:05 is tied to
    // 13 June.
    for (const DateCandidate& other : CandidateBuilder(context()).buildCandidates(hits.dates, hits.times, chat))
        EXPECT_TRUE(other.hour == 9 || !other.day) << other.hour.value_or(-1);
}

}  // namespace
