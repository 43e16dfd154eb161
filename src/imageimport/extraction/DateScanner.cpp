#include "imageimport/extraction/DateScanner.h"

#include "imageimport/extraction/PatternSupport.h"
#include "imageimport/extraction/TimeScanner.h"

#include <QHash>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace imageimport {
namespace {

#define ORBITDAY_WEEKDAY \
    u"(mon(?:day)?|tue(?:s(?:day)?)?|wed(?:nesday)?|thu(?:r(?:s(?:day)?)?)?|fri(?:day)?|sat(?:urday)?|sun(?:day)?)"
// English names and their short forms, and the German ones ("Di", "Sa.", "Sonntag").
#define ORBITDAY_ANY_WEEKDAY                                                                                         \
    u"(mon(?:day)?|tue(?:s(?:day)?)?|wed(?:nesday)?|thu(?:r(?:s(?:day)?)?)?|fri(?:day)?|sat(?:urday)?|sun(?:day)?|" \
    u"montag|dienstag|mittwoch|donnerstag|freitag|samstag|sonnabend|sonntag|mo|di|mi|do|fr|sa|so)"
#define ORBITDAY_MONTH                                                                                            \
    u"(jan(?:uary)?|feb(?:ruary)?|mar(?:ch)?|apr(?:il)?|may|june?|july?|aug(?:ust)?|sep(?:t(?:ember)?)?|oct(?:ober)?|" \
    u"nov(?:ember)?|dec(?:ember)?)"

// Before a numeric date: no digit or separator that would make it the tail of a longer
// number, but a hyphen may join it to the date before ("30.11.-04.12.2026", "11/30-12/4").
#define ORBITDAY_AFTER_A_DATES_HYPHEN u"|(?<=\\d\\.-)|(?<=/\\d-)|(?<=/\\d\\d-))"

// Compiled together on first use; the function-local static makes that safe
// from several threads at once.
struct DatePatterns {
    core::Regex iso = patterns::compile(uR"(\b(\d{4})-(\d{1,2})-(\d{1,2})\b)"_s, patterns::kCaseInsensitive);
    core::Regex numeric = patterns::compile(
        QStringLiteral(u"(?:(?<![\\d/.:-])" ORBITDAY_AFTER_A_DATES_HYPHEN u"\\b(?:" ORBITDAY_WEEKDAY
                       u"\\.?,?\\s+)?(\\d{1,2})([/.\\-])(\\d{1,2})\\3(\\d{4}|\\d{2})\\b(?![/.:-]?\\d)"),
        patterns::kCaseInsensitive);
    // Its parts may touch, as tight print is read ("SUN7FEB", "FRI 6MAR", "7FEB2027"): the
    // year then in group 5. Such a date must stand apart (`standsApart`).
    core::Regex dayMonth = patterns::compile(
        QStringLiteral(u"\\b(?:" ORBITDAY_WEEKDAY u"\\.?,?\\s*)?(\\d{1,2})(?:st|nd|rd|th)?\\s*(?:of\\s+)?"
                       ORBITDAY_MONTH u"(?:\\b\\.?(?:,?\\s+(\\d{4})\\b)?|(\\d{4})\\b)"),
        patterns::kCaseInsensitive);
    core::Regex monthDay = patterns::compile(
        QStringLiteral(u"\\b(?:" ORBITDAY_WEEKDAY u"\\.?,?\\s+)?" ORBITDAY_MONTH
                       u"\\b\\.?\\s+(\\d{1,2})(?:st|nd|rd|th)?\\b(?:,?\\s+(\\d{4})\\b)?"),
        patterns::kCaseInsensitive);
    core::Regex slash = patterns::compile(
        QStringLiteral(u"(?<![\\d/.:£$€-])\\b(?:" ORBITDAY_ANY_WEEKDAY u"\\.?,?\\s+)?(\\d{1,2})/(\\d{1,2})\\b(?![/.:]?\\d)"),
        patterns::kCaseInsensitive);
    // "22.12." and "Di, 22.12.": a day and a month, each closed by its full stop.
    core::Regex dotted = patterns::compile(
        QStringLiteral(u"(?:(?<![\\d/.:,-])" ORBITDAY_AFTER_A_DATES_HYPHEN u"\\b(?:" ORBITDAY_ANY_WEEKDAY
                       u"\\.?,?\\s+)?(\\d{1,2})\\.(\\d{1,2})\\.(?![\\d.])"),
        patterns::kCaseInsensitive);
    // "22.12 at 19:00": without its last full stop, a day and a month only beside a
    // time of their own (a price, a measure or "at 8.05" are none).
    core::Regex dottedBare = patterns::compile(
        QStringLiteral(u"(?<![\\d/.:,£$€-])(?<!\\b(?:at|from|until|till|to|by|um|ab|bis|von)\\s)\\b(?:" ORBITDAY_ANY_WEEKDAY
                       u"\\.?,?\\s+)?(\\d{1,2})\\.(\\d{1,2})\\b(?![.,:]?\\d)"
                       u"(?!\\s*+(?:a\\.?m\\b|p\\.?m\\b|uhr\\b|h\\b|hrs?\\b|[-–—]|€|£|\\$|%|eur\\b|gbp\\b|usd\\b|kg\\b|km\\b|m\\b))"),
        patterns::kCaseInsensitive);
    // What joins the days of a range that share the year written after the last of them:
    // "30.11.–04.12.2026", "30 Nov to 4 Dec 2026", "vom 23.12. bis zum 06.01.2027".
    core::Regex rangeJoint = patterns::compile(uR"(^\s*+(?:[-–—~]|to|till|until|through|thru|bis(?:\s++zum)?)\s*+$)"_s,
                                               patterns::kCaseInsensitive);
    // And the days of a list, each perhaps with a word of its own: "12.6., 5.6. and
    // 19.6.2027", "Due 3 Dec, paid 4 Dec 2025".
    core::Regex listJoint = patterns::compile(uR"(^\s*+(?:,|;|&|and|und)(?:\s*+(?:and|und))?\s*+(?:\p{L}++\s++)?$)"_s,
                                              patterns::kCaseInsensitive);
    // What a dash, a dot or a colon may join to the end of a date whose parts touch: a time
    // ("-17:00", "-1700", "-7pm") or the next day of a range ("-9FEB", "-SUN8FEB").
    // Case is ignored in the names only: a letter class ignoring case costs far more to build.
    core::Regex joinedAfter = patterns::compile(
        QStringLiteral(u"^(?i:\\d{1,4}(?:[:.h]\\d{2})?(?:\\s*+[ap]\\.?m\\.?)?|(?:" ORBITDAY_WEEKDAY
                       u"\\.?)?\\d{1,2}" ORBITDAY_MONTH u")(?![\\p{L}\\p{N}])"));
    // A range's first day before the dash ("7FEB-9FEB").
    core::Regex monthBefore = patterns::compile(QStringLiteral(u"(?<!\\p{L})(?i:" ORBITDAY_MONTH u")\\.?$"));
    // Four digits a dash or a dot joins to a date ("SUN7FEB-2027"), and nothing after them.
    core::Regex joinedYear = patterns::compile(uR"(^[-–—.·](\d{4})(?![\p{L}\p{N}]|[.,:/\-–—]\p{N}))"_s);
};

const DatePatterns& shared() {
    static const DatePatterns set;
    return set;
}

#undef ORBITDAY_WEEKDAY
#undef ORBITDAY_ANY_WEEKDAY
#undef ORBITDAY_MONTH
#undef ORBITDAY_AFTER_A_DATES_HYPHEN

// Names are looked up by their first three letters: "Sept" and "September" are "sep".
const QHash<QString, int>& months() {
    static const QHash<QString, int> table{{u"jan"_s, 1}, {u"feb"_s, 2},  {u"mar"_s, 3},  {u"apr"_s, 4},
                                           {u"may"_s, 5}, {u"jun"_s, 6},  {u"jul"_s, 7},  {u"aug"_s, 8},
                                           {u"sep"_s, 9}, {u"oct"_s, 10}, {u"nov"_s, 11}, {u"dec"_s, 12}};
    return table;
}

// Numbered as the calendar numbers weekdays: 1 is Sunday.
const QHash<QString, int>& weekdays() {
    static const QHash<QString, int> table{{u"sun"_s, 1}, {u"mon"_s, 2}, {u"tue"_s, 3}, {u"wed"_s, 4},
                                           {u"thu"_s, 5}, {u"fri"_s, 6}, {u"sat"_s, 7}};
    return table;
}

std::optional<int> lookUp(const QHash<QString, int>& table, const std::optional<QString>& name) {
    if (!name)
        return std::nullopt;
    const auto it = table.constFind(name->toLower().left(3));
    return it == table.cend() ? std::nullopt : std::optional<int>(*it);
}

// An English weekday by its first three letters, else a German one by its first two.
std::optional<int> weekdayOf(const std::optional<QString>& name) {
    static const QHash<QString, int> german{{u"so"_s, 1}, {u"mo"_s, 2}, {u"di"_s, 3}, {u"mi"_s, 4},
                                            {u"do"_s, 5}, {u"fr"_s, 6}, {u"sa"_s, 7}};
    if (const auto english = lookUp(weekdays(), name))
        return english;
    if (!name)
        return std::nullopt;
    const auto it = german.constFind(name->toLower().left(2));
    return it == german.cend() ? std::nullopt : std::optional<int>(*it);
}

bool isDash(QChar c) { return c == u'-' || c == u'–' || c == u'—'; }

// Whether two neighbouring parts of a day-and-month match, its weekday (group 1), day (2)
// and month (3), have no white space between them, or its year touches the month (5).
bool partsTouch(const QString& text, const core::RegexMatch& m) {
    const auto touch = [&text](core::TextRange a, core::TextRange b) {
        if (!a.isValid() || !b.isValid())
            return false;
        const QStringView between = QStringView(text).mid(a.end(), b.location - a.end());
        return std::none_of(between.begin(), between.end(), [](QChar c) { return c.isSpace(); });
    };
    return touch(m.range(1), m.range(2)) || touch(m.range(2), m.range(3)) || m.range(5).isValid();
}

// Whether a date whose parts touch stands apart as one: beside white space or punctuation,
// or joined by a dash or a dot to a time or to the other day of a range ("SUN7FEB-17:00",
// "7-9MAR", "7FEB-9FEB"); never inside a longer run of letters and digits ("AB7FEB12"),
// a link or a code.
bool standsApart(const QString& text, core::TextRange range) {
    // Brackets, quotes and the marks that part a sentence's or a listing's words.
    static constexpr QStringView kApartMarks = u"()[]{}\"'“”‘’«»‹›„,;!?·•|";
    if (range.location > 0) {
        const qsizetype at = range.location - 1;
        const QChar before = text[at];
        if (isDash(before)) {
            const qsizetype from = std::max<qsizetype>(0, at - 12);
            const bool afterADay = at == 0 || text[at - 1].isSpace() || text[at - 1].isDigit() ||
                                   shared().monthBefore.matches(text.mid(from, at - from));
            if (!afterADay)
                return false;
        } else if (!before.isSpace() && before != u':' && !kApartMarks.contains(before)) {
            return false;
        }
    }
    qsizetype next = range.end();
    if (next < text.size() && !text[next].isSpace() && !kApartMarks.contains(text[next])) {
        // Marks the engine reads for a dot or a dash between the stamp's parts ("-", "-:", ":").
        while (next < text.size() && (isDash(text[next]) || text[next] == u'.' || text[next] == u':'))
            ++next;
        if (next == range.end())
            return false;
        const QString rest = text.mid(next, 32);
        if (!rest.isEmpty() && !rest.front().isSpace() && !shared().joinedAfter.matches(rest))
            return false;
    }
    return !patterns::inLinkOrCode(text, range);
}

// Whether the line holds a clock time outside `range`.
bool hasTimeBeside(const QString& text, core::TextRange range) {
    return !TimeScanner::scanTimes(text, 0, {range}).empty();
}

}  // namespace

