#pragma once

#include "core/Calendar.h"
#include "model/ODCalendar.h"
#include "model/ODEvent.h"
#include "model/ODReminder.h"

#include <functional>
#include <vector>

namespace store {

// The orders and the duplicate rule the store publishes its lists in. Every
// sort is stable.
namespace ordering {

// By source title, then title: plain code-point comparison after canonical
// normalisation, not a localized one.
void sortCalendars(std::vector<model::ODCalendar>& calendars);

// Editable first; all-day duplicates (same lower-cased title, same day) of a
// read-only calendar dropped; then by start, all-day before timed at one start.
std::vector<model::ODEvent> arrangeFetchedEvents(std::vector<model::ODEvent> events, const core::Calendar& calendar);

// Two arranged lists as one arranged list (where both hold events of one start and kind, the first's come first).
std::vector<model::ODEvent> mergeArranged(std::vector<model::ODEvent> first, std::vector<model::ODEvent> second);
// The same, copying the first list's events and leaving that list as it is.
std::vector<model::ODEvent> mergeArrangedCopying(const std::vector<model::ODEvent>& first,
                                                 std::vector<model::ODEvent> second);
// Takes the events `isGone` picks out of the arranged `list` and merges `added` (arranged) into what is left, as
// mergeArranged would, but in place: an event that stays where it was takes its old one's place, and a few others
// are put where they go, so that a change of one event among tens of thousands moves none of the rest. An event
// that takes its old one's place keeps it among the events of its start and kind.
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
