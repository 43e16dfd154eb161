/*
 * Wraps ICU's Gregorian calendar for a Calendar value that holds only a zone, a locale and two
 * optional week settings. engine() returns an ICU calendar built for those values from a small
 * per-thread cache, so Calendars with equal settings on one thread share one ICU object. Every
 * query either sets that object's time through at() or clears it first, and then reads or changes
 * fields. No method relies on state left by an earlier call. Dates outside the calendar range are
 * refused up front, and month and weekday names come from a separate per-thread cache of ICU
 * symbols.
 */
#include "core/Calendar.h"

#include "core/IcuString.h"

#include <QHash>

#include <unicode/dtfmtsym.h>
#include <unicode/gregocal.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace core {
namespace {

// A pure Gregorian calendar: no switch to Julian rules in 1582.
constexpr UDate kProlepticGregorian = -8.64e15;

// If the locale cannot be built, the calendar is built again with the root locale, and the status
// is reset inline so the retry is not counted as failed. A wall time that a forward shift skips
// resolves to the first valid moment after the gap. A wall time that repeats resolves to its
// earlier occurrence.
std::unique_ptr<icu::Calendar> makeCalendar(const TimeZone& zone, const Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    auto cal = std::make_unique<icu::GregorianCalendar>(zone.icu(), locale.icu(), status);
    if (U_FAILURE(status))
        cal = std::make_unique<icu::GregorianCalendar>(zone.icu(), icu::Locale::getRoot(), status = U_ZERO_ERROR);
    cal->setGregorianChange(kProlepticGregorian, status);
    cal->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    cal->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    return cal;
}

// Weekday adds whole days, like Day. The empty result covers only a value outside the enumerators
// listed.
std::optional<UCalendarDateFields> addField(CalendarUnit unit) {
    switch (unit) {
        case CalendarUnit::Era: return UCAL_ERA;
        case CalendarUnit::Year: return UCAL_EXTENDED_YEAR;
        case CalendarUnit::YearForWeekOfYear: return UCAL_YEAR_WOY;
        case CalendarUnit::Month: return UCAL_MONTH;
        case CalendarUnit::Day: return UCAL_DATE;
        case CalendarUnit::Weekday: return UCAL_DATE;
        case CalendarUnit::WeekOfYear: return UCAL_WEEK_OF_YEAR;
        case CalendarUnit::WeekOfMonth: return UCAL_WEEK_OF_MONTH;
        case CalendarUnit::Hour: return UCAL_HOUR_OF_DAY;
        case CalendarUnit::Minute: return UCAL_MINUTE;
        case CalendarUnit::Second: return UCAL_SECOND;
    }
    return std::nullopt;
}

// The field a unit is read from: the one it is added to, but for weekdays, which
// are added as whole days and read as the day of the week.
UCalendarDateFields readField(CalendarUnit unit) {
    if (unit == CalendarUnit::Weekday)
        return UCAL_DAY_OF_WEEK;
    // UCAL_DATE is only a default for a unit that addField does not know.
    return addField(unit).value_or(UCAL_DATE);
}

// ICU's arithmetic on dates beyond the calendar range is not meaningful.
bool inRange(Date date) { return date.isInCalendarRange(); }

// Returns an empty list when ICU has no symbols for the locale. Standalone forms are used, as the
// names stand alone in headers. Weekday lists start with Sunday.
QStringList readSymbols(const Locale& locale, bool months, icu::DateFormatSymbols::DtWidthType width) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols dfs(locale.icu(), "gregorian", status);
    if (U_FAILURE(status))
        return {};
    int32_t count = 0;
    const icu::UnicodeString* names = months
                                          ? dfs.getMonths(count, icu::DateFormatSymbols::STANDALONE, width)
                                          : dfs.getWeekdays(count, icu::DateFormatSymbols::STANDALONE, width);
    QStringList list;
    // Weekday arrays start at index 1 (UCAL_SUNDAY); index 0 is empty.
    for (int32_t i = months ? 0 : 1; i < count; ++i)
        list << icu_string::toQString(names[i]);
    return list;
}

