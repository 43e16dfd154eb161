#include "alerts/AlarmPlan.h"

#include "alerts/AlarmLedger.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>

namespace alerts {

namespace {

using Kind = AlarmPlan::Due::Kind;

// The latest alarm of an item to show now, and the earliest still to come, of those not shown yet.
struct ItemAlarms {
    std::optional<core::Date> due;
    std::optional<core::Date> next;
};

ItemAlarms alarmsOf(const model::SparseList<model::AlarmMoment>& moments, const AlarmLedger& ledger, QStringView itemID,
                    core::Date now, bool open) {
    ItemAlarms result;
    const quint64 key = moments.front().item;
    // Dismissed elsewhere counts as shown here, and so does everything before it.
    std::optional<core::Date> shownUntil = ledger.shownUntil(key, {itemID, moments.front().series});
    for (const model::AlarmMoment& alarm : moments)
        if (alarm.acknowledged && std::isfinite(alarm.at.secondsSince1970()) && !(shownUntil && alarm.at < *shownUntil))
            shownUntil = alarm.at;
    for (const model::AlarmMoment& alarm : moments) {
        const core::Date moment = alarm.at;
        if (!std::isfinite(moment.secondsSince1970()) ||
            (shownUntil && std::floor(moment.secondsSince1970()) <= std::floor(shownUntil->secondsSince1970())))
            continue;
        if (moment > now) {
            if (!result.next || moment < *result.next)
                result.next = moment;
        } else if ((open || now - moment <= AlarmPlan::kOnTime) && (!result.due || moment > *result.due)) {
            result.due = moment;
        }
    }
    return result;
}

}  // namespace

AlarmPlan AlarmPlan::make(const std::vector<model::ODEvent>& events, const std::vector<model::ODReminder>& reminders,
                          const AlarmLedger& ledger, core::Date now) {
    AlarmPlan result;
    const auto take = [&](Kind kind, size_t index, const model::SparseList<model::AlarmMoment>& moments,
                          QStringView itemID, bool open) {
        const ItemAlarms alarms = alarmsOf(moments, ledger, itemID, now, open);
        if (alarms.due)
            result.due.push_back({kind, index, *alarms.due, moments.front().item});
        if (alarms.next && (!result.next || *alarms.next < *result.next))
            result.next = alarms.next;
    };
    // An event whose alarms are all to come is looked at (the ledger asked) only while its earliest alarm may be the
    // next: of the tens of thousands of a loaded window, the few nearest now. Those few are kept as they are met; only
    // when every one of them is passed over (shown, declined) are all the others gathered.
    struct ToCome {
        core::Date earliest;
        size_t index = 0;
        bool operator<(const ToCome& other) const { return earliest < other.earliest; }
        bool operator>(const ToCome& other) const { return earliest > other.earliest; }
    };
    constexpr size_t kNearestKept = 32;
    std::vector<ToCome> nearest;
    nearest.reserve(kNearestKept);
    bool passedSome = false;
    const auto earliestToCome = [&](const model::ODEvent& event, bool& mayBeDue) {
        const bool open = event.end > now;
        std::optional<core::Date> earliest;
        mayBeDue = false;
        for (const model::AlarmMoment& alarm : event.alarmMoments) {
            const core::Date moment = alarm.at;
            if (!std::isfinite(moment.secondsSince1970()))
                continue;
            if (moment > now)
                earliest = earliest ? std::min(*earliest, moment) : moment;
            else if (open || now - moment <= kOnTime)
                mayBeDue = true;
        }
        return earliest;
    };
    for (size_t i = 0; i < events.size(); ++i) {
        const model::ODEvent& event = events[i];
        if (event.alarmMoments.empty())
            continue;
        bool mayBeDue = false;
        const std::optional<core::Date> earliest = earliestToCome(event, mayBeDue);
        if (!mayBeDue) {
            if (!earliest)
                continue;
            // The kept ones form a heap with the latest on top, which a sooner one takes the place of.
            if (nearest.size() < kNearestKept) {
                nearest.push_back({*earliest, i});
                std::push_heap(nearest.begin(), nearest.end());
            } else {
                passedSome = true;
                if (*earliest < nearest.front().earliest) {
                    std::pop_heap(nearest.begin(), nearest.end());
                    nearest.back() = {*earliest, i};
                    std::push_heap(nearest.begin(), nearest.end());
                }
            }
            continue;
        }
        if (!event.isDeclined())
            take(Kind::event, i, event.alarmMoments, event.id, event.end > now);
    }
    // The store lists open reminders only.
    for (size_t i = 0; i < reminders.size(); ++i)
        if (!reminders[i].alarmMoments.empty())
            take(Kind::reminder, i, reminders[i].alarmMoments, reminders[i].id, true);
    // Earliest first, until the next alarm found comes before the earliest of the rest: one that was shown, or whose
    // meeting was declined, lets the following one be the next.
    const auto takeEarliestFirst = [&](std::vector<ToCome>& toCome) {
        std::make_heap(toCome.begin(), toCome.end(), std::greater<>());
        while (!toCome.empty() && (!result.next || toCome.front().earliest < *result.next)) {
            const size_t index = toCome.front().index;
            std::pop_heap(toCome.begin(), toCome.end(), std::greater<>());
            toCome.pop_back();
            const model::ODEvent& event = events[index];
            if (!event.isDeclined())
                take(Kind::event, index, event.alarmMoments, event.id, event.end > now);
        }
    };
    // Every event passed over has its earliest alarm no sooner than the latest kept.
    const core::Date latestKept =
        nearest.empty() ? core::Date() : std::max_element(nearest.begin(), nearest.end())->earliest;
    takeEarliestFirst(nearest);
    if (passedSome && (!result.next || latestKept < *result.next)) {
        std::vector<ToCome> rest;
        for (size_t i = 0; i < events.size(); ++i) {
            bool mayBeDue = false;
            const std::optional<core::Date> earliest = earliestToCome(events[i], mayBeDue);
            if (earliest && !mayBeDue && !(*earliest < latestKept))
                rest.push_back({*earliest, i});
        }
        takeEarliestFirst(rest);
    }
    std::stable_sort(result.due.begin(), result.due.end(),
                     [](const Due& a, const Due& b) { return a.moment > b.moment; });
    QSet<quint64> items;
    std::erase_if(result.due, [&](const Due& due) {
        const qsizetype before = items.size();
        items.insert(due.key);
        return items.size() == before;
    });
    return result;
}

}  // namespace alerts
