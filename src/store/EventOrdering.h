#pragma once

#include "core/Calendar.h"
#include "model/ODCalendar.h"
#include "model/ODEvent.h"
#include "model/ODReminder.h"

#include <QSet>
#include <QString>

#include <functional>
#include <vector>

namespace store {

// The orders and the duplicate rule the store publishes its lists in. Every
// sort is stable.
namespace ordering {

// By source title, then title: plain code-point comparison after canonical
// normalisation, not a localized one.
void sortCalendars(std::vector<model::ODCalendar>& calendars);

// The days on which the duplicate rule left a read-only all-day event out, each with the lower-cased title it
// left out: what a change of a few events must know of the events the list does not hold.
using LeftOut = QSet<QString>;

// Editable first; all-day duplicates (same lower-cased title, same day) of a
// read-only calendar dropped; then by start, all-day before timed at one start. The days and titles of those dropped
// are added to `leftOut` when given.
std::vector<model::ODEvent> arrangeFetchedEvents(std::vector<model::ODEvent> events, const core::Calendar& calendar,
                                                 LeftOut* leftOut = nullptr);

// What the duplicate rule makes of a change of a few events, worked out from the arranged `list` alone: the events
// `isChanged` picks in it give way to `added` (arranged, with what arranging them left out in `addedLeftOut`).
struct DuplicatesAfterChange {
    // The ids of the unchanged events of `list` that an added one hides now.
    QSet<QString> hidden;
    // False where the list cannot tell: an event left out before may show now, or which of two read-only copies
    // shows depends on the order the calendar database hands them over in. Only a read of the window tells then.
    bool settled = true;
};
// Takes out of `added` those it hides, and adds to `leftOut` the days and titles of every event left out now.
DuplicatesAfterChange applyDuplicateRule(const std::vector<model::ODEvent>& list,
                                         const std::function<bool(const model::ODEvent&)>& isChanged,
                                         std::vector<model::ODEvent>& added, const LeftOut& addedLeftOut,
                                         LeftOut& leftOut, const core::Calendar& calendar);

// Two arranged lists as one arranged list (where both hold events of one start and kind, the first's come first).
std::vector<model::ODEvent> mergeArranged(std::vector<model::ODEvent> first, std::vector<model::ODEvent> second);
// The same, copying the first list's events and leaving that list as it is.
std::vector<model::ODEvent> mergeArrangedCopying(const std::vector<model::ODEvent>& first,
                                                 std::vector<model::ODEvent> second);
// Takes the events `isGone` picks out of the arranged `list` and merges `added` (arranged) into what is left, as
// mergeArranged would, but in place: where each added event falls where the one taken out at its turn stood, it takes
// that one's place, keeping it among the events of its start and kind; otherwise a few are put where they go, so that
// a change of one event among tens of thousands moves none of the rest.
void replaceArranged(std::vector<model::ODEvent>& list, const std::function<bool(const model::ODEvent&)>& isGone,
                     std::vector<model::ODEvent> added);

// All-day first, then by start.
void sortDayEvents(std::vector<model::ODEvent>& events);
// The same order for the events at `positions` in `events`: the positions are sorted.
void sortDayPositions(const std::vector<model::ODEvent>& events, std::vector<size_t>& positions);

// By due date; no due date counts as the most distant future.
void sortReminders(std::vector<model::ODReminder>& reminders);

}  // namespace ordering
}  // namespace store