// Kept per thread for each locale: ICU reads its whole set of names for every set asked for, and the month grid asks
// at every change of the events.
QStringList symbols(const Locale& locale, bool months, icu::DateFormatSymbols::DtWidthType width) {
    // Never emptied. A failed read is kept too, as an empty list.
    thread_local QHash<QString, QStringList> read;
    // For example, the locale name followed by 'w' and the width's number names one locale's
    // weekday names of one width.
    const QString key = locale.name() + QLatin1Char(months ? 'm' : 'w') + QString::number(int(width));
    auto it = read.constFind(key);
    if (it == read.cend())
        it = read.insert(key, readSymbols(locale, months, width));
    return *it;
}

// The ICU calendars this thread has built, the one used last first. A handful covers
// every calendar the app keeps (the current one, the settings' week start, a foreign
// event's zone); the entry's own zone keeps the zone its key points to alive.
class EngineCache {
public:
    // Entries match on the address of the zone's ICU object, not on equal rules, and on both week
    // settings and the locale. A hit moves to the front. A miss builds a calendar, pushes out the
    // least recently used entry when eight are held, and inserts the new one first. A returned
    // reference stays valid until its entry is pushed out.
    icu::Calendar& get(const TimeZone& zone, const Locale& locale, int firstWeekday, int minimumDays) {
        const icu::TimeZone* key = &zone.icu();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (&it->zone.icu() == key && it->firstWeekday == firstWeekday && it->minimumDays == minimumDays &&
                it->locale == locale) {
                // Moves the found entry to the front and shifts the entries before it back by one.
                if (it != m_entries.begin())
                    std::rotate(m_entries.begin(), it, it + 1);
                return *m_entries.front().calendar;
            }
        }
        std::unique_ptr<icu::Calendar> calendar = makeCalendar(zone, locale);
        // Zero leaves the locale's own week rules in place.
        if (firstWeekday != 0)
            calendar->setFirstDayOfWeek(static_cast<UCalendarDaysOfWeek>(firstWeekday));
        if (minimumDays != 0)
            calendar->setMinimalDaysInFirstWeek(static_cast<uint8_t>(minimumDays));
        if (m_entries.size() == kCapacity)
            m_entries.pop_back();
        m_entries.insert(m_entries.begin(), Entry{zone, locale, firstWeekday, minimumDays, std::move(calendar)});
        return *m_entries.front().calendar;
    }

private:
    static constexpr size_t kCapacity = 8;
    struct Entry {
        TimeZone zone;
        Locale locale;
        int firstWeekday;
        int minimumDays;
        std::unique_ptr<icu::Calendar> calendar;
    };
    std::vector<Entry> m_entries;
};

}  // namespace

// Takes the zone and locale current at construction, and keeps them when the system's change
// later.
Calendar::Calendar() : Calendar(TimeZone::current(), Locale::current()) {}

Calendar::Calendar(TimeZone zone, Locale locale) : m_zone(std::move(zone)), m_locale(std::move(locale)) {}

// Only the value changes; the next engine() call finds or builds a matching ICU calendar.
void Calendar::setTimeZone(const TimeZone& zone) { m_zone = zone; }

// The cache is per thread, so ICU calendars are never shared across threads.
icu::Calendar& Calendar::engine() const {
    thread_local EngineCache cache;
    return cache.get(m_zone, m_locale, m_firstWeekday, m_minimumDays);
}

// Weekdays count from 1 for Sunday to 7 for Saturday. Zero means unset, and the setter cannot set
// it back to zero.
int Calendar::firstWeekday() const { return m_firstWeekday != 0 ? m_firstWeekday : engine().getFirstDayOfWeek(); }

void Calendar::setFirstWeekday(int weekday) {
    if (weekday >= 1 && weekday <= 7)
        m_firstWeekday = weekday;
}

int Calendar::minimumDaysInFirstWeek() const {
    return m_minimumDays != 0 ? m_minimumDays : engine().getMinimalDaysInFirstWeek();
}

void Calendar::setMinimumDaysInFirstWeek(int days) {
    if (days >= 1 && days <= 7)
        m_minimumDays = days;
}

// The returned reference is the shared engine, so any later call on a Calendar with the same
// settings on this thread moves its time.
icu::Calendar& Calendar::at(Date date) const {
    icu::Calendar& cal = engine();
    UErrorCode status = U_ZERO_ERROR;
    cal.setTime(date.toUDate(), status);
    return cal;
}

