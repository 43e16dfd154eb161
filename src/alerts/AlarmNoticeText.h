#pragma once

#include "core/Date.h"
#include "model/ODEvent.h"
#include "model/ODReminder.h"
#include "platform/notifications/Notifications.h"

#include <QStringList>

namespace alerts {

// What the notice of an alarm says: of an event (its time, or "All day", the day when it is another, its place, and
// Join while a meeting with a link lasts), of a reminder (when it is due), and of the alarms rolled up into one
// ("3 more alarms", naming the first few). Without a sound: the delivery decides that.
struct AlarmNoticeText {
    // How many of the titles of the alarms rolled up the notice for them names.
    static constexpr int kTitlesNamed = 3;

    static platform::Notice of(const model::ODEvent& event, core::Date now);
    static platform::Notice of(const model::ODReminder& reminder, core::Date now);
    // Of `count` alarms: `titles`, of the first of them (the newest first), at least kTitlesNamed + 1 where there are.
    static platform::Notice ofMore(int count, const QStringList& titles);
};

}  // namespace alerts
