/*
 * Decides when a meeting card appears, is refreshed and goes away. One ClockTimer drives check(),
 * which expires the current card, then shows a reminder the user asked for, else the first store
 * event due within the lead time. scheduleCheck() sets the timer from the card's own ticks or,
 * without a card, the next minute brought forward by reminders and events soon due. The card's
 * event, the requested reminders and the ids already shown are the state these share, and nothing
 * is checked or scheduled until start() has run.
 */
#include "alerts/MeetingAlertController.h"

#include "alerts/MeetingCardFace.h"
#include "alerts/MeetingCardPresenter.h"
#include "core/Clock.h"
#include "platform/sound/SoundPlayer.h"
#include "platform/workspace/Workspace.h"
#include "state/AppSettings.h"
#include "store/CalendarStore.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace alerts {

namespace {

bool isJoinable(const model::ODEvent& event) {
    return !event.isAllDay && event.meeting && !event.isDeclined();
}

}  // namespace

MeetingAlertController::MeetingAlertController(store::CalendarStore& store, app::AppSettings& settings,
                                               platform::Workspace& workspace, platform::SoundPlayer& sound,
                                               MeetingCardPresenter& presenter, QObject* parent)
    : QObject(parent),
      m_store(store),
      m_settings(settings),
      m_workspace(workspace),
      m_sound(sound),
      m_presenter(presenter) {
    // The check runs first, so the next moment scheduled reflects any card it just showed or
    // dismissed.
    connect(&m_timer, &core::ClockTimer::timeout, this, [this] {
        check(core::Date::now());
        scheduleCheck();
    });
}

MeetingAlertController::~MeetingAlertController() = default;

void MeetingAlertController::start() {
    // start() may run again; the timer is stopped so an old moment does not fire, and the
    // connections below are made only the first time.
    m_timer.stop();
    scheduleCheck();
    if (!m_started) {
        // Turning alerts off drops every requested reminder and withdraws the card; turning them
        // on only reschedules, through the connection below.
        connect(&m_settings, &app::AppSettings::meetingAlertsEnabledChanged, this, [this](bool enabled) {
            if (enabled)
                return;
            m_reminders.clear();
            dismiss();
        });
        connect(&m_store, &store::CalendarStore::eventsChanged, this, &MeetingAlertController::onEventsChanged);
        // What falls due when moves with these.
        connect(&m_settings, &app::AppSettings::meetingAlertsEnabledChanged, this, &MeetingAlertController::scheduleCheck);
        connect(&m_settings, &app::AppSettings::alertLeadTimeChanged, this, &MeetingAlertController::scheduleCheck);
        connect(&m_settings, &app::AppSettings::alertOnlyWithLinkChanged, this, &MeetingAlertController::scheduleCheck);
    }
    m_started = true;
    check(core::Date::now());
    scheduleCheck();
}

void MeetingAlertController::scheduleCheck() {
    if (!m_started)
        return;
    const core::Date now = core::Date::now();
    if (m_cardEvent) {
        // On one of the card's own ticks, which count its seconds from the meeting's start: a check between two of
        // them woke the app once more every few seconds, all day long on a day of meetings.
        m_timer.startAt(MeetingCardFace::nextChange(m_cardEvent->start, now + (kCheckInterval - 1)));
        return;
    }
    // Without a card the app must not wake more often: it lives in the tray all day.
    core::Date next = now.startOfNextMinute();
    // Each moment is clamped to now, so one already due brings the timer to now and never into the
    // past.
    const auto sooner = [&](core::Date moment) { next = std::min(next, std::max(moment, now)); };
    for (const core::Date moment : std::as_const(m_reminders))
        sooner(moment);
    if (m_settings.meetingAlertsEnabled()) {
        const double lead = effectiveLeadTime(m_settings.alertLeadTime());
        // Only a meeting starting before the lead time after `next` can make the check sooner, and none that started
        // before the latest showing: those are looked at, not every event of the window at each change of the events.
        const std::vector<size_t> near = m_store.eventsTouching(now - kLatestShowingAfterStart, next + lead);
        for (const size_t position : near) {
            const model::ODEvent& event = m_store.events()[position];
            // Due now (added, or the preferences changed, since the last check) or once the lead time is reached.
            const core::Date due = std::max(now, event.start - lead);
            if (isDue(event, due, lead))
                sooner(due);
        }
    }
    m_timer.startAt(next);
}

// NaN, infinite or above kLongestLeadTime gives kDefaultLeadTime; a negative value gives 0.
double MeetingAlertController::effectiveLeadTime(double stored) {
    if (!std::isfinite(stored) || stored > kLongestLeadTime)
        return kDefaultLeadTime;
    return std::max(stored, 0.0);
}

