#pragma once

#include "core/Date.h"
#include "model/ODEvent.h"

#include <cstddef>
#include <vector>

namespace store {

// Finds the events of a span of time in the loaded window without reading all of it. The window is arranged by start,
// so an event no longer than a couple of days that reaches into a span starts at most that long before it: a search
// finds where those begin, and the few longer events (trips, terms, week-long all-day events) are kept apart and
// looked at for every span. With tens of thousands of events in the window, each day the agenda, quick add or a key
// asks for then reads the hundreds of events near it instead of all of them.
class WindowDays {
public:
    // Made over `events` as they are; made anew whenever they change.
    explicit WindowDays(const std::vector<model::ODEvent>& events);

    // The positions in `events` (the list this was made over) of the events overlapping [start, end) as a day's
    // lookup has always counted them (start before the span's end, end after its start), in the list's order.
    std::vector<size_t> overlapping(const std::vector<model::ODEvent>& events, core::Date start, core::Date end) const;

    // Where to look for the events under way at `at` or starting after it: the long events in `longBefore`, then
    // every event from `index` on, in the list's order. No event before `index` but those can be under way then.
    struct From {
        std::vector<size_t> longBefore;
        size_t index = 0;
    };
    From from(const std::vector<model::ODEvent>& events, core::Date at) const;
    // The positions of the events that touch [start, end], its ends counted in (starting at or before `end`, ending at
    // or after `start`, or starting in it), in the list's order: a superset of what any test of overlap or of a start
    // in that span takes, zero-length events at either end among them, which the caller narrows to what it asks.
    std::vector<size_t> touching(const std::vector<model::ODEvent>& events, core::Date start, core::Date end) const;

private:
    // Longer than this counts as a long event: a day's all-day event is 23 to 25 hours long.
    static constexpr double kShortestLong = 2 * 86400.0;

    std::vector<size_t> m_long;
    // A list not ordered by start (or with a start or end that is no number) is read whole, as before.
    bool m_searchable = true;
};

}  // namespace store