DateScanner::DateScanner(ExtractionContext context) : m_context(std::move(context)) {}

std::vector<DateHit> DateScanner::scanDates(const QString& text, int line) const {
    std::vector<DateHit> hits;
    const auto add = [&](core::TextRange range, std::optional<core::Date> day, bool explicitYear,
                         std::optional<int> weekday = std::nullopt) {
        if (!day)
            return;
        for (const DateHit& taken : hits) {
            if (patterns::overlaps(range, taken.range))
                return;
        }
        hits.push_back({range, *day, line, false, explicitYear, weekday});
    };
    using patterns::asciiNumber;
    using patterns::group;

    for (const core::RegexMatch& m : shared().iso.allMatches(text)) {
        const auto year = asciiNumber(group(m, 1));
        const auto month = asciiNumber(group(m, 2));
        const auto day = asciiNumber(group(m, 3));
        if (year && month && day)
            add(m.range(), resolve(*day, *month, year, std::nullopt), true);
    }
    // Read first, since their order of day and month is the line's.
    std::vector<NumericDate> numeric;
    for (const core::RegexMatch& m : shared().numeric.allMatches(text)) {
        const auto first = asciiNumber(group(m, 2));
        const auto second = asciiNumber(group(m, 4));
        const auto year = asciiNumber(group(m, 5));
        if (first && second && year)
            numeric.push_back(
                {m.range(), *first, *second, year, lookUp(weekdays(), group(m, 1)), m.captured(3) == u"/"});
    }
    std::vector<NumericDate> slashed;
    for (const core::RegexMatch& m : shared().slash.allMatches(text)) {
        const auto first = asciiNumber(group(m, 2));
        const auto second = asciiNumber(group(m, 3));
        if (first && second)
            slashed.push_back({m.range(), *first, *second, std::nullopt, weekdayOf(group(m, 1)), true});
    }
    std::vector<NumericDate> all = numeric;
    all.insert(all.end(), slashed.cbegin(), slashed.cend());
    const std::optional<bool> order = lineOrder(all);

    for (const NumericDate& date : numeric)
        add(date.range, numericDay(date, order), true, date.weekday);
    for (const core::RegexMatch& m : shared().dayMonth.allMatches(text)) {
        const auto day = asciiNumber(group(m, 2));
        const auto month = lookUp(months(), group(m, 3));
        if (!day || !month || (partsTouch(text, m) && !standsApart(text, m.range())))
            continue;
        core::TextRange range = m.range();
        std::optional<int> year = asciiNumber(group(m, 4));
        if (m.range(5).isValid()) {
            // Four digits glued to the month are a year only near today's ("7FEB2027");
            // otherwise they are a code's or a time's ("7FEB1930"), and the whole is no date.
            year = asciiNumber(group(m, 5));
            if (!year || !isNearYear(*year))
                continue;
        } else if (!year && (year = joinedYear(text, range.end()))) {
            range.length += 5;
        }
        const auto weekday = lookUp(weekdays(), group(m, 1));
        add(range, resolve(*day, *month, year, weekday), year.has_value(), weekday);
    }
    for (const core::RegexMatch& m : shared().monthDay.allMatches(text)) {
        const auto month = lookUp(months(), group(m, 2));
        const auto day = asciiNumber(group(m, 3));
        if (!day || !month)
            continue;
        const auto year = asciiNumber(group(m, 4));
        const auto weekday = lookUp(weekdays(), group(m, 1));
        add(m.range(), resolve(*day, *month, year, weekday), year.has_value(), weekday);
    }
    for (const NumericDate& date : slashed)
        add(date.range, numericDay(date, order), false, date.weekday);
    for (const core::RegexMatch& m : shared().dotted.allMatches(text)) {
        const auto day = asciiNumber(group(m, 2));
        const auto month = asciiNumber(group(m, 3));
        const auto weekday = weekdayOf(group(m, 1));
        if (day && month)
            add(m.range(), resolve(*day, *month, std::nullopt, weekday), false, weekday);
    }
    for (const core::RegexMatch& m : shared().dottedBare.allMatches(text)) {
        const auto day = asciiNumber(group(m, 2));
        const auto month = asciiNumber(group(m, 3));
        if (!day || !month || !hasTimeBeside(text, m.range()))
            continue;
        const auto weekday = weekdayOf(group(m, 1));
        add(m.range(), resolve(*day, *month, std::nullopt, weekday), false, weekday);
    }
    giveRangesTheirYear(text, hits);
    for (DateHit& hit : hits)
        hit.weekdayDisagrees = hit.weekday && !fallsOn(hit.day, *hit.weekday);
    return hits;
}