// Sets the wall clock to midnight and lets ICU resolve it. On a day whose midnight is skipped, the
// day starts at the first valid moment after the gap. Both an out-of-range date and a failure
// return the input unchanged.
Date Calendar::startOfDay(Date date) const {
    if (!inRange(date))
        return date;
    icu::Calendar& cal = at(date);
    UErrorCode status = U_ZERO_ERROR;
    cal.set(UCAL_HOUR_OF_DAY, 0);
    cal.set(UCAL_MINUTE, 0);
    cal.set(UCAL_SECOND, 0);
    cal.set(UCAL_MILLISECOND, 0);
    const UDate start = cal.getTime(status);
    return U_SUCCESS(status) ? Date::fromUDate(start) : date;
}

// ICU pins the day of the month when adding months, so one month after 31 January gives the last
// day of February.
std::optional<Date> Calendar::dateByAdding(CalendarUnit unit, int value, Date date) const {
    if (!inRange(date))
        return std::nullopt;
    const auto field = addField(unit);
    if (!field)
        return std::nullopt;
    icu::Calendar& cal = at(date);
    UErrorCode status = U_ZERO_ERROR;
    cal.add(*field, value, status);
    const UDate result = cal.getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return Date::fromUDate(result);
}

// Each present component is an amount added, not a value set. Day and weekday both add days. Once
// an add fails, the calls after it leave the time as it is, getTime reports the failure, and the
// result is empty.
std::optional<Date> Calendar::dateByAdding(const DateComponents& c, Date date) const {
    if (!inRange(date))
        return std::nullopt;
    icu::Calendar& cal = at(date);
    UErrorCode status = U_ZERO_ERROR;
    // Largest unit first, so that "one month and one day" after 31 January is 1 March.
    const std::pair<const std::optional<int>&, UCalendarDateFields> steps[] = {
        {c.year, UCAL_EXTENDED_YEAR}, {c.yearForWeekOfYear, UCAL_YEAR_WOY}, {c.month, UCAL_MONTH},
        {c.weekOfYear, UCAL_WEEK_OF_YEAR}, {c.day, UCAL_DATE}, {c.weekday, UCAL_DATE},
        {c.hour, UCAL_HOUR_OF_DAY}, {c.minute, UCAL_MINUTE}, {c.second, UCAL_SECOND}};
    for (const auto& [value, field] : steps)
        if (value)
            cal.add(field, *value, status);
    const UDate result = cal.getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return Date::fromUDate(result);
}

// ICU counts months from 0, so Month is shifted to 1 to 12. Weekday is read as the day of the
// week, 1 for Sunday. An out-of-range date gives 0.
int Calendar::component(CalendarUnit unit, Date date) const {
    if (!inRange(date))
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    const int value = at(date).get(readField(unit), status);
    return unit == CalendarUnit::Month ? value + 1 : value;
}

// All fields come from one setTime. The year is the extended year, so 1 BC is 0 and 2 BC is -1. An
// out-of-range date leaves every field empty.
DateComponents Calendar::components(Date date) const {
    DateComponents c;
    if (!inRange(date))
        return c;
    icu::Calendar& cal = at(date);
    UErrorCode status = U_ZERO_ERROR;
    c.year = cal.get(UCAL_EXTENDED_YEAR, status);
    c.month = cal.get(UCAL_MONTH, status) + 1;
    c.day = cal.get(UCAL_DATE, status);
    c.hour = cal.get(UCAL_HOUR_OF_DAY, status);
    c.minute = cal.get(UCAL_MINUTE, status);
    c.second = cal.get(UCAL_SECOND, status);
    c.weekday = cal.get(UCAL_DAY_OF_WEEK, status);
    c.weekOfYear = cal.get(UCAL_WEEK_OF_YEAR, status);
    c.yearForWeekOfYear = cal.get(UCAL_YEAR_WOY, status);
    return c;
}

