#include "alerts/AlarmDelivery.h"

#include "core/Calendar.h"
#include "core/Clock.h"
#include "core/DateFormat.h"
#include "platform/notifications/Notifications.h"
#include "platform/systemevents/SystemEvents.h"
#include "state/AppSettings.h"
#include "store/CalendarStore.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace alerts {

namespace {

using Kind = AlarmPlan::Due::Kind;

// The latest alarm of an item to show now, and the earliest still to come, of those not shown yet.
struct ItemAlarms {
    std::optional<core::Date> due;
    std::optional<core::Date> next;
};

ItemAlarms alarmsOf(const model::SparseList<core::Date>& moments, const AlarmLedger& ledger, quint64 key, core::Date now,
                    bool open) {
    ItemAlarms result;
    const std::optional<core::Date> shownUntil = ledger.shownUntil(key);
    for (const core::Date moment : moments) {
        if (!std::isfinite(moment.secondsSince1970()) || (shownUntil && ledger.isShown(key, moment)))
            continue;
        if (moment > now) {
            if (!result.next || moment < *result.next)
                result.next = moment;
        } else if ((open || now - moment <= AlarmDelivery::kOnTime) && (!result.due || moment > *result.due)) {
            result.due = moment;
        }
    }
    return result;
}

QString dayText(core::Date date) {
    return core::DateFormat::formatTemplate(date, u"EEEdMMM"_s);
}

QString timeText(core::Date date) {
    return core::DateFormat::formatStyles(date, core::DateFormat::Style::None, core::DateFormat::Style::Short);
}

}  // namespace

AlarmDelivery::AlarmDelivery(store::CalendarStore& store, platform::Notifications& notifications,
                             platform::SystemEvents* systemEvents, AlarmLedger& ledger, AlarmActions actions,
                             const app::AppSettings* settings, QObject* parent)
    : QObject(parent),
      m_store(store),
      m_notifications(notifications),
      m_systemEvents(systemEvents),
      m_ledger(ledger),
      m_actions(std::move(actions)),
      m_settings(settings) {
    connect(&m_timer, &core::ClockTimer::timeout, this, &AlarmDelivery::check);
}

AlarmDelivery::~AlarmDelivery() = default;

void AlarmDelivery::start() {
    if (!m_started) {
        m_started = true;
        // Items and their alarms go only when the store reads them anew: only then are notices looked over.
        connect(&m_store, &store::CalendarStore::eventsChanged, this, &AlarmDelivery::storeChanged);
        connect(&m_store, &store::CalendarStore::remindersChanged, this, &AlarmDelivery::storeChanged);
        // The timer counts no time asleep, and a wall clock set forward passes alarms by.
        if (m_systemEvents) {
            connect(m_systemEvents, &platform::SystemEvents::resumed, this, &AlarmDelivery::check);
            connect(m_systemEvents, &platform::SystemEvents::dayChanged, this, &AlarmDelivery::check);
        }
        connect(&m_notifications, &platform::Notifications::actionInvoked, this, &AlarmDelivery::onAction);
        connect(&m_notifications, &platform::Notifications::closed, this, &AlarmDelivery::onClosed);
        connect(&m_notifications, &platform::Notifications::taken, this, &AlarmDelivery::onTaken);
        connect(&m_notifications, &platform::Notifications::failed, this, &AlarmDelivery::onFailed);
        connect(&m_notifications, &platform::Notifications::serviceAppeared, this, &AlarmDelivery::check);
    }
    check();
}

std::optional<core::Date> AlarmDelivery::nextCheck() const {
    if (!m_timer.isActive())
        return std::nullopt;
    return m_timer.moment();
}

