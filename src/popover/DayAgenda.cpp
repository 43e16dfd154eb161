/*
 * Turns the store's events and the settings into what the agenda says and shows: which sections
 * appear, their headings and closing notes, the "Next:" event offered by an empty section, and the
 * texts for the earlier group and for all-day pills. Each function is static and works only from
 * its arguments, so every answer depends on the `now` and calendar passed in. sections builds each
 * AgendaSection through AgendaSection::build, while nextEvent queries the store directly for days
 * beyond the section.
 */
#include "popover/DayAgenda.h"

#include "core/DateFormat.h"
#include "popover/PopoverFormat.h"
#include "state/AppSettings.h"
#include "store/CalendarStore.h"

#include <algorithm>
#include <limits>

namespace popover {

using namespace Qt::Literals::StringLiterals;

std::vector<AgendaSection> DayAgenda::sections(core::Date selectedDay, const store::CalendarStore& store,
                                               core::Date now, const core::Calendar& calendar) {
    // The selected day's section is always included, even when it is empty: the view then shows
    // its empty heading.
    std::vector<AgendaSection> result{AgendaSection::build(selectedDay, store, now, calendar)};
    const AgendaSection& first = result.front();
    // Only when the selected day is today is a second section considered.
    if (first.kind != AgendaSection::Kind::today)
        return result;
    // If the calendar cannot add a day, the result keeps just the one section.
    if (const auto nextDay = calendar.dateByAdding(core::CalendarUnit::Day, 1, first.date)) {
        AgendaSection second = AgendaSection::build(*nextDay, store, now, calendar);
        // An empty tomorrow is left out; today's trailing note and nextEvent then speak for it
        // instead.
        if (!second.isEmpty())
            result.push_back(std::move(second));
    }
    return result;
}

bool DayAgenda::noCalendarsEnabled(const store::CalendarStore& store, const app::AppSettings& settings) {
    // Without full access there is nothing to switch on, so the prompt to choose calendars is
    // never shown in that state.
    if (store.eventAccess() != model::AccessStatus::fullAccess)
        return false;
    const auto& calendars = store.calendars();
    // While the calendars are still being read there are none yet, and nothing to switch on.
    if (calendars.empty())
        return !store.isLoading();
    const auto& enabled = settings.enabledCalendarIDs();
    // With no stored set of enabled ids, the answer is false.
    if (!enabled)
        return false;
    // True only when not one of the store's current calendars has its id in the set; ids kept for
    // calendars that no longer exist make no difference.
    return std::none_of(calendars.begin(), calendars.end(),
                        [&](const model::ODCalendar& calendar) { return enabled->contains(calendar.id); });
}

QString DayAgenda::headerTitle(const AgendaSection& section, core::Date now, const core::Calendar& calendar) {
    switch (section.kind) {
        case AgendaSection::Kind::today:
            return u"Today"_s;
        case AgendaSection::Kind::tomorrow:
            return u"Tomorrow"_s;
        case AgendaSection::Kind::other:
            break;
    }
    // Days other than today and tomorrow are named relative to `now`.
    return PopoverFormat::relativeDay(section.date, now, calendar);
}

QString DayAgenda::emptyTitle(AgendaSection::Kind kind) {
    switch (kind) {
        case AgendaSection::Kind::today:
            return u"Nothing on today"_s;
        case AgendaSection::Kind::tomorrow:
            return u"Nothing on tomorrow"_s;
        case AgendaSection::Kind::other:
            break;
    }
    return u"Nothing on"_s;
}

std::optional<QString> DayAgenda::trailingNote(const AgendaSection& section) {
    switch (section.kind) {
        case AgendaSection::Kind::other:
            // A later day with at most two events in all gets the note: one timed event and one
            // all-day event give 2 and show it, while three give none. `earlier` is not counted,
            // since it is filled only for today.
            if (section.timed.size() + section.allDay.size() <= 2)
                return u"Nothing else on. Go outside."_s;
            return std::nullopt;
        case AgendaSection::Kind::tomorrow:
            return std::nullopt;
        case AgendaSection::Kind::today:
            // Today gets a note only once no timed events remain. The text is the empty-day copy
            // with "Nothing on." replaced, and it stays unchanged if the copy lacks that phrase.
            if (!section.timed.empty())
                return std::nullopt;
            return PopoverFormat::emptyDayCopy(section.date).replace(u"Nothing on."_s, u"Nothing else on."_s);
    }
    return std::nullopt;
}

std::optional<model::ODEvent> DayAgenda::nextEvent(const AgendaSection& section, core::Date now,
                                                   const store::CalendarStore& store, const core::Calendar& calendar) {
    // A day that starts before today's midnight never offers a next event.
    if (section.date < calendar.startOfDay(now))
        return std::nullopt;
    const auto nextDay = calendar.dateByAdding(core::CalendarUnit::Day, 1, section.date);
    if (section.kind == AgendaSection::Kind::today) {
        // If tomorrow cannot be computed, it counts as free and today still offers the next event.
        const bool tomorrowBusy = nextDay && !store.events(*nextDay, calendar).empty();
        if (tomorrowBusy)
            return std::nullopt;
        // Today searches from the present moment, so events still to come later today are also
        // candidates.
        return store.nextEvent(now, false);
    }
    // When the day after cannot be computed, the search starts from now instead.
    if (!nextDay)
        return store.nextEvent(now, false);
    // The store looks strictly after its date; an event at the very stroke of
    // midnight belongs to the next day and must be offered, so ask from just
    // before it. Nothing can start in between: this section's day is empty.
    const double justBefore = std::nextafter(nextDay->secondsSince1970(), -std::numeric_limits<double>::infinity());
    // For a next day starting at instant T, the query starts at the largest double below T, so an
    // event starting exactly at T is strictly after it and is found.
    return store.nextEvent(core::Date(justBefore), false);
}

QString DayAgenda::nextEventTime(const model::ODEvent& event) {
    return core::DateFormat::formatTemplate(event.start, u"EEEdMMMjmm"_s);
}

QString DayAgenda::earlierCount(int count) {
    return QString::number(count) + u" earlier"_s;
}

QString DayAgenda::earlierTitles(const std::vector<model::ODEvent>& events) {
    QStringList titles;
    titles.reserve(static_cast<qsizetype>(events.size()));
    for (const model::ODEvent& event : events)
        titles << event.title;
    // The titles are joined with a spaced middle dot; an empty list gives an empty string.
    return titles.join(u" \u00B7 "_s);
}

QString DayAgenda::earlierAccessibleLabel(int count, bool expanded) {
    return (expanded ? u"Hide "_s : u"Show "_s) + QString::number(count) + u" earlier events"_s;
}

QString DayAgenda::allDaySymbol(const QString& title) {
    const QString lower = title.toLower();
    // The title is lowercased and searched for substrings, so "Flights" or "Holidays" match, as
    // does any word containing one of these. Travel is tested before birthday, so "Birthday trip"
    // gets the airplane.
    for (const QString& word : {u"trip"_s, u"flight"_s, u"travel"_s, u"vacation"_s, u"holiday"_s})
        if (lower.contains(word))
            return u"airplane"_s;
    if (lower.contains(u"birthday"_s))
        return u"gift"_s;
    return u"calendar"_s;
}

QString DayAgenda::allDayRange(const model::ODEvent& event, core::Date day, const core::Calendar& calendar) {
    const core::Date first = calendar.startOfDay(event.start);
    // An all-day event ends at the following midnight (or the second before
    // it): that instant belongs to the day before.
    const core::Date lastInstant = event.end > event.start ? event.end - 1.0 : event.start;
    // Worked example: a Friday-midnight start with a Monday-midnight end gives a last instant on
    // Sunday at 23:59:59, so last is Sunday and total is 3. An event whose end is not after its
    // start uses its start, giving 1.
    const core::Date last = calendar.startOfDay(lastInstant);
    const int total = calendar.daysBetween(first, last) + 1;
    // A span that fits in one calendar day reads "All day" on every day it is shown.
    if (total < 2)
        return u"All day"_s;
    // The position is counted from the span's first day, so shown on its second day the text reads
    // "day 2 of 3".
    const int index = calendar.daysBetween(first, calendar.startOfDay(day)) + 1;
    return PopoverFormat::weekdayDay(first) + u" \u2192 "_s + PopoverFormat::weekdayDay(last) + u" \u00B7 day "_s +
           QString::number(index) + u" of "_s + QString::number(total);
}

}  // namespace popover
