#pragma once

#include "alerts/AlarmLedger.h"
#include "core/ClockTimer.h"
#include "core/Date.h"
#include "model/ODEvent.h"
#include "model/ODReminder.h"

#include <QHash>
#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

namespace platform {
struct Notice;
class Notifications;
class SystemEvents;
}  // namespace platform
namespace store {
class CalendarStore;
}

namespace alerts {

// What the alarms of the loaded items ask for at a moment: those to show now and when to look next.
struct AlarmPlan {
    struct Due {
        enum class Kind { event, reminder };
        Kind kind = Kind::event;
        size_t index = 0;  // into the events or the reminders
        core::Date moment;
        quint64 key = 0;  // the item's key in the ledger
    };
    // Latest first, one per item: the latest of its alarms not shown yet.
    std::vector<Due> due;
    // The earliest alarm still to come that was not shown.
    std::optional<core::Date> next;
};

// What a click on a notice does.
struct AlarmActions {
    // Opens the popover on that day.
    std::function<void(core::Date day)> openDay;
    // Opens the popover where the reminders are.
    std::function<void()> openReminders;
    // Opens a meeting's link, as the meeting card's Join does.
    std::function<void(const QUrl& link)> openLink;
};

// Shows the alarms of the events and reminders the store has loaded as the desktop's notices, each once (across
// restarts too, through the ledger), at its moment: one timer waits for the next alarm. An alarm of a declined
// meeting, of a completed reminder, or meant for another program is never shown; one whose item moved follows it,
// and one whose item or alarm went before its moment goes with it. Alarms that fell while the app was not running
// or the machine slept are shown when the app starts or wakes, while their event has not ended (a reminder: while
// it is open); older ones never. No more than kMostAtOnce notices come at once: of more alarms due together, the
// latest show and the rest count as shown.
class AlarmDelivery : public QObject {
    Q_OBJECT

public:
    static constexpr int kMostAtOnce = 5;
    // An alarm looked at this soon after its moment came on time: it shows even when its event has just ended
    // (an alarm set after the end).
    static constexpr double kOnTime = 60;
    static constexpr int kMostFollowedNotices = 64;
    // The sound theme's sound that comes with a notice.
    static inline const QString kSound = QStringLiteral("alarm-clock-elapsed");

    // Everything given must outlive the delivery. Does nothing until start().
    AlarmDelivery(store::CalendarStore& store, platform::Notifications& notifications,
                  platform::SystemEvents* systemEvents, AlarmLedger& ledger, AlarmActions actions,
                  QObject* parent = nullptr);
    ~AlarmDelivery() override;

    // Shows what is due now, and waits for the next alarm.
    void start();
    // When the timer looks next; nullopt while no alarm is to come.
    std::optional<core::Date> nextCheck() const;

    static AlarmPlan plan(const std::vector<model::ODEvent>& events, const std::vector<model::ODReminder>& reminders,
                          const AlarmLedger& ledger, core::Date now);
    // The notice of an event's alarm, and of a reminder's.
    static platform::Notice noticeFor(const model::ODEvent& event, core::Date now);
    static platform::Notice noticeFor(const model::ODReminder& reminder, core::Date now);

private:
    struct Target {
        AlarmPlan::Due::Kind kind = AlarmPlan::Due::Kind::event;
        core::Date day;
        std::optional<QUrl> link;
        quint64 item = 0;
    };

    void check();
    void show(const AlarmPlan::Due& due, core::Date now);
    void onAction(quint64 handle, const QString& key);
    void onClosed(quint64 handle);

    store::CalendarStore& m_store;
    platform::Notifications& m_notifications;
    platform::SystemEvents* m_systemEvents;
    AlarmLedger& m_ledger;
    AlarmActions m_actions;
    core::ClockTimer m_timer;
    bool m_started = false;
    // The notices on screen: what each opens, and each item's notice, which its next alarm replaces.
    QHash<quint64, Target> m_targets;
    QHash<quint64, quint64> m_noticeOfItem;
};

}  // namespace alerts