AlarmPlan AlarmDelivery::plan(const std::vector<model::ODEvent>& events,
                              const std::vector<model::ODReminder>& reminders, const AlarmLedger& ledger,
                              core::Date now) {
    AlarmPlan result;
    const auto take = [&](Kind kind, size_t index, quint64 key, const ItemAlarms& alarms) {
        if (alarms.due)
            result.due.push_back({kind, index, *alarms.due, key});
        if (alarms.next && (!result.next || *alarms.next < *result.next))
            result.next = alarms.next;
    };
    // An event whose alarms are all to come is looked at (its id hashed, the ledger asked) only while its earliest
    // alarm may be the next: of the tens of thousands of a loaded window, the few nearest now. Those few are kept as
    // they are met; only when every one of them is passed over (shown, declined) are all the others gathered.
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
        for (const core::Date moment : event.alarmMoments) {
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
        if (event.isDeclined())
            continue;
        const quint64 key = AlarmLedger::keyOf(event.id);
        take(Kind::event, i, key, alarmsOf(event.alarmMoments, ledger, key, now, event.end > now));
    }
    // The store lists open reminders only.
    for (size_t i = 0; i < reminders.size(); ++i) {
        const model::ODReminder& reminder = reminders[i];
        if (reminder.alarmMoments.empty())
            continue;
        const quint64 key = AlarmLedger::keyOf(reminder.id);
        take(Kind::reminder, i, key, alarmsOf(reminder.alarmMoments, ledger, key, now, true));
    }
    // Earliest first, until the next alarm found comes before the earliest of the rest: one that was shown, or whose
    // meeting was declined, lets the following one be the next.
    const auto takeEarliestFirst = [&](std::vector<ToCome>& toCome) {
        std::make_heap(toCome.begin(), toCome.end(), std::greater<>());
        while (!toCome.empty() && (!result.next || toCome.front().earliest < *result.next)) {
            const size_t index = toCome.front().index;
            std::pop_heap(toCome.begin(), toCome.end(), std::greater<>());
            toCome.pop_back();
            const model::ODEvent& event = events[index];
            if (event.isDeclined())
                continue;
            const quint64 key = AlarmLedger::keyOf(event.id);
            take(Kind::event, index, key, alarmsOf(event.alarmMoments, ledger, key, now, event.end > now));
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
                     [](const AlarmPlan::Due& a, const AlarmPlan::Due& b) { return a.moment > b.moment; });
    return result;
}

void AlarmDelivery::check() {
    if (!m_started)
        return;
    const core::Date now = core::Date::now();
    const AlarmPlan planned = plan(m_store.events(), m_store.reminders(), m_ledger, now);
    // An alarm whose notice the desktop has not answered yet is not asked for twice.
    QSet<quint64> waiting;
    for (const Target& target : std::as_const(m_targets))
        if (!target.taken)
            for (const Alarm& alarm : target.alarms)
                waiting.insert(alarm.item);
    std::vector<const AlarmPlan::Due*> due;
    for (const AlarmPlan::Due& item : planned.due) {
        if (!waiting.contains(item.key))
            due.push_back(&item);
        else
            m_lookAgain = true;
    }
    const size_t single = std::min(due.size(), static_cast<size_t>(kMostAtOnce));
    for (size_t i = 0; i < single; ++i) {
        const AlarmPlan::Due& item = *due[i];
        show(item.kind == Kind::event ? noticeFor(m_store.events()[item.index], now)
                                      : noticeFor(m_store.reminders()[item.index], now),
             targetFor(item, now));
    }
    if (due.size() > single) {
        Target more = targetFor(*due[single], now);
        more.more = true;
        for (size_t i = single + 1; i < due.size(); ++i)
            more.alarms.push_back({due[i]->key, due[i]->moment});
        const platform::Notice notice = noticeForMore(static_cast<int>(more.alarms.size()));
        show(notice, std::move(more));
    }
    if (planned.next)
        m_timer.startAt(*planned.next);
    else
        m_timer.stop();
}

AlarmDelivery::Target AlarmDelivery::targetFor(const AlarmPlan::Due& due, core::Date now) const {
    Target target;
    target.kind = due.kind;
    target.alarms.push_back({due.key, due.moment});
    const core::Calendar calendar = core::Calendar::current();
    if (due.kind == Kind::event) {
        const model::ODEvent& event = m_store.events()[due.index];
        target.day = std::max(calendar.startOfDay(event.start), calendar.startOfDay(now));
        if (event.meeting && event.meeting->isWebLink())
            target.link = event.meeting->url;
    } else {
        target.reminderID = m_store.reminders()[due.index].id;
        target.day = calendar.startOfDay(now);
    }
    return target;
}

void AlarmDelivery::show(const platform::Notice& notice, Target target) {
    platform::Notice sent = notice;
    if (m_settings && !m_settings->alertSound()) {
        sent.soundName.clear();
        sent.silent = true;
    }
    // An item shows one notice: its next alarm takes the place of the one before; so does a notice for more.
    const quint64 earlier = target.more ? m_moreNotice : m_noticeOfItem.value(target.alarms.front().item, 0);
    const quint64 replacing = m_targets.value(earlier).taken ? earlier : 0;
    if (replacing != 0)
        forget(replacing);
    const quint64 handle = m_notifications.show(sent, replacing);
    if (target.more)
        m_moreNotice = handle;
    else
        m_noticeOfItem.insert(target.alarms.front().item, handle);
    m_targets.insert(handle, std::move(target));
    // Notices the desktop never reports closed (it restarted, or drops them unsaid) are let go, the oldest first;
    // one not answered yet is kept, since its answer is what counts it shown.
    while (m_targets.size() > kMostFollowedNotices) {
        std::optional<quint64> oldest;
        for (auto it = m_targets.cbegin(); it != m_targets.cend(); ++it)
            if (it->taken && (!oldest || it.key() < *oldest))
                oldest = it.key();
        if (!oldest)
            break;
        forget(*oldest);
    }
}

void AlarmDelivery::storeChanged() {
    withdrawGone();
    check();
}

void AlarmDelivery::withdrawGone() {
    if (m_targets.isEmpty())
        return;
    QSet<quint64> followed;
    for (const Target& target : std::as_const(m_targets))
        if (!target.more)
            followed.insert(target.alarms.front().item);
    // The earliest alarm of each item followed: an item with none at or before its notice's moment lost the alarm
    // that made it (or moved later, where its alarm comes again).
    QHash<quint64, double> earliest;
    const auto note = [&](const QString& id, const model::SparseList<core::Date>& moments) {
        if (moments.empty())
            return;
        const quint64 key = AlarmLedger::keyOf(id);
        if (!followed.contains(key))
            return;
        double first = std::numeric_limits<double>::infinity();
        for (const core::Date moment : moments)
            if (std::isfinite(moment.secondsSince1970()))
                first = std::min(first, std::floor(moment.secondsSince1970()));
        earliest.insert(key, first);
    };
    for (const model::ODEvent& event : m_store.events())
        if (!event.isDeclined())
            note(event.id, event.alarmMoments);
    for (const model::ODReminder& reminder : m_store.reminders())
        note(reminder.id, reminder.alarmMoments);
    std::vector<quint64> gone;
    for (auto it = m_targets.cbegin(); it != m_targets.cend(); ++it) {
        if (it->more)
            continue;
        const auto first = earliest.constFind(it->alarms.front().item);
        if (first == earliest.cend() || *first > std::floor(it->alarms.front().moment.secondsSince1970()))
            gone.push_back(it.key());
    }
    for (const quint64 handle : gone) {
        m_notifications.withdraw(handle);
        forget(handle);
    }
}

void AlarmDelivery::saveLedger(core::Date now) {
    m_ledger.save([this, now, open = std::optional<QSet<quint64>>()](quint64 key) mutable {
        if (!open) {
            open.emplace();
            for (const model::ODEvent& event : m_store.events())
                if (!event.alarmMoments.empty() && event.end > now - kOnTime)
                    open->insert(AlarmLedger::keyOf(event.id));
            for (const model::ODReminder& reminder : m_store.reminders())
                if (!reminder.alarmMoments.empty())
                    open->insert(AlarmLedger::keyOf(reminder.id));
        }
        return open->contains(key);
    });
}

void AlarmDelivery::onTaken(quint64 handle) {
    const auto it = m_targets.find(handle);
    if (it == m_targets.end() || it->taken)
        return;
    it->taken = true;
    for (const Alarm& alarm : it->alarms)
        m_ledger.markShown(alarm.item, alarm.moment);
    saveLedger(core::Date::now());
    // An alarm that fell while its item's notice waited for the desktop comes now.
    if (std::exchange(m_lookAgain, false))
        check();
}

void AlarmDelivery::onFailed(quint64 handle) {
    if (!m_targets.contains(handle))
        return;
    forget(handle);
    const core::Date retry = core::Date::now() + kRetryAfter;
    if (!m_timer.isActive() || m_timer.moment() > retry)
        m_timer.startAt(retry);
}

void AlarmDelivery::forget(quint64 handle) {
    const auto it = m_targets.constFind(handle);
    if (it == m_targets.cend())
        return;
    if (!it->more && m_noticeOfItem.value(it->alarms.front().item) == handle)
        m_noticeOfItem.remove(it->alarms.front().item);
    if (m_moreNotice == handle)
        m_moreNotice = 0;
    m_targets.erase(it);
}

platform::Notice AlarmDelivery::noticeFor(const model::ODEvent& event, core::Date now) {
    const core::Calendar calendar = core::Calendar::current();
    QString when;
    if (event.isAllDay) {
        when = u"All day"_s;
    } else {
        const QString end = calendar.isDateInSameDay(event.start, event.end)
                                ? timeText(event.end)
                                : core::DateFormat::formatTemplate(event.end, u"EEEjmm"_s);
        when = timeText(event.start) + u" \u2013 "_s + end;
    }
    // Of another day than today (an alarm the day before), the day is said; of an event under way, not.
    if (event.start > now && !calendar.isDateInSameDay(event.start, now))
        when = dayText(event.start) + u" \u00B7 "_s + when;
    platform::Notice notice;
    notice.title = event.title;
    notice.body = when;
    if (event.location && !event.location->trimmed().isEmpty())
        notice.body += u"\n"_s + event.location->trimmed();
    if (event.meeting && event.meeting->isWebLink() && event.end > now)
        notice.actions.emplace_back(u"join"_s, u"Join"_s);
    notice.soundName = kSound;
    return notice;
}

platform::Notice AlarmDelivery::noticeFor(const model::ODReminder& reminder, core::Date now) {
    const core::Calendar calendar = core::Calendar::current();
    QString when;
    if (!reminder.due)
        when = QString();
    else if (!reminder.hasDueTime)
        when =
            calendar.isDateInSameDay(*reminder.due, now) ? u"Due today"_s : QString(u"Due "_s + dayText(*reminder.due));
    else if (calendar.isDateInSameDay(*reminder.due, now))
        when = u"Due "_s + timeText(*reminder.due);
    else
        when = u"Due "_s + dayText(*reminder.due) + u", "_s + timeText(*reminder.due);
    platform::Notice notice;
    notice.title = reminder.title;
    notice.body = when;
    notice.soundName = kSound;
    return notice;
}

platform::Notice AlarmDelivery::noticeForMore(int count) {
    platform::Notice notice;
    notice.title = count == 1 ? u"1 more alarm"_s : u"%1 more alarms"_s.arg(count);
    notice.soundName = kSound;
    return notice;
}

void AlarmDelivery::onAction(quint64 handle, const QString& key) {
    const auto it = m_targets.constFind(handle);
    if (it == m_targets.cend())
        return;
    const Target target = it.value();
    if (key == platform::Notifications::kDefaultAction) {
        if (target.kind == Kind::reminder) {
            if (m_actions.openReminder)
                m_actions.openReminder(target.reminderID);
        } else if (m_actions.openDay) {
            m_actions.openDay(target.day);
        }
    } else if (key == u"join"_s && target.link && m_actions.openLink) {
        m_actions.openLink(*target.link);
    }
}

void AlarmDelivery::onClosed(quint64 handle) {
    forget(handle);
}

}  // namespace alerts