void MeetingAlertController::check(core::Date now) {
    expireCard(now);
    if (!m_settings.meetingAlertsEnabled())
        return;
    // A reminder that came due takes this check; due events wait for the next, so at most one card
    // is shown per check.
    if (showDueReminder(now))
        return;
    const double lead = effectiveLeadTime(m_settings.alertLeadTime());
    for (const size_t position : m_store.eventsTouching(now - kLatestShowingAfterStart, now + lead)) {
        const model::ODEvent& event = m_store.events()[position];
        if (isDue(event, now, lead)) {
            // Recorded before showing, so later checks skip this event even after its card is
            // dismissed; the first due event in the store's order wins.
            m_shownIDs.insert(event.id);
            showCard(event);
            return;
        }
    }
}

void MeetingAlertController::expireCard(core::Date now) {
    if (!m_cardEvent)
        return;
    const std::optional<double>& autoDismiss = m_settings.alertAutoDismissAfter();
    if (m_cardEvent->end <= now || (autoDismiss && now - m_cardEvent->start > *autoDismiss))
        dismiss();
}

bool MeetingAlertController::showDueReminder(core::Date now) {
    for (auto it = m_reminders.begin(); it != m_reminders.end(); ++it) {
        if (it.value() > now)
            continue;
        const QString id = it.key();
        // The erase leaves `it` invalid, so the loop returns at once; the reminder is dropped even
        // when its event is gone or over.
        m_reminders.erase(it);
        // Asked for by the user: none of the rules of a first showing apply.
        if (const std::optional<model::ODEvent> event = m_store.event(id); event && event->end > now)
            showCard(*event);
        return true;
    }
    return false;
}

bool MeetingAlertController::isDue(const model::ODEvent& event, core::Date now, double lead) const {
    // With lead 300 s and a start at 10:00, due from 9:55 until kLatestShowingAfterStart after
    // 10:00; an event without a meeting only while alertOnlyWithLink is off.
    return event.start - now <= lead && now - event.start < kLatestShowingAfterStart && !event.isAllDay &&
           (event.meeting || !m_settings.alertOnlyWithLink()) && !m_shownIDs.contains(event.id) && !event.isDeclined();
}

void MeetingAlertController::showCard(const model::ODEvent& event) {
    // The sound plays only for a card of a different event, not when the same event's card is
    // refreshed.
    if ((!m_cardEvent || m_cardEvent->id != event.id) && m_settings.alertSound())
        m_sound.play(*m_settings.alertSound());
    m_cardEvent = event;

    // The actions may run after this controller is gone; each checks the QPointer first.
    const QPointer<MeetingAlertController> self(this);
    MeetingCardActions actions;
    actions.join = [self, event] {
        if (!self)
            return;
        if (event.meeting && event.meeting->isWebLink())
            self->m_workspace.open(event.meeting->url);
        self->dismiss();
    };
    actions.remindAtStart = [self, event] {
        if (!self)
            return;
        // Inserting under the event's id replaces any earlier request, so an event has at most one
        // pending reminder.
        self->m_reminders.insert(event.id, event.start);
        self->dismiss();
    };
    actions.snooze = [self, event] {
        if (!self)
            return;
        self->m_reminders.insert(event.id, core::Date::now() + kSnooze);
        self->dismiss();
    };
    actions.close = [self] {
        if (self)
            self->dismiss();
    };
    m_presenter.present(event, std::move(actions));
    scheduleCheck();
}

void MeetingAlertController::dismiss() {
    if (!m_cardEvent)
        return;
    m_cardEvent.reset();
    m_presenter.withdraw();
    scheduleCheck();
}

std::optional<model::ODEvent> MeetingAlertController::joinTarget(const std::optional<model::ODEvent>& cardEvent,
                                                                 const std::vector<model::ODEvent>& events,
                                                                 core::Date now) {
    // The card's event wins whenever it has a meeting, even one without a web link, which then
    // makes joinNextMeeting beep.
    if (cardEvent && cardEvent->meeting)
        return cardEvent;
    // Meetings under way come before upcoming ones; within each pass the first in `events` order
    // is taken, not the soonest.
    for (const model::ODEvent& event : events) {
        if (isJoinable(event) && event.start <= now && now < event.end)
            return event;
    }
    for (const model::ODEvent& event : events) {
        if (isJoinable(event) && event.start > now && event.start - now < kJoinLookAhead)
            return event;
    }
    return std::nullopt;
}

void MeetingAlertController::joinNextMeeting(core::Date now) {
    const std::optional<model::ODEvent> target = joinTarget(m_cardEvent, m_store.events(), now);
    if (!target || !target->meeting->isWebLink() || !m_workspace.open(target->meeting->url)) {
        m_sound.beep();
        return;
    }
    // A card of another event stays up.
    if (m_cardEvent && m_cardEvent->id == target->id)
        dismiss();
}

void MeetingAlertController::onEventsChanged() {
    if (!m_cardEvent) {
        scheduleCheck();
        return;
    }
    // Removed from the store dismisses the card; changed re-presents it with the new details and
    // no sound; unchanged leaves it as it is.
    const std::optional<model::ODEvent> current = m_store.event(m_cardEvent->id);
    if (!current)
        dismiss();
    else if (*current != *m_cardEvent)
        showCard(*current);
}

}  // namespace alerts