std::optional<int> DateScanner::joinedYear(const QString& text, qsizetype at) const {
    const auto m = shared().joinedYear.firstMatch(text.mid(at, 8));
    const auto year = m ? patterns::asciiNumber(patterns::group(*m, 1)) : std::nullopt;
    return year && isNearYear(*year) ? year : std::nullopt;
}

bool DateScanner::isNearYear(int year) const {
    const int thisYear = m_context.calendar.component(core::CalendarUnit::Year, m_context.now);
    return year >= thisYear - 1 && year <= thisYear + 2;
}

bool DateScanner::fallsOn(std::optional<core::Date> day, int weekday) const {
    return day && m_context.calendar.component(core::CalendarUnit::Weekday, *day) == weekday;
}

std::optional<bool> DateScanner::lineOrder(const std::vector<NumericDate>& dates) const {
    std::optional<bool> settled;
    for (const NumericDate& date : dates) {
        if (!date.slash)
            continue;
        std::optional<bool> monthFirst;
        if (date.first > 12 && date.second <= 12)
            monthFirst = false;
        else if (date.second > 12 && date.first <= 12)
            monthFirst = true;
        else if (date.weekday && date.first != date.second) {
            const bool dayFirstFits = fallsOn(resolve(date.first, date.second, date.year, date.weekday), *date.weekday);
            const bool monthFirstFits =
                fallsOn(resolve(date.second, date.first, date.year, date.weekday), *date.weekday);
            if (dayFirstFits != monthFirstFits)
                monthFirst = monthFirstFits;
        }
        // Dates of one line written in two orders settle nothing.
        if (monthFirst && settled && *settled != *monthFirst)
            return std::nullopt;
        if (monthFirst)
            settled = monthFirst;
    }
    return settled;
}

