/*
 * Tests RuleDataDetector.matches, which takes text and a mask of kinds and returns matches that
 * each carry a kind, a UTF-16 range and either a URL or a date. The helpers links, dates and
 * addresses turn each match into the covered text followed by "=" and its URL or ISO day, or into
 * the text alone. Date tests run inside a fixture whose ScopedTestClock fixes "now" at Tuesday 10
 * June 2025, 10:00, so that relative words resolve the same on every run.
 */
#include "platform/datadetector/RuleDataDetector.h"

#include "core/Calendar.h"
#include "core/Clock.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using platform::DataDetector;
using platform::RuleDataDetector;

namespace {

// "text=url" per link found.
QStringList links(const QString& text) {
    QStringList result;
    for (const DataDetector::Match& m : RuleDataDetector().matches(text, DataDetector::Kind::link)) {
        EXPECT_EQ(m.kind, DataDetector::Kind::link);
        // The range is fed straight to QString::mid, so location and length count UTF-16 units.
        result.append(text.mid(m.range.location, m.range.length) + u'=' + m.url.toString());
    }
    return result;
}

TEST(RuleDataDetector, AddressesWithASchemeEndBeforeSentencePunctuation) {
    // The closing full stop is left out of the link, while "?" and "&" inside it stay.
    EXPECT_EQ(links(u"Tickets: https://example.com/t?id=4&x=1."_s),
              QStringList{u"https://example.com/t?id=4&x=1=https://example.com/t?id=4&x=1"_s});
    // Balanced brackets inside the path are kept and the outer ")" is dropped. The URL has its
    // scheme and host lower-cased, but the path keeps its case.
    EXPECT_EQ(links(u"(see HTTPS://Example.com/a_(b))"_s),
              QStringList{u"HTTPS://Example.com/a_(b)=https://example.com/a_(b)"_s});
    EXPECT_EQ(links(u"\"http://example.org/x\", then"_s), QStringList{u"http://example.org/x=http://example.org/x"_s});
    // A scheme followed by a space names no host, so nothing is found.
    EXPECT_EQ(links(u"https:// nothing"_s), QStringList{});
}

TEST(RuleDataDetector, HostsWithoutASchemeAndMailAddresses) {
    EXPECT_EQ(links(u"Join at zoom.us/j/123456, or www.example.co.uk/info!"_s),
              (QStringList{u"zoom.us/j/123456=http://zoom.us/j/123456"_s,
                           u"www.example.co.uk/info=http://www.example.co.uk/info"_s}));
    // A bare mail address becomes a mailto URL, and one already written with mailto: is kept as it
    // is.
    EXPECT_EQ(links(u"Mail box.office@theatre.org"_s),
              QStringList{u"box.office@theatre.org=mailto:box.office@theatre.org"_s});
    EXPECT_EQ(links(u"mailto:a@b.com"_s), QStringList{u"mailto:a@b.com=mailto:a@b.com"_s});
}

TEST(RuleDataDetector, WordsWithFullStopsAreNoHosts) {
    // Abbreviations, file names, decimals, times and version numbers contain dots but must not be
    // read as hosts.
    EXPECT_EQ(links(u"e.g. St.Paul, photo.jpg, 12.30, Mr.Smith, version 1.2.3"_s), QStringList{});
    EXPECT_EQ(links(u"see file.txt or v2.0, i.e. not this, Mo.Fr 9 a.m.to 5, the.com and report.pdf/x"_s),
              QStringList{});
}

TEST(RuleDataDetector, AHostWithoutASchemeNamesAPageOrAHostUnderADomain) {
    // The escape "%3a" comes back as "%3A" in the URL, though the matched text keeps it in lower
    // case.
    EXPECT_EQ(links(u"meet.google.com/abc-defg-hij and teams.microsoft.com/l/meetup-join/19%3a"_s),
              (QStringList{u"meet.google.com/abc-defg-hij=http://meet.google.com/abc-defg-hij"_s,
                           u"teams.microsoft.com/l/meetup-join/19%3a=http://teams.microsoft.com/l/meetup-join/19%3A"_s}));
    EXPECT_EQ(links(u"RSVP at example.com/event."_s), QStringList{u"example.com/event=http://example.com/event"_s});
    EXPECT_EQ(links(u"Tickets at blueroom.example.com"_s),
              QStringList{u"blueroom.example.com=http://blueroom.example.com"_s});
    // A bare registrable domain such as "example.com", alone or with an empty path, is not enough;
    // "blueroom.example.com" counts because it is a host under a domain.
    EXPECT_EQ(links(u"Visit example.com, or example.com/"_s), QStringList{});
}

TEST(RuleDataDetector, RangesAreUtf16UnitsAndNoneOverlap) {
    const QString text = u"👋 https://example.com/👋 example.com/a"_s;
    const auto found = RuleDataDetector().matches(text, DataDetector::Kind::link);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].range, (core::TextRange{3, 22}));
    EXPECT_EQ(found[1].range, (core::TextRange{26, 13}));
}

TEST(RuleDataDetector, OnlyTheAskedKinds) {
    const QString text = u"https://example.com on 14 June"_s;
    // Only "14 June" is a date, and the link is left out because only dates were asked for.
    const auto dates = RuleDataDetector().matches(text, DataDetector::Kind::date);
    ASSERT_EQ(dates.size(), 1u);
    EXPECT_EQ(dates[0].kind, DataDetector::Kind::date);
    EXPECT_EQ(RuleDataDetector().matches(text, DataDetector::Kind::link | DataDetector::Kind::date).size(), 2u);
    EXPECT_TRUE(RuleDataDetector().matches(text, DataDetector::Kind::address).empty());
    // Null text gives no matches.
    EXPECT_TRUE(RuleDataDetector().matches(QString(), DataDetector::Kind::link).empty());
}

