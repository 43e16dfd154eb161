#pragma once

#include "alerts/AlarmLedger.h"
#include "alerts/AlarmPlan.h"
#include "core/ClockTimer.h"
#include "core/Date.h"
#include "model/EditSpan.h"
#include "model/ODEvent.h"
#include "model/ODReminder.h"
#include "platform/notifications/Notifications.h"
#include "store/EditReplacements.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

namespace app {
class AppSettings;
}
namespace platform {
class SystemEvents;
}  // namespace platform
namespace store {
class CalendarStore;
}

namespace alerts {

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
// restarts too, through the ledger), at its moment (AlarmPlan says which): one timer waits for the next alarm. An
// alarm of a declined meeting, of a completed reminder, or meant for another program is never shown.
//
// An alarm counts as shown once the desktop has taken its notice, however late its answer comes: while it cannot be
// shown (no notification service, one that refuses or never answers) it stays due, and is tried again when a service
// comes, at each look, and kRetryAfter after a failure. Of more than kMostAtOnce alarms due together the latest show,
// and one notice more stands for the others, counted shown once it was taken; until the user dismisses it, it stands
// for those of later batches too.
//
// An item keeps its one notice, which its next alarm replaces, wherever it moves: it is followed by its key, which a
// move to another calendar or a sync's rewrite of its file leaves alone, and which an edit of this app that gives it
// another (a series split off, or moved in time from its first occurrence on) carries over, for every occurrence the
// edit changed; the undo of that edit, or another program putting the series back, carries it back. A notice whose
// text no longer says what its item does is put right in place, without a sound. The notice of an item whose alarm
// went is taken away, and so is that of an item deleted or completed here; one missing from the calendars read only
// once it has stayed away kSettling (a sync deletes a file and fetches it again). Such a notice comes back, silently,
// when its item and alarm do while its event lasts. With the alert sound set to none, notices come silent.
class AlarmDelivery : public QObject {
    Q_OBJECT

public:
    static constexpr int kMostAtOnce = 5;
    static constexpr int kMostFollowedNotices = 64;
    // How many of the keys edits here gave occurrences are remembered, for an undo to carry back.
    static constexpr int kMostCarried = 4096;
    // How soon an alarm whose notice failed is tried again, in seconds, besides whenever a service comes.
    static constexpr double kRetryAfter = 60;
    // How long an item may be missing from the calendars read before its notice is taken away, in seconds: far
    // longer than a sync takes to delete a file and write it again.
    static constexpr double kSettling = 15;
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

private:
    using Kind = AlarmPlan::Due::Kind;
    struct Alarm {
        quint64 item = 0;
        core::Date moment;
    };
    // What a notice opens: the day of its event, or its reminder; and a meeting's link.
    struct Opens {
        Kind kind = Kind::event;
        core::Date day;
        QString reminderID;
        std::optional<QUrl> link;
    };
    // A notice asked for or on screen. One item's (one alarm), or the one for more (the alarms it rolled up and not
    // counted shown yet, how many it stands for, and the titles of the newest few), which counts them shown once
    // taken.
    struct Target {
        Opens opens;
        std::vector<Alarm> alarms;
        QStringList titles;
        platform::Notice notice;
        // An item's: its id in this app when last read, and since when it has been missing from the calendars read.
        QString itemID;
        std::optional<core::Date> missingSince;
        // How many alarms it stands for.
        int count = 1;
        bool more = false;
        bool taken = false;
        // The desktop did not answer in time; it may still.
        bool unanswered = false;
    };
    // An item with alarms as the store lists it now.
    struct Listed {
        Kind kind = Kind::event;
        size_t index = 0;
    };

    void check();
    Opens opensFor(Kind kind, size_t index, core::Date now) const;
    platform::Notice noticeOf(Kind kind, size_t index, core::Date now) const;
    // Asks the desktop for the notice, in place of `replacing` (0: none); `sounding`: with the alarm's sound.
    void show(platform::Notice notice, Target target, quint64 replacing, bool sounding);
    void showMore(const std::vector<const AlarmPlan::Due*>& rest, core::Date now);
    void letGoOfOldest();
    void storeChanged();
    QHash<quint64, Listed> listedOf(const QSet<quint64>& keys) const;
    // Whether the item of the notice is listed still, with none of its alarms left (its key goes with them).
    bool listedWithoutAlarms(const Target& target) const;
    // `listed`: where listedOf() found the keys followed, of notices, of notices taken away and of what edits carried.
    void followItems(core::Date now, const QHash<quint64, Listed>& listed);
    void bringBackGone(core::Date now, const QHash<quint64, Listed>& listed);
    void withdrawMissing();
    void withdraw(quint64 handle);
    void carryOverFormerLines();
    void saveLedger(core::Date now);
    void onTaken(quint64 handle);
    void onFailed(quint64 handle);
    void onUnanswered(quint64 handle);
    void onAction(quint64 handle, const QString& key);
    void onClosed(quint64 handle);
    void onEventsReplaced(const std::vector<store::ReplacedEvent>& replaced);
    // Moves what follows the item `from` (its ledger line, its notice, the moment of its notice taken away) to `to`,
    // whose id in this app is `itemID`; true when the ledger changed.
    bool carry(quint64 from, AlarmLedger::Former former, quint64 to, const QString& itemID);
    // What an edit carried over goes back to the occurrences it came from, once those are listed again and the ones it
    // went to are not.
    void carryBack(const QHash<quint64, Listed>& listed);
    void onEventDeleted(const model::ODEvent& event, model::EditSpan span);
    void onReminderCompleted(const model::ODReminder& reminder);
    void forget(quint64 handle);

    store::CalendarStore& m_store;
    platform::Notifications& m_notifications;
    platform::SystemEvents* m_systemEvents;
    AlarmLedger& m_ledger;
    AlarmActions m_actions;
    const app::AppSettings* m_settings;
    core::ClockTimer m_timer;
    core::ClockTimer m_settling;
    bool m_started = false;
    // Whether the ledger's lines of its first version were carried over to the events listed, and the reminders.
    bool m_formerEventLinesCarried = false;
    bool m_formerReminderLinesCarried = false;
    // The notices asked for and on screen, and each item's notice, which its next alarm replaces.
    QHash<quint64, Target> m_targets;
    QHash<quint64, quint64> m_noticeOfItem;
    // The moments of the alarms whose notices were taken away when their items or alarms went, by item: those come
    // back if they do.
    QHash<quint64, core::Date> m_gone;
    // Whether an alarm was passed over while its item's notice waited for the desktop's answer.
    bool m_lookAgain = false;
    // The notice for more, which stands for every alarm it rolled up until the user dismisses it.
    quint64 m_moreNotice = 0;
    // The keys edits here carried items over to, each with the key it came from, oldest first.
    std::vector<std::pair<quint64, quint64>> m_carried;
};

}  // namespace alerts