std::optional<core::Date> DateScanner::numericDay(const NumericDate& date, std::optional<bool> lineMonthFirst) const {
    // A slash date follows its line's order, else the locale's; dots and hyphens are
    // always day first. A "month" above 12 next to a "day" that could be a month was
    // written the other way.
    const bool monthFirst = date.slash && lineMonthFirst.value_or(m_context.monthFirst);
    auto [day, month] = monthFirst ? std::pair{date.second, date.first} : std::pair{date.first, date.second};
    if (month >= 13 && day <= 12)
        std::swap(day, month);
    const std::optional<int> weekday = date.weekday;
    const std::optional<core::Date> read = resolve(day, month, date.year, weekday);
    if (!date.slash || !weekday || day == month || day > 12 || fallsOn(read, *weekday))
        return read;
    const std::optional<core::Date> other = resolve(month, day, date.year, weekday);
    return fallsOn(other, *weekday) ? other : read;
}

void DateScanner::giveRangesTheirYear(const QString& text, std::vector<DateHit>& hits) const {
    std::vector<DateHit*> inOrder;
    for (DateHit& hit : hits)
        inOrder.push_back(&hit);
    std::sort(inOrder.begin(), inOrder.end(),
              [](const DateHit* a, const DateHit* b) { return a->range.location < b->range.location; });
    const core::Calendar& calendar = m_context.calendar;
    // From the end: each year-less day joined to the next takes that one's year. A range's
    // start later in the year than its end is of the year before ("23.12.–06.01.2027"
    // starts in 2026); a list's day only where that puts it shortly before the next
    // ("28.12. and 2.1.2027"), since a list need not be in order ("12.6., 5.6. and 19.6.2027").
    constexpr int kListAcrossNewYear = 62;  // days
    for (size_t i = inOrder.size(); i-- > 1;) {
        DateHit& later = *inOrder[i];
        DateHit& earlier = *inOrder[i - 1];
        if (!later.explicitYear || earlier.explicitYear)
            continue;
        const qsizetype gap = later.range.location - earlier.range.end();
        if (gap < 0)
            continue;
        const QString between = text.mid(earlier.range.end(), gap);
        const bool range = shared().rangeJoint.matches(between);
        if (!range && !shared().listJoint.matches(between))
            continue;
        const core::DateComponents end = calendar.components(later.day);
        const core::DateComponents start = calendar.components(earlier.day);
        if (!end.year || !start.month || !start.day || !end.month || !end.day)
            continue;
        std::optional<core::Date> day = validDay(*end.year, *start.month, *start.day);
        if (std::pair{*start.month, *start.day} > std::pair{*end.month, *end.day}) {
            const std::optional<core::Date> yearBefore = validDay(*end.year - 1, *start.month, *start.day);
            if (range || (yearBefore && calendar.daysBetween(*yearBefore, later.day) <= kListAcrossNewYear))
                day = yearBefore;
        }
        if (day) {
            earlier.day = *day;
            earlier.explicitYear = true;
        }
    }
}