// Dates are read against the installed clock: Tuesday 10 June 2025 here.
class RuleDateDetection : public ::testing::Test {
protected:
    // The clock is installed when each test is set up, before any text is read.
    core::ScopedTestClock clock{*core::Calendar().date({.year = 2025, .month = 6, .day = 10, .hour = 10})};

    // "text=yyyy-MM-dd" per date found, the day read in the current zone.
    static QStringList dates(const QString& text) {
        QStringList result;
        for (const DataDetector::Match& m : RuleDataDetector().matches(text, DataDetector::Kind::date)) {
            // value() is safe here because only date matches are asked for, and each of them
            // carries a date.
            const core::DateComponents c = core::Calendar().components(m.date.value());
            result.append(text.mid(m.range.location, m.range.length) + u'=' +
                          QDate(*c.year, *c.month, *c.day).toString(Qt::ISODate));
        }
        return result;
    }
};

TEST_F(RuleDateDetection, RelativeWordsAndWeekdaysCountFromToday) {
    // The whole phrase "the day after tomorrow" is one match, and the "tomorrow" inside it is not
    // found again.
    EXPECT_EQ(dates(u"Call me tomorrow, or the day after tomorrow"_s),
              (QStringList{u"tomorrow=2025-06-11"_s, u"the day after tomorrow=2025-06-12"_s}));
    EXPECT_EQ(dates(u"Tonight only"_s), QStringList{u"Tonight=2025-06-10"_s});
    // A weekday equal to today's means today, the 10th. "next Tuesday" skips to the following
    // week, the 17th.
    EXPECT_EQ(dates(u"Tuesday, Friday, next Tuesday"_s),
              (QStringList{u"Tuesday=2025-06-10"_s, u"Friday=2025-06-13"_s, u"next Tuesday=2025-06-17"_s}));
    // "back" is not part of the match, and 2 weeks from the 10th is the 24th.
    EXPECT_EQ(dates(u"back in 2 weeks"_s), QStringList{u"in 2 weeks=2025-06-24"_s});
    // Abbreviated weekdays are ordinary words too.
    EXPECT_EQ(dates(u"She sat in the sun"_s), QStringList{});
}

TEST_F(RuleDateDetection, WrittenDatesTakeTheNearestYearNotPast) {
    EXPECT_EQ(dates(u"Friday 14 June and June 3rd"_s),
              (QStringList{u"Friday 14 June=2025-06-14"_s, u"June 3rd=2026-06-03"_s}));
    // A month with a year but no day falls on the 1st.
    EXPECT_EQ(dates(u"Valid until March 2027"_s), QStringList{u"March 2027=2027-03-01"_s});
    // The two-digit year in "01.07.25" is read as 2025, and the day comes first.
    EXPECT_EQ(dates(u"2025-06-30 or 01.07.25"_s), (QStringList{u"2025-06-30=2025-06-30"_s, u"01.07.25=2025-07-01"_s}));
    // en_US reads a slash date month first; a "month" above 12 was written day first.
    EXPECT_EQ(dates(u"6/14 and 14/6"_s), (QStringList{u"6/14=2025-06-14"_s, u"14/6=2025-06-14"_s}));
}

TEST_F(RuleDateDetection, TimesAndImpossibleDaysAreNoDates) {
    // Times written with "." or ":", days a month does not have, and a year on its own are all
    // rejected.
    EXPECT_EQ(dates(u"Doors 19.30, 12:30, 31 April, 30/02, 2025"_s), QStringList{});
}

QStringList addresses(const QString& text) {
    QStringList result;
    for (const DataDetector::Match& m : RuleDataDetector().matches(text, DataDetector::Kind::address))
        result.append(text.mid(m.range.location, m.range.length));
    return result;
}

TEST(RuleAddressDetection, StreetsWithTheirTownOnTheSameOrNextLine) {
    // The final full stop is left out, and the postcode ends the address.
    EXPECT_EQ(addresses(u"Come to 221B Baker Street, London NW1 6XE."_s),
              QStringList{u"221B Baker Street, London NW1 6XE"_s});
    // The town and postcode on the next line join the street, but "Venue" before it and "Doors
    // 7pm" after it do not.
    EXPECT_EQ(addresses(u"Venue\n12 high street\nBristol BS1 4QA\nDoors 7pm"_s),
              QStringList{u"12 high street\nBristol BS1 4QA"_s});
    EXPECT_EQ(addresses(u"1600 Amphitheatre Pkwy\nMountain View, CA 94043"_s),
              QStringList{u"1600 Amphitheatre Pkwy\nMountain View, CA 94043"_s});
    // The form with the house number after the street name and the postcode before the town is
    // found as well.
    EXPECT_EQ(addresses(u"Treffpunkt: Hauptstraße 5, 10115 Berlin"_s), QStringList{u"Hauptstraße 5, 10115 Berlin"_s});
}

TEST(RuleAddressDetection, NumbersBeforeOrdinaryWordsAreNoAddresses) {
    // The line after a street joins it only when it reads as a town.
    EXPECT_EQ(addresses(u"12 Long Lane\nbring a friend"_s), QStringList{u"12 Long Lane"_s});
    // Numbers followed by ordinary words ("4471 ships", "3 days", "2 items") make no street.
    EXPECT_EQ(addresses(u"Order 4471 ships in 3 days. Total 2 items"_s), QStringList{});
}

}  // namespace
