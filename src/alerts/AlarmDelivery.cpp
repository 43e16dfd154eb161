/*
 * Turns the alarms of the store's events and reminders into desktop notices and keeps those
 * notices in step with the store. check builds an AlarmPlan from the store and the ledger, shows
 * up to kMostAtOnce due alarms as notices of their own, rolls the rest into one notice for more,
 * and then sets the timer for the next alarm. Each shown notice is a Target kept under the handle
 * the notifications service returns. m_noticeOfItem maps an item's alarm key to that handle,
 * m_gone remembers withdrawn notices the desktop had taken, and m_carried pairs the new and former
 * keys of edited occurrences. An alarm is marked shown in the ledger only when the desktop reports
 * its notice taken, and nothing is checked until start has run.
 */
#include "alerts/AlarmDelivery.h"

#include "alerts/AlarmNoticeText.h"
#include "core/Calendar.h"
#include "core/Clock.h"
#include "platform/systemevents/SystemEvents.h"
#include "state/AppSettings.h"
#include "store/CalendarStore.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace alerts {

namespace {

// The moment of an item's earliest alarm, in whole seconds; infinity without one.
double earliestOf(const model::SparseList<model::AlarmMoment>& moments) {
    // Starts at infinity, so an item with no finite alarm compares later than any notice's moment
    // and counts as having lost its alarm. Flooring makes an alarm at 1000.7 s match a notice made
    // at 1000.2 s, since both become 1000.
    double first = std::numeric_limits<double>::infinity();
    for (const model::AlarmMoment& alarm : moments)
        if (std::isfinite(alarm.at.secondsSince1970()))
            first = std::min(first, std::floor(alarm.at.secondsSince1970()));
    return first;
}

// Compares only what the user reads and can press. Sound and silence are left out, so a change in
// them alone never shows a notice again.
bool saysTheSame(const platform::Notice& a, const platform::Notice& b) {
    return a.title == b.title && a.body == b.body && a.actions == b.actions;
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
    // Both timers are connected here, but check does nothing until start has set m_started.
    connect(&m_timer, &core::ClockTimer::timeout, this, &AlarmDelivery::check);
    connect(&m_settling, &core::ClockTimer::timeout, this, &AlarmDelivery::withdrawMissing);
}

AlarmDelivery::~AlarmDelivery() = default;

void AlarmDelivery::start() {
    // The connections are made once. A later start only carries over former lines and checks
    // again.
    if (!m_started) {
        m_started = true;
        // Items and their alarms go only when the store reads them anew: only then are notices looked over.
        connect(&m_store, &store::CalendarStore::eventsChanged, this, &AlarmDelivery::storeChanged);
        connect(&m_store, &store::CalendarStore::remindersChanged, this, &AlarmDelivery::storeChanged);
        connect(&m_store, &store::CalendarStore::eventsReplaced, this, &AlarmDelivery::onEventsReplaced);
        connect(&m_store, &store::CalendarStore::eventDeleted, this, &AlarmDelivery::onEventDeleted);
        connect(&m_store, &store::CalendarStore::reminderCompleted, this, &AlarmDelivery::onReminderCompleted);
        // The timer counts no time asleep, and a wall clock set forward passes alarms by.
        if (m_systemEvents) {
            connect(m_systemEvents, &platform::SystemEvents::resumed, this, &AlarmDelivery::check);
            connect(m_systemEvents, &platform::SystemEvents::dayChanged, this, &AlarmDelivery::check);
        }
        connect(&m_notifications, &platform::Notifications::actionInvoked, this, &AlarmDelivery::onAction);
        connect(&m_notifications, &platform::Notifications::closed, this, &AlarmDelivery::onClosed);
        connect(&m_notifications, &platform::Notifications::taken, this, &AlarmDelivery::onTaken);
        connect(&m_notifications, &platform::Notifications::failed, this, &AlarmDelivery::onFailed);
        connect(&m_notifications, &platform::Notifications::unanswered, this, &AlarmDelivery::onUnanswered);
        connect(&m_notifications, &platform::Notifications::serviceAppeared, this, &AlarmDelivery::check);
    }
    carryOverFormerLines();
    check();
}

std::optional<core::Date> AlarmDelivery::nextCheck() const {
    if (!m_timer.isActive())
        return std::nullopt;
    return m_timer.moment();
}

void AlarmDelivery::check() {
    if (!m_started)
        return;
    const core::Date now = core::Date::now();
    const AlarmPlan planned = AlarmPlan::make(m_store.events(), m_store.reminders(), m_ledger, now);
    // An alarm whose notice the desktop has not answered yet is not asked for twice, and a later one of its item waits
    // for that answer, unless the answer is overdue: the notice asked for that one then takes the other's place.
    QHash<quint64, const Target*> waiting;
    // A target not yet taken stands for every alarm key it holds, so a notice for more holds back
    // each item it rolled up.
    for (const Target& target : std::as_const(m_targets))
        if (!target.taken)
            for (const Alarm& alarm : target.alarms)
                waiting.insert(alarm.item, &target);
    std::vector<const AlarmPlan::Due*> due;
    for (const AlarmPlan::Due& item : planned.due) {
        const Target* target = waiting.value(item.key);
        // Suppose an item's 9:00 notice went unanswered. A 9:10 alarm of that item is shown and
        // takes its place. Anything else for a waiting key is held back and sets m_lookAgain, so
        // that onTaken or onUnanswered runs check again.
        if (!target || (target->unanswered && !target->more && item.moment > target->alarms.front().moment))
            due.push_back(&item);
        else
            m_lookAgain = true;
    }
    // Due entries keep the plan's order, and the first kMostAtOnce get notices of their own. If
    // the limit were 3 and 5 were due, the last 2 would go into the notice for more.
    const size_t single = std::min(due.size(), static_cast<size_t>(kMostAtOnce));
    for (size_t i = 0; i < single; ++i) {
        const AlarmPlan::Due& item = *due[i];
        Target target;
        target.opens = opensFor(item.kind, item.index, now);
        target.alarms.push_back({item.key, item.moment});
        target.itemID = item.kind == Kind::event ? m_store.events()[item.index].id : m_store.reminders()[item.index].id;
        // Replaces the item's current notice if it has one, where handle 0 means none, so an item
        // never holds two notices.
        show(noticeOf(item.kind, item.index, now), std::move(target), m_noticeOfItem.value(item.key, 0), true);
    }
    if (due.size() > single)
        showMore({due.begin() + static_cast<std::ptrdiff_t>(single), due.end()}, now);
    // Aims the timer at the plan's next alarm, or stops it when there is none. Resume, a day
    // change and a newly appeared notification service also call check.
    if (planned.next)
        m_timer.startAt(*planned.next);
    else
        m_timer.stop();
}

AlarmDelivery::Opens AlarmDelivery::opensFor(Kind kind, size_t index, core::Date now) const {
    Opens opens;
    opens.kind = kind;
    const core::Calendar calendar = core::Calendar::current();
    if (kind == Kind::event) {
        const model::ODEvent& event = m_store.events()[index];
        // An event that began on an earlier day opens today rather than on its first day.
        opens.day = std::max(calendar.startOfDay(event.start), calendar.startOfDay(now));
        if (event.meeting && event.meeting->isWebLink())
            opens.link = event.meeting->url;
    } else {
        opens.reminderID = m_store.reminders()[index].id;
        opens.day = calendar.startOfDay(now);
    }
    return opens;
}

platform::Notice AlarmDelivery::noticeOf(Kind kind, size_t index, core::Date now) const {
    return kind == Kind::event ? AlarmNoticeText::of(m_store.events()[index], now)
                               : AlarmNoticeText::of(m_store.reminders()[index], now);
}

void AlarmDelivery::show(platform::Notice notice, Target target, quint64 replacing, bool sounding) {
    // Stored before its sound is set, as the text that followItems later compares a fresh notice
    // against.
    target.notice = notice;
    // Sounds only when asked to and, when settings are given, only when an alert sound is chosen.
    // Otherwise the notice is sent silent with no sound name.
    if (sounding && (!m_settings || m_settings->alertSound())) {
        notice.soundName = kSound;
    } else {
        notice.soundName.clear();
        notice.silent = true;
    }
    // The replaced target is dropped before the new handle is mapped, so forget cannot remove the
    // item's new mapping.
    if (replacing != 0)
        forget(replacing);
    const quint64 handle = m_notifications.show(notice, replacing);
    if (target.more) {
        m_moreNotice = handle;
    } else {
        // A live notice for the item takes it out of m_gone, since it is now followed by its
        // notice.
        m_noticeOfItem.insert(target.alarms.front().item, handle);
        m_gone.remove(target.alarms.front().item);
    }
    m_targets.insert(handle, std::move(target));
    letGoOfOldest();
}

void AlarmDelivery::showMore(const std::vector<const AlarmPlan::Due*>& rest, core::Date now) {
    Target more;
    more.more = true;
    more.opens = opensFor(rest.front()->kind, rest.front()->index, now);
    for (const AlarmPlan::Due* due : rest) {
        more.alarms.push_back({due->key, due->moment});
        // Titles are added while at most kTitlesNamed are held, so at most kTitlesNamed + 1 are
        // kept. If kTitlesNamed were 3 and 6 were rolled up, 4 titles would be kept.
        if (more.titles.size() <= AlarmNoticeText::kTitlesNamed)
            more.titles << (due->kind == Kind::event ? m_store.events()[due->index].title
                                                     : m_store.reminders()[due->index].title);
    }
    more.count = static_cast<int>(rest.size());
    // Until the user dismisses it, the notice for more stands for what it rolled up before as well.
    quint64 replacing = 0;
    // The earlier notice for more is replaced, not added to. Its count and titles follow the new
    // ones, and so do its alarms while the desktop has not taken it, so taking the new notice
    // marks them shown.
    if (const auto earlier = m_targets.constFind(m_moreNotice); earlier != m_targets.cend()) {
        replacing = m_moreNotice;
        if (!earlier->taken)
            more.alarms.insert(more.alarms.end(), earlier->alarms.begin(), earlier->alarms.end());
        more.titles += earlier->titles;
        more.titles = more.titles.mid(0, AlarmNoticeText::kTitlesNamed + 1);
        more.count += earlier->count;
    }
    const platform::Notice notice = AlarmNoticeText::ofMore(more.count, more.titles);
    show(notice, std::move(more), replacing, true);
}

void AlarmDelivery::letGoOfOldest() {
    // Notices the desktop never reports closed (it restarted, or drops them unsaid) are let go, the oldest first;
    // one not answered yet is kept, since its answer is what counts it shown.
    while (m_targets.size() > kMostFollowedNotices) {
        // The smallest handle among taken targets is treated as the oldest. When no target is
        // taken, the loop stops and leaves the set above the limit.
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
    const core::Date now = core::Date::now();
    carryOverFormerLines();
    // One look through what is listed, for every key followed: of a notice, of one taken away, of an edit's carried.
    QSet<quint64> followed;
    for (auto it = m_noticeOfItem.cbegin(); it != m_noticeOfItem.cend(); ++it)
        followed << it.key();
    for (auto it = m_gone.cbegin(); it != m_gone.cend(); ++it)
        followed << it.key();
    for (const auto& [to, from] : m_carried)
        followed << to << from;
    // Listed keys are looked up once and shared by the passes below. carryBack runs first, so that
    // followItems and bringBackGone see keys moved back by an undo.
    const QHash<quint64, Listed> listed = listedOf(followed);
    carryBack(listed);
    followItems(now, listed);
    bringBackGone(now, listed);
    check();
}

QHash<quint64, AlarmDelivery::Listed> AlarmDelivery::listedOf(const QSet<quint64>& keys) const {
    QHash<quint64, Listed> listed;
    // When no key is followed there is nothing to look for, and the store is not walked.
    if (keys.isEmpty())
        return listed;
    const std::vector<model::ODEvent>& events = m_store.events();
    // An item is keyed by the item of its first alarm moment, so items without alarms are never
    // listed. A reminder with the same key as an event overwrites the event's entry.
    for (size_t i = 0; i < events.size(); ++i)
        if (!events[i].alarmMoments.empty() && keys.contains(events[i].alarmMoments.front().item))
            listed.insert(events[i].alarmMoments.front().item, {Kind::event, i});
    const std::vector<model::ODReminder>& reminders = m_store.reminders();
    for (size_t i = 0; i < reminders.size(); ++i)
        if (!reminders[i].alarmMoments.empty() && keys.contains(reminders[i].alarmMoments.front().item))
            listed.insert(reminders[i].alarmMoments.front().item, {Kind::reminder, i});
    return listed;
}

// Tells whether the notice's item is still in the store by id even though its alarm key was not
// found. In that case its alarms were removed, and its notice goes at once rather than after
// settling.
bool AlarmDelivery::listedWithoutAlarms(const Target& target) const {
    if (target.opens.kind == Kind::reminder) {
        const std::vector<model::ODReminder>& reminders = m_store.reminders();
        return std::any_of(reminders.begin(), reminders.end(),
                           [&](const model::ODReminder& reminder) { return reminder.id == target.itemID; });
    }
    // Its id names where it started when last read: looked for there, among the few events of that moment.
    const std::optional<double> start = model::ODEvent::parseID(target.itemID).seconds;
    // An id without a finite start cannot be looked up, so the item counts as not listed and its
    // notice waits for settling.
    if (!start || !std::isfinite(*start))
        return false;
    const std::vector<model::ODEvent>& events = m_store.events();
    const std::vector<size_t> near = m_store.eventsTouching(core::Date(*start), core::Date(*start));
    return std::any_of(near.begin(), near.end(), [&](size_t i) { return events[i].id == target.itemID; });
}

void AlarmDelivery::followItems(core::Date now, const QHash<quint64, Listed>& listed) {
    // Keys are copied first, because withdraw and show below change m_noticeOfItem.
    const QList<quint64> items = m_noticeOfItem.keys();
    std::vector<quint64> gone;
    std::vector<std::pair<quint64, platform::Notice>> changed;
    std::optional<core::Date> settles;
    for (const quint64 item : items) {
        const quint64 handle = m_noticeOfItem.value(item);
        const auto followed = m_targets.find(handle);
        if (followed == m_targets.end())
            continue;
        Target& target = followed.value();
        const auto found = listed.constFind(item);
        if (found == listed.cend() && listedWithoutAlarms(target)) {
            gone.push_back(handle);
            continue;
        }
        // An item that is not listed at all may return on a later read. The first time it was
        // missed is kept, and withdrawMissing withdraws its notice only once kSettling has passed
        // since then.
        if (found == listed.cend()) {
            if (!target.missingSince)
                target.missingSince = now;
            settles = std::min(settles.value_or(*target.missingSince), *target.missingSince);
            continue;
        }
        // Found again, so its missing time is cleared and settling starts over if it goes missing
        // later.
        target.missingSince.reset();
        const bool isEvent = found->kind == Kind::event;
        const model::ODEvent* event = isEvent ? &m_store.events()[found->index] : nullptr;
        const model::SparseList<model::AlarmMoment>& moments =
            isEvent ? event->alarmMoments : m_store.reminders()[found->index].alarmMoments;
        // An item with no alarm at or before its notice's moment lost the alarm that made it (or moved later, where
        // its alarm comes again).
        if ((event && event->isDeclined()) ||
            earliestOf(moments) > std::floor(target.alarms.front().moment.secondsSince1970())) {
            gone.push_back(handle);
            continue;
        }
        // The item id, what the notice opens and its text are brought up to date. Only a taken
        // notice whose text differs is shown again.
        target.itemID = isEvent ? event->id : m_store.reminders()[found->index].id;
        target.opens = opensFor(found->kind, found->index, now);
        platform::Notice notice = noticeOf(found->kind, found->index, now);
        if (target.taken && !saysTheSame(notice, target.notice))
            changed.emplace_back(handle, std::move(notice));
    }
    // Withdrawn after the loop, so that no reference into m_targets is held while entries are
    // erased.
    for (const quint64 handle : gone)
        withdraw(handle);
    // Put right where it stands, without a sound: it was heard when its alarm came.
    for (auto& [handle, notice] : changed) {
        Target target = m_targets.value(handle);
        // Marked not taken, so the desktop's new answer runs onTaken again. The same handle is
        // replaced.
        target.taken = false;
        show(std::move(notice), std::move(target), handle, false);
    }
    // Aims the settling timer at the earliest missing time plus kSettling, or stops it when
    // nothing is missing.
    if (settles)
        m_settling.startAt(*settles + kSettling);
    else
        m_settling.stop();
}

// Runs when the settling timer fires. Targets missing for kSettling or longer are withdrawn, and
// the timer is aimed again at the earliest of the rest.
void AlarmDelivery::withdrawMissing() {
    const core::Date now = core::Date::now();
    std::vector<quint64> gone;
    std::optional<core::Date> settles;
    for (auto it = m_targets.cbegin(); it != m_targets.cend(); ++it) {
        if (!it->missingSince)
            continue;
        if (now - *it->missingSince >= kSettling)
            gone.push_back(it.key());
        else
            settles = std::min(settles.value_or(*it->missingSince), *it->missingSince);
    }
    for (const quint64 handle : gone)
        withdraw(handle);
    if (settles)
        m_settling.startAt(*settles + kSettling);
}

// Gives back a notice, silently and with its remembered moment, for an item that was withdrawn
// after the desktop took it and is now listed again.
void AlarmDelivery::bringBackGone(core::Date now, const QHash<quint64, Listed>& listed) {
    const QList<quint64> items = m_gone.keys();
    for (const quint64 item : items) {
        const auto found = listed.constFind(item);
        if (found == listed.cend())
            continue;
        const core::Date moment = m_gone.value(item);
        const bool isEvent = found->kind == Kind::event;
        const model::ODEvent* event = isEvent ? &m_store.events()[found->index] : nullptr;
        const model::SparseList<model::AlarmMoment>& moments =
            isEvent ? event->alarmMoments : m_store.reminders()[found->index].alarmMoments;
        // The store lists open reminders only; an event comes back while it lasts, with the alarm that made it.
        if (m_noticeOfItem.contains(item) || (event && (event->isDeclined() || !(event->end > now))) ||
            earliestOf(moments) > std::floor(moment.secondsSince1970()))
            continue;
        // The old notice was withdrawn, so the new one has no handle to replace.
        m_gone.remove(item);
        Target target;
        target.opens = opensFor(found->kind, found->index, now);
        target.alarms.push_back({item, moment});
        target.itemID = isEvent ? event->id : m_store.reminders()[found->index].id;
        show(noticeOf(found->kind, found->index, now), std::move(target), 0, false);
    }
}

void AlarmDelivery::withdraw(quint64 handle) {
    const auto it = m_targets.constFind(handle);
    // What the desktop took is remembered, so that it comes back if its item does; an alarm not taken yet is still
    // due, and comes as such.
    if (it != m_targets.cend() && !it->more && it->taken) {
        // m_gone holds at most kMostFollowedNotices entries. When it is full, min_element compares
        // the hash's values, so the entry with the earliest moment makes room.
        if (m_gone.size() >= kMostFollowedNotices)
            m_gone.erase(std::min_element(m_gone.begin(), m_gone.end()));
        m_gone.insert(it->alarms.front().item, it->alarms.front().moment);
    }
    // The service is told to withdraw even a handle not followed here. forget then drops whatever
    // is followed.
    m_notifications.withdraw(handle);
    forget(handle);
}

void AlarmDelivery::carryOverFormerLines() {
    // Once a run, over the events and the reminders the store lists by then: an item not listed yet is still found by
    // its id, until it moves.
    if (!m_ledger.keepsFormerLines())
        return;
    // Each list is carried once per run, but only once it holds items. An empty first read leaves
    // its flag unset, so a later read still carries.
    bool carried = false;
    const auto carry = [&](const auto& items, bool& done) {
        if (done || items.empty())
            return;
        done = true;
        for (const auto& item : items)
            if (!item.alarmMoments.empty())
                carried = m_ledger.carryOver(item.alarmMoments.front().item, item.id) || carried;
    };
    carry(m_store.events(), m_formerEventLinesCarried);
    carry(m_store.reminders(), m_formerReminderLinesCarried);
    // The ledger is saved only when a carry changed it.
    if (carried)
        saveLedger(core::Date::now());
}

void AlarmDelivery::saveLedger(core::Date now) {
    // Builds the set of keys still in use at most once per save, on the first key the ledger asks
    // about. The lambda is mutable because it fills its own copy of the set.
    m_ledger.save([this, now, open = std::optional<QSet<quint64>>()](quint64 key) mutable {
        if (!open) {
            open.emplace();
            const bool former = m_ledger.keepsFormerLines();
            const auto note = [&](const model::SparseList<model::AlarmMoment>& moments, const QString& id) {
                // An item counts by its key, by its series key when it has one, and, while former
                // lines are kept, by the key made from its id.
                open->insert(moments.front().item);
                if (moments.front().series != 0)
                    open->insert(moments.front().series);
                if (former)
                    open->insert(AlarmLedger::keyOf(id));
            };
            // Events count until they ended more than AlarmPlan::kOnTime before now. Reminders
            // with alarms always count.
            for (const model::ODEvent& event : m_store.events())
                if (!event.alarmMoments.empty() && event.end > now - AlarmPlan::kOnTime)
                    note(event.alarmMoments, event.id);
            for (const model::ODReminder& reminder : m_store.reminders())
                if (!reminder.alarmMoments.empty())
                    note(reminder.alarmMoments, reminder.id);
        }
        return open->contains(key);
    });
}

// The desktop took the notice, so only now are its alarms marked shown, including every alarm a
// notice for more rolled up, and the ledger saved.
void AlarmDelivery::onTaken(quint64 handle) {
    const auto it = m_targets.find(handle);
    if (it == m_targets.end() || it->taken)
        return;
    it->taken = true;
    it->unanswered = false;
    for (const Alarm& alarm : it->alarms)
        m_ledger.markShown(alarm.item, alarm.moment);
    saveLedger(core::Date::now());
    // An alarm that fell while its item's notice waited for the desktop comes now.
    if (std::exchange(m_lookAgain, false))
        check();
}

// An unanswered notice stays followed and not taken. A check after this may show an item's later
// alarm in its place.
void AlarmDelivery::onUnanswered(quint64 handle) {
    const auto it = m_targets.find(handle);
    if (it == m_targets.end() || it->taken)
        return;
    // Kept: an answer that comes late still counts it shown. What waited for it goes on.
    it->unanswered = true;
    if (std::exchange(m_lookAgain, false))
        check();
}

// A notice the desktop failed to show is forgotten without being marked shown, so its alarm is
// still due. The timer is brought forward to kRetryAfter from now unless it already fires sooner.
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
    // The item's mapping is removed only while it still points at this handle, since show may
    // already have mapped the item to a newer one.
    if (!it->more && m_noticeOfItem.value(it->alarms.front().item) == handle)
        m_noticeOfItem.remove(it->alarms.front().item);
    if (m_moreNotice == handle)
        m_moreNotice = 0;
    m_targets.erase(it);
}

void AlarmDelivery::onAction(quint64 handle, const QString& key) {
    const auto it = m_targets.constFind(handle);
    if (it == m_targets.cend())
        return;
    // Copied, because forget below erases the target it came from.
    const Target target = it.value();
    if (key == platform::Notifications::kDefaultAction) {
        // Dismissed: the alarms of a later batch start a notice for more of their own.
        if (target.more)
            forget(handle);
        if (target.opens.kind == Kind::reminder) {
            if (m_actions.openReminder)
                m_actions.openReminder(target.opens.reminderID);
        } else if (m_actions.openDay) {
            m_actions.openDay(target.opens.day);
        }
    } else if (key == u"join" && target.opens.link && m_actions.openLink) {
        m_actions.openLink(*target.opens.link);
    }
}

void AlarmDelivery::onClosed(quint64 handle) {
    forget(handle);
}

// Each pair of new and former keys is kept, so carryBack can move the key back if the store later
// lists the former one again.
void AlarmDelivery::onEventsReplaced(const std::vector<store::ReplacedEvent>& replaced) {
    bool carried = false;
    for (const auto& [before, after] : replaced) {
        if (before.alarmMoments.empty())
            continue;
        const quint64 from = before.alarmMoments.front().item;
        if (after.alarmMoments.empty()) {
            // Its alarms were taken away here: so is its notice.
            if (const quint64 handle = m_noticeOfItem.value(from))
                withdraw(handle);
            continue;
        }
        // Split off into a series of its own, or moved in time with the whole series, the occurrence has a new key:
        // what was shown of it goes with it.
        const quint64 to = after.alarmMoments.front().item;
        // An edit that kept the key moves nothing.
        if (from == to)
            continue;
        m_carried.emplace_back(to, from);
        carried = carry(from, {before.id, before.alarmMoments.front().series}, to, after.id) || carried;
    }
    // Only the newest kMostCarried pairs are kept, and older ones are dropped from the front.
    if (m_carried.size() > static_cast<size_t>(kMostCarried))
        m_carried.erase(m_carried.begin(), m_carried.end() - kMostCarried);
    if (carried)
        saveLedger(core::Date::now());
}

// Moves everything followed under one alarm key to another: the ledger's shown moment if the new
// key has none or an earlier one, the remembered gone moment, alarm keys inside targets, and the
// item's notice mapping and id. Returns whether the ledger changed.
bool AlarmDelivery::carry(quint64 from, AlarmLedger::Former former, quint64 to, const QString& itemID) {
    bool ledgerChanged = false;
    // The old line stays: an undo brings the old key back.
    if (const std::optional<core::Date> shown = m_ledger.lineOf(from, former)) {
        const std::optional<core::Date> had = m_ledger.lineOf(to);
        if (!had || *had < *shown) {
            m_ledger.markShown(to, *shown);
            ledgerChanged = true;
        }
    }
    if (m_gone.contains(from))
        m_gone.insert(to, m_gone.take(from));
    // Its notice, and its alarm in a notice for more that waits for the desktop's answer to count it shown.
    for (Target& target : m_targets)
        for (Alarm& alarm : target.alarms)
            if (alarm.item == from)
                alarm.item = to;
    if (const quint64 handle = m_noticeOfItem.take(from)) {
        if (const auto target = m_targets.find(handle); target != m_targets.end())
            target->itemID = itemID;
        m_noticeOfItem.insert(to, handle);
    }
    return ledgerChanged;
}

void AlarmDelivery::carryBack(const QHash<quint64, Listed>& listed) {
    bool carried = false;
    // One flag per entry of m_carried, at the same index, marks the pairs undone in this pass.
    // They are removed after the loop.
    std::vector<bool> back(m_carried.size(), false);
    // The newest first: an occurrence edited twice goes back a step at each undo.
    for (size_t i = m_carried.size(); i-- > 0;) {
        const auto [to, from] = m_carried[i];
        const auto found = listed.constFind(from);
        // A pair is undone only when its former key is listed as an event and its new key is not,
        // as after undoing the edit. The key goes back with an empty former and the event's
        // current id.
        if (listed.contains(to) || found == listed.cend() || found->kind != Kind::event)
            continue;
        back[i] = true;
        carried = carry(to, {}, from, m_store.events()[found->index].id) || carried;
    }
    size_t i = 0;
    std::erase_if(m_carried, [&](const auto&) { return back[i++]; });
    if (carried)
        saveLedger(core::Date::now());
}

void AlarmDelivery::onEventDeleted(const model::ODEvent& event, model::EditSpan span) {
    const model::ODEvent::ParsedID deleted = model::ODEvent::parseID(event.id);
    const bool hasAlarms = !event.alarmMoments.empty();
    const quint64 item = hasAlarms ? event.alarmMoments.front().item : 0;
    std::vector<quint64> gone;
    // Withdraws the deleted event's own notice by key. When this and future events are deleted, it
    // also withdraws any occurrence of the same series that starts at or after the deleted one.
    for (auto it = m_noticeOfItem.cbegin(); it != m_noticeOfItem.cend(); ++it) {
        const Target target = m_targets.value(it.value());
        if (target.opens.kind != Kind::event)
            continue;
        const model::ODEvent::ParsedID followed = model::ODEvent::parseID(target.itemID);
        const bool following = span == model::EditSpan::futureEvents && followed.identifier == deleted.identifier &&
                               followed.seconds && deleted.seconds && *followed.seconds >= *deleted.seconds;
        if ((hasAlarms && it.key() == item) || following)
            gone.push_back(it.value());
    }
    // Withdrawn after the walk, because withdraw removes entries from m_noticeOfItem.
    for (const quint64 handle : gone)
        withdraw(handle);
}

void AlarmDelivery::onReminderCompleted(const model::ODReminder& reminder) {
    // A reminder without alarms has no key, and so no notice to withdraw.
    if (reminder.alarmMoments.empty())
        return;
    if (const quint64 handle = m_noticeOfItem.value(reminder.alarmMoments.front().item))
        withdraw(handle);
}

}  // namespace alerts
