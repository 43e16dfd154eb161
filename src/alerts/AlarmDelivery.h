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

namespace app {
class AppSettings;
}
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
    // Opens the popover where that reminder shows.
    std::function<void(const QString& reminderID)> openReminder;
    // Opens a meeting's link, as the meeting card's Join does.
    std::function<void(const QUrl& link)> openLink;
};

// Shows the alarms of the events and reminders the store has loaded as the desktop's notices, each once (across
// restarts too, through the ledger), at its moment: one timer waits for the next alarm. An alarm of a declined
// meeting, of a completed reminder, or meant for another program is never shown; one whose item moved follows it,
// and one whose item or alarm went before its moment goes with it. Alarms that fell while the app was not running
// or the machine slept are shown when the app starts or wakes, while their event has not ended (a reminder: while
// it is open); older ones never. An alarm counts as shown once the desktop has taken its notice: while it cannot
// be shown (no notification service, one that refuses or does not answer) it stays due, and is tried again when a
// service comes, at each look, and kRetryAfter after a failure. Of more than kMostAtOnce alarms due together the
// latest show, and one more notice says how many others are due; they count as shown once that one was taken. The
// notice of an item whose alarm or item went is taken away. With the alert sound set to none, notices come silent.
class AlarmDelivery : public QObject {
    Q_OBJECT

public:
    static constexpr int kMostAtOnce = 5;
    // An alarm looked at this soon after its moment came on time: it shows even when its event has just ended
    // (an alarm set after the end).
    static constexpr double kOnTime = 60;
    static constexpr int kMostFollowedNotices = 64;
    // How soon an alarm whose notice failed is tried again, in seconds, besides whenever a service comes.
    static constexpr double kRetryAfter = 60;
    // The sound theme's sound that comes with a notice.
    static inline const QString kSound = QStringLiteral("alarm-clock-elapsed");

    // Everything given must outlive the delivery. Does nothing until start().
    // Without settings, notices come with their sound.
    AlarmDelivery(store::CalendarStore& store, platform::Notifications& notifications,
                  platform::SystemEvents* systemEvents, AlarmLedger& ledger, AlarmActions actions,
                  const app::AppSettings* settings = nullptr, QObject* parent = nullptr);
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
    // The notice that stands for alarms due beyond the ones shown: "3 more alarms".
    static platform::Notice noticeForMore(int count);

private:
    struct Alarm {
        quint64 item = 0;
        core::Date moment;
    };
    // A notice asked for or on screen: the alarms it counts as shown once taken (one, or the many of a notice
    // for more), and what a click on it opens (the first of them).
    struct Target {
        AlarmPlan::Due::Kind kind = AlarmPlan::Due::Kind::event;
        core::Date day;
        QString reminderID;
        std::optional<QUrl> link;
        std::vector<Alarm> alarms;
        bool more = false;
        bool taken = false;
    };

    void check();
    Target targetFor(const AlarmPlan::Due& due, core::Date now) const;
    void show(const platform::Notice& notice, Target target);
    void storeChanged();
    void withdrawGone();
    void saveLedger(core::Date now);
    void onTaken(quint64 handle);
    void onFailed(quint64 handle);
    void onAction(quint64 handle, const QString& key);
    void onClosed(quint64 handle);
    void forget(quint64 handle);

    store::CalendarStore& m_store;
    platform::Notifications& m_notifications;
    platform::SystemEvents* m_systemEvents;
    AlarmLedger& m_ledger;
    AlarmActions m_actions;
    const app::AppSettings* m_settings;
    core::ClockTimer m_timer;
    bool m_started = false;
    // The notices asked for and on screen, and each item's notice, which its next alarm replaces.
    QHash<quint64, Target> m_targets;
    QHash<quint64, quint64> m_noticeOfItem;
    // Whether an alarm was passed over while its item's notice waited for the desktop's answer.
    bool m_lookAgain = false;
    // The notice for more, which the next one replaces.
    quint64 m_moreNotice = 0;
};

}  // namespace alerts