std::optional<core::Date> DateScanner::validDay(int year, int month, int day) const {
    const core::Calendar& calendar = m_context.calendar;
    const auto date = calendar.date(core::DateComponents{.year = year, .month = month, .day = day});
    // The calendar rolls 31 April over into May; such a day does not exist.
    if (!date || calendar.component(core::CalendarUnit::Day, *date) != day)
        return std::nullopt;
    return calendar.startOfDay(*date);
}

std::optional<core::Date> DateScanner::resolve(int day, int month, std::optional<int> year,
                                               std::optional<int> weekday) const {
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    if (year)
        return validDay(*year < 100 ? *year + 2000 : *year, month, day);

    const core::Calendar& calendar = m_context.calendar;
    const core::Date today = calendar.startOfDay(m_context.now);
    const int thisYear = calendar.component(core::CalendarUnit::Year, today);
    std::vector<core::Date> candidates;
    for (const int y : {thisYear, thisYear + 1}) {
        if (const auto date = validDay(y, month, day))
            candidates.push_back(*date);
    }
    if (weekday) {
        for (const core::Date date : candidates) {
            if (date >= today && calendar.component(core::CalendarUnit::Weekday, date) == *weekday)
                return date;
        }
    }
    for (const core::Date date : candidates) {
        if (date >= today)
            return date;
    }
    if (!candidates.empty())
        return candidates.front();
    return std::nullopt;
}

}  // namespace imageimport