// Is built from fields, so it needs no time to be set. clear() drops fields set by earlier users
// of the shared engine.
std::optional<Date> Calendar::date(const DateComponents& c) const {
    // The lowest int has no zero-based month; no calendar date lies that far out anyway.
    if (c.month == std::numeric_limits<int>::min())
        return std::nullopt;
    icu::Calendar& cal = engine();
    cal.clear();
    // A week-based date needs both week fields. A missing weekday gives the first day of that
    // week.
    if (c.yearForWeekOfYear && c.weekOfYear) {
        cal.set(UCAL_YEAR_WOY, *c.yearForWeekOfYear);
        cal.set(UCAL_WEEK_OF_YEAR, *c.weekOfYear);
        cal.set(UCAL_DAY_OF_WEEK, c.weekday.value_or(firstWeekday()));
    } else {
        // Missing fields default to 1 January of year 1. ICU resolves overflow leniently, so month
        // 13 of 2024 gives January 2025, which dateInterval relies on for December.
        cal.set(UCAL_EXTENDED_YEAR, c.year.value_or(1));
        cal.set(UCAL_MONTH, c.month.value_or(1) - 1);
        cal.set(UCAL_DATE, c.day.value_or(1));
    }
    cal.set(UCAL_HOUR_OF_DAY, c.hour.value_or(0));
    cal.set(UCAL_MINUTE, c.minute.value_or(0));
    cal.set(UCAL_SECOND, c.second.value_or(0));
    cal.set(UCAL_MILLISECOND, 0);
    UErrorCode status = U_ZERO_ERROR;
    const UDate result = cal.getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return Date::fromUDate(result);
}

bool Calendar::isDateInSameDay(Date a, Date b) const { return isDate(a, b, CalendarUnit::Day); }

// Out-of-range dates are compared as exact moments. WeekOfMonth is compared as the week of the
// year.
bool Calendar::isDate(Date a, Date b, CalendarUnit granularity) const {
    if (!inRange(a) || !inRange(b))
        return a == b;
    const DateComponents x = components(a);
    const DateComponents y = components(b);
    switch (granularity) {
        case CalendarUnit::Era:
            return component(CalendarUnit::Era, a) == component(CalendarUnit::Era, b);
        case CalendarUnit::Year: return x.year == y.year;
        case CalendarUnit::YearForWeekOfYear: return x.yearForWeekOfYear == y.yearForWeekOfYear;
        case CalendarUnit::Month: return x.year == y.year && x.month == y.month;
        case CalendarUnit::WeekOfYear:
        case CalendarUnit::WeekOfMonth:
            return x.yearForWeekOfYear == y.yearForWeekOfYear && x.weekOfYear == y.weekOfYear;
        case CalendarUnit::Day:
        case CalendarUnit::Weekday: return x.year == y.year && x.month == y.month && x.day == y.day;
        case CalendarUnit::Hour: {
            // The repeated hour of a fall-back day shows one wall-clock hour twice, and
            // two moments minutes apart may lie in different ones: the real hour decides.
            // Both hours are compared, as after a half-hour shift they overlap.
            const auto hourOfA = dateInterval(CalendarUnit::Hour, a);
            const auto hourOfB = dateInterval(CalendarUnit::Hour, b);
            return hourOfA && hourOfB && hourOfA->start == hourOfB->start;
        }
        // Minutes and seconds are compared on UTC, which matches the wall clock when offsets are
        // whole minutes. For example, 60 s and 119.9 s both floor to minute 1.
        case CalendarUnit::Minute: return std::floor(a.secondsSince1970() / 60) == std::floor(b.secondsSince1970() / 60);
        case CalendarUnit::Second: return std::floor(a.secondsSince1970()) == std::floor(b.secondsSince1970());
    }
    return false;
}

bool Calendar::isDateInToday(Date date) const { return isDateInSameDay(date, Date::now()); }

// The length is in seconds between the two local midnights, so a month holding a one-hour
// daylight-saving shift is an hour shorter or longer.
std::optional<DateInterval> Calendar::betweenDaysStarting(const DateComponents& first,
                                                          const DateComponents& next) const {
    const auto from = this->date(first);
    const auto to = this->date(next);
    if (!from || !to)
        return std::nullopt;
    const Date start = startOfDay(*from);
    return DateInterval{start, startOfDay(*to) - start};
}

