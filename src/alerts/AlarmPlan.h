#pragma once

#include "core/Date.h"
#include "model/ODEvent.h"
#include "model/ODReminder.h"

#include <optional>
#include <vector>

namespace alerts {

class AlarmLedger;

// What the alarms of the loaded items ask for at a moment: those to show now and when to look next. An alarm shows
// while its event has not ended (a reminder: while it is open), or when it is looked at within kOnTime of its moment;
// one the ledger holds shown, or that another program says was dismissed at or after it, counts as shown, and so does
// every earlier alarm of its item.
struct AlarmPlan {
    // An alarm looked at this soon after its moment came on time: it shows even when its event has just ended (an
    // alarm set after the end).
    static constexpr double kOnTime = 60;

    struct Due {
        enum class Kind { event, reminder };
        Kind kind = Kind::event;
        size_t index = 0;  // into the events or the reminders
        core::Date moment;
        quint64 key = 0;  // the item's key in the ledger
    };
    // Latest first, one per item (an item listed twice, an invitation filed into two calendars, is one): the latest of
    // its alarms not shown yet.
    std::vector<Due> due;
    // The earliest alarm still to come that was not shown.
    std::optional<core::Date> next;

    static AlarmPlan make(const std::vector<model::ODEvent>& events, const std::vector<model::ODReminder>& reminders,
                          const AlarmLedger& ledger, core::Date now);
};

}  // namespace alerts
