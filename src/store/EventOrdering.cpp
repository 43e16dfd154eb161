#include "store/EventOrdering.h"

#include <QSet>

#include <algorithm>
#include <iterator>

namespace store::ordering {
namespace {

int compareCodePoints(const QString& a, const QString& b) {
    const QList<uint> x = a.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> y = b.normalized(QString::NormalizationForm_C).toUcs4();
    if (std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end()))
        return -1;
    return x == y ? 0 : 1;
}

QString duplicateKey(const model::ODEvent& event, const core::Calendar& calendar) {
    // Full precision so that different days never share a key.
    return event.title.toLower() + QLatin1Char('|') +
           QString::number(calendar.startOfDay(event.start).secondsSince1970(), 'g', 17);
}

bool startsEarlier(const model::ODEvent& a, const model::ODEvent& b) {
    if (a.start != b.start)
        return a.start < b.start;
    return a.isAllDay && !b.isAllDay;
}

// The arranged order: by start, all-day first, editable first.
bool arrangedBefore(const model::ODEvent& a, const model::ODEvent& b) {
    if (startsEarlier(a, b) || startsEarlier(b, a))
        return startsEarlier(a, b);
    return a.canEdit && !b.canEdit;
}

}  // namespace

void sortCalendars(std::vector<model::ODCalendar>& calendars) {
    std::stable_sort(calendars.begin(), calendars.end(), [](const model::ODCalendar& a, const model::ODCalendar& b) {
        const int source = compareCodePoints(a.sourceTitle, b.sourceTitle);
        return source != 0 ? source < 0 : compareCodePoints(a.title, b.title) < 0;
    });
}

std::vector<model::ODEvent> arrangeFetchedEvents(std::vector<model::ODEvent> events, const core::Calendar& calendar,
                                                 LeftOut* leftOut) {
    // Arranged where they lie: a window's tens of thousands of events are megabytes, and a second list of them, or a
    // sort's buffer, is freed among what is kept. An editable event keeps its day's duplicates out whatever their
    // order, so those days are known first; of the read-only duplicates, the first comes.
    QSet<QString> seen;
    for (const model::ODEvent& event : events)
        if (event.isAllDay && event.canEdit)
            seen.insert(duplicateKey(event, calendar));
    std::erase_if(events, [&](const model::ODEvent& event) {
        if (!event.isAllDay || event.canEdit)
            return false;
        const QString key = duplicateKey(event, calendar);
        if (!seen.contains(key)) {
            seen.insert(key);
            return false;
        }
        if (leftOut)
            leftOut->insert(key);
        return true;
    });
    // A calendar database hands its events over in order of start, nearly always arranged already.
    if (!std::is_sorted(events.begin(), events.end(), arrangedBefore))
        std::stable_sort(events.begin(), events.end(), arrangedBefore);
    return events;
}

DuplicatesAfterChange applyDuplicateRule(const std::vector<model::ODEvent>& list,
                                         const std::function<bool(const model::ODEvent&)>& isChanged,
                                         std::vector<model::ODEvent>& added, const LeftOut& addedLeftOut,
                                         LeftOut& leftOut, const core::Calendar& calendar) {
    DuplicatesAfterChange result;
    // Only the days and titles of the all-day events that changed can show or hide another.
    QSet<QString> touched = addedLeftOut;
    QSet<QString> titles;
    const auto touch = [&](const model::ODEvent& e) {
        touched.insert(duplicateKey(e, calendar));
        titles.insert(e.title.toLower());
    };
    for (const model::ODEvent& e : added)
        if (e.isAllDay)
            touch(e);
    for (const model::ODEvent& e : list)
        if (e.isAllDay && isChanged(e))
            touch(e);
    // Most changes touch no all-day event: the window's thousands of them are not gathered for nothing.
    if (touched.isEmpty())
        return result;
    // What was left out on those days may show now that its copy changed: the list does not hold it.
    result.settled = !touched.intersects(leftOut);
    leftOut.unite(addedLeftOut);
    // The all-day events of a window are thousands: a title is compared before the day is worked out.
    std::vector<const model::ODEvent*> neighbours;
    for (const model::ODEvent& e : list)
        if (e.isAllDay && titles.contains(e.title.toLower()) && !isChanged(e) &&
            touched.contains(duplicateKey(e, calendar)))
            neighbours.push_back(&e);
    QSet<QString> editable;
    for (const model::ODEvent* e : neighbours)
        if (e->canEdit)
            editable.insert(duplicateKey(*e, calendar));
    for (const model::ODEvent& e : added)
        if (e.isAllDay && e.canEdit)
            editable.insert(duplicateKey(e, calendar));
    QSet<QString> shown;
    for (const model::ODEvent* e : neighbours) {
        if (e->canEdit)
            continue;
        const QString key = duplicateKey(*e, calendar);
        if (editable.contains(key) || shown.contains(key)) {
            result.hidden.insert(e->id);
            leftOut.insert(key);
            result.settled = result.settled && editable.contains(key);
        } else {
            shown.insert(key);
        }
    }
    std::erase_if(added, [&](const model::ODEvent& e) {
        if (!e.isAllDay || e.canEdit)
            return false;
        const QString key = duplicateKey(e, calendar);
        if (!editable.contains(key) && !shown.contains(key)) {
            shown.insert(key);
            return false;
        }
        // Beside a read-only copy that was shown, which of the two stays is the calendar database's order: the one
        // shown stays until a read of the window tells.
        result.settled = result.settled && editable.contains(key);
        leftOut.insert(key);
        return true;
    });
    return result;
}