std::optional<DateInterval> Calendar::dateInterval(CalendarUnit unit, Date date) const {
    if (!inRange(date))
        return std::nullopt;
    Date start;
    std::optional<Date> next;
    switch (unit) {
        case CalendarUnit::Day:
        case CalendarUnit::Weekday:
            start = startOfDay(date);
            // Adds one calendar day to the start, steps one second further, and takes the start of
            // the day that second falls in.
            next = dateByAdding(CalendarUnit::Day, 1, start);
            if (next)
                next = startOfDay(*next + 1);
            break;
        case CalendarUnit::Month: {
            const DateComponents c = components(date);
            return betweenDaysStarting({.year = c.year, .month = c.month, .day = 1},
                                       {.year = c.year, .month = *c.month + 1, .day = 1});
        }
        case CalendarUnit::Year: {
            const int year = component(CalendarUnit::Year, date);
            return betweenDaysStarting({.year = year, .month = 1, .day = 1}, {.year = year + 1, .month = 1, .day = 1});
        }
        case CalendarUnit::WeekOfYear:
        case CalendarUnit::WeekOfMonth:
        // A year for weekOfYear gives the week holding the date here, not its whole week-based
        // year.
        case CalendarUnit::YearForWeekOfYear: {
            // Days back to the first day of the week. For a Wednesday (4) with Monday (2) first,
            // back is (4 − 2 + 7) % 7 = 2.
            const int back = (component(CalendarUnit::Weekday, date) - firstWeekday() + 7) % 7;
            auto weekStart = dateByAdding(CalendarUnit::Day, -back, startOfDay(date));
            if (!weekStart)
                return std::nullopt;
            start = startOfDay(*weekStart);
            next = dateByAdding(CalendarUnit::Day, 7, start);
            if (next)
                next = startOfDay(*next);
            break;
        }
        case CalendarUnit::Hour:
        case CalendarUnit::Minute:
        case CalendarUnit::Second: {
            // Offsets are whole minutes in practice, so hour and minute boundaries
            // fall at fixed distances from the wall clock's minute and second.
            const DateComponents c = components(date);
            // fmod keeps the sign, so -300 ms becomes 700 ms into its second.
            const double millis = std::fmod(date.toUDate(), 1000.0);
            const double intoSecond = (millis < 0 ? millis + 1000.0 : millis) / 1000.0;
            const double length = unit == CalendarUnit::Hour ? 3600 : unit == CalendarUnit::Minute ? 60 : 1;
            double into = intoSecond;
            if (unit != CalendarUnit::Second)
                into += *c.second;
            if (unit == CalendarUnit::Hour)
                into += *c.minute * 60.0;
            // For example, at 10:17:42.250 the hour case goes back 0.25 + 42 + 17 × 60 = 1062.25
            // s, which lands on 10:00:00.
            return DateInterval{date - into, length};
        }
        case CalendarUnit::Era: return std::nullopt;
    }
    if (!next)
        return std::nullopt;
    return DateInterval{start, *next - start};
}

std::optional<Date> Calendar::dateBySettingTime(int hour, int minute, int second, Date date) const {
    // Any hour, minute or second outside a clock face's range gives no date; no rollover into the
    // next unit is allowed.
    if (!inRange(date) || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    // Keeps the local date in the calendar's zone. A skipped wall time resolves by the engine's
    // rule for skipped times.
    icu::Calendar& cal = at(date);
    cal.set(UCAL_HOUR_OF_DAY, hour);
    cal.set(UCAL_MINUTE, minute);
    cal.set(UCAL_SECOND, second);
    cal.set(UCAL_MILLISECOND, 0);
    UErrorCode status = U_ZERO_ERROR;
    const UDate result = cal.getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return Date::fromUDate(result);
}

// Compares the local Julian day numbers, so the result counts calendar days crossed, not 24-hour
// spans: 23:59 to 00:01 the next day is 1. Out-of-range dates give 0.
int Calendar::daysBetween(Date from, Date to) const {
    if (!inRange(from) || !inRange(to))
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    const int a = at(from).get(UCAL_JULIAN_DAY, status);
    const int b = at(to).get(UCAL_JULIAN_DAY, status);
    return b - a;
}

// As with every weekday list here, the names start with Sunday, whatever the first weekday.
QStringList Calendar::veryShortStandaloneWeekdaySymbols() const {
    return symbols(m_locale, false, icu::DateFormatSymbols::NARROW);
}

QStringList Calendar::shortStandaloneWeekdaySymbols() const {
    return symbols(m_locale, false, icu::DateFormatSymbols::ABBREVIATED);
}

QStringList Calendar::standaloneWeekdaySymbols() const { return symbols(m_locale, false, icu::DateFormatSymbols::WIDE); }

QStringList Calendar::standaloneMonthSymbols() const { return symbols(m_locale, true, icu::DateFormatSymbols::WIDE); }

QStringList Calendar::shortStandaloneMonthSymbols() const {
    return symbols(m_locale, true, icu::DateFormatSymbols::ABBREVIATED);
}

}  // namespace core
