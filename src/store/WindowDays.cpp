#include "store/WindowDays.h"

#include <algorithm>
#include <cmath>

namespace store {

WindowDays::WindowDays(const std::vector<model::ODEvent>& events) {
    for (size_t i = 0; i < events.size(); ++i) {
        const model::ODEvent& event = events[i];
        if (std::isnan(event.start.secondsSince1970()) || std::isnan(event.end.secondsSince1970()) ||
            (i > 0 && event.start < events[i - 1].start)) {
            m_searchable = false;
            m_long.clear();
            return;
        }
        // An end at an infinite distance makes no number of the length: that counts as long too.
        if (!(event.end - event.start <= kShortestLong))
            m_long.push_back(i);
    }
}

WindowDays::From WindowDays::from(const std::vector<model::ODEvent>& events, core::Date at) const {
    if (!m_searchable)
        return {};
    // A short event under way at `at` started no longer before it than its length; a second more keeps the search
    // clear of rounding in that subtraction.
    const core::Date earliest = at - (kShortestLong + 1);
    const auto first = std::lower_bound(events.begin(), events.end(), earliest,
                                        [](const model::ODEvent& event, core::Date date) { return event.start < date; });
    From result;
    result.index = static_cast<size_t>(first - events.begin());
    for (const size_t position : m_long) {
        if (position >= result.index)
            break;
        result.longBefore.push_back(position);
    }
    return result;
}

std::vector<size_t> WindowDays::overlapping(const std::vector<model::ODEvent>& events, core::Date start,
                                            core::Date end) const {
    const auto overlaps = [&](const model::ODEvent& event) { return event.start < end && event.end > start; };
    std::vector<size_t> result;
    const From candidates = from(events, start);
    for (const size_t position : candidates.longBefore)
        if (overlaps(events[position]))
            result.push_back(position);
    // Past the span's end nothing starts before it: the list is ordered by start, unless it is read whole.
    for (size_t position = candidates.index; position < events.size(); ++position) {
        if (m_searchable && !(events[position].start < end))
            break;
        if (overlaps(events[position]))
            result.push_back(position);
    }
    return result;
}

std::vector<size_t> WindowDays::touching(const std::vector<model::ODEvent>& events, core::Date start,
                                         core::Date end) const {
    // An end before the start (a damaged item) still counts by its start.
    const auto touches = [&](const model::ODEvent& event) {
        return event.start <= end && (event.end >= start || event.start >= start);
    };
    std::vector<size_t> result;
    const From candidates = from(events, start);
    for (const size_t position : candidates.longBefore)
        if (touches(events[position]))
            result.push_back(position);
    for (size_t position = candidates.index; position < events.size(); ++position) {
        if (m_searchable && events[position].start > end)
            break;
        if (touches(events[position]))
            result.push_back(position);
    }
    return result;
}

}  // namespace store