namespace {

// The events from `begin` to `end`, copied or moved as their iterators give them, merged with `second`.
template <class Iterator>
std::vector<model::ODEvent> mergedWith(Iterator begin, Iterator end, std::size_t size,
                                       std::vector<model::ODEvent> second) {
    std::vector<model::ODEvent> merged;
    merged.reserve(size + second.size());
    std::merge(begin, end, std::make_move_iterator(second.begin()), std::make_move_iterator(second.end()),
               std::back_inserter(merged), arrangedBefore);
    return merged;
}

}  // namespace

std::vector<model::ODEvent> mergeArranged(std::vector<model::ODEvent> first, std::vector<model::ODEvent> second) {
    return mergedWith(std::make_move_iterator(first.begin()), std::make_move_iterator(first.end()), first.size(),
                      std::move(second));
}

std::vector<model::ODEvent> mergeArrangedCopying(const std::vector<model::ODEvent>& first,
                                                 std::vector<model::ODEvent> second) {
    return mergedWith(first.begin(), first.end(), first.size(), std::move(second));
}

void replaceArranged(std::vector<model::ODEvent>& list, const std::function<bool(const model::ODEvent&)>& isGone,
                     std::vector<model::ODEvent> added) {
    std::vector<size_t> gone;
    for (size_t i = 0; i < list.size(); ++i)
        if (isGone(list[i]))
            gone.push_back(i);
    // Not only the same event: the occurrences a series split off from one day on take the places of those they
    // replace, each at its start.
    const auto samePlace = [](const model::ODEvent& a, const model::ODEvent& b) {
        return !arrangedBefore(a, b) && !arrangedBefore(b, a);
    };
    if (gone.size() == added.size() &&
        std::equal(gone.begin(), gone.end(), added.begin(), [&](size_t at, const model::ODEvent& e) {
            return samePlace(list[at], e);
        })) {
        for (size_t i = 0; i < gone.size(); ++i)
            list[gone[i]] = std::move(added[i]);
        return;
    }
    // Each one put in its place moves the events after it: beyond a few, one pass over all of them costs less.
    constexpr size_t kMostPutInPlace = 8;
    if (added.size() > kMostPutInPlace) {
        std::erase_if(list, isGone);
        list = mergeArranged(std::move(list), std::move(added));
        return;
    }
    if (!gone.empty()) {
        const auto kept = std::remove_if(list.begin() + static_cast<std::ptrdiff_t>(gone.front()), list.end(), isGone);
        list.erase(kept, list.end());
    }
    for (model::ODEvent& event : added)
        list.insert(std::upper_bound(list.begin(), list.end(), event, arrangedBefore), std::move(event));
}

namespace {

bool dayOrderBefore(const model::ODEvent& a, const model::ODEvent& b) {
    if (a.isAllDay != b.isAllDay)
        return a.isAllDay;
    return a.start < b.start;
}

}  // namespace

void sortDayEvents(std::vector<model::ODEvent>& events) {
    std::stable_sort(events.begin(), events.end(), dayOrderBefore);
}

void sortDayPositions(const std::vector<model::ODEvent>& events, std::vector<size_t>& positions) {
    std::stable_sort(positions.begin(), positions.end(),
                     [&](size_t a, size_t b) { return dayOrderBefore(events[a], events[b]); });
}

void sortReminders(std::vector<model::ODReminder>& reminders) {
    std::stable_sort(reminders.begin(), reminders.end(), [](const model::ODReminder& a, const model::ODReminder& b) {
        return a.due.value_or(core::Date::distantFuture()) < b.due.value_or(core::Date::distantFuture());
    });
}

}  // namespace store::ordering
