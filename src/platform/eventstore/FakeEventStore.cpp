/*
 * Provides an in-memory EventStore for tests. It holds calendars, reminders and event series,
 * where each series is a master plus excluded occurrence keys plus detached overrides keyed by
 * whole seconds. Series and reminders exist in two snapshots, committed and working. Reads and
 * changes use the working one, and finish() either leaves a change staged or copies working into
 * committed through commit(). Each changing operation first calls checkFailure(), which counts the
 * call and throws any error set by failNext() or failAlways(). Completions for access requests and
 * reminder fetches run later from a zero timer, or reminder fetches wait until released.
 */
#include "platform/eventstore/FakeEventStore.h"

#include "core/Calendar.h"
#include "core/Locale.h"

#include <QMetaObject>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {

using Code = EventStoreError::Code;

// Occurrences are named in whole seconds, as event ids carry them.
double wholeSeconds(core::Date date) {
    // Truncates toward zero, so 1000.2 and 1000.9 both give 1000. Dates within the same second
    // therefore name one occurrence, and these doubles key both the overrides and the exclusions.
    return std::trunc(date.secondsSince1970());
}

// Tests the event against the half-open window [start, end); a missing start counts as the default
// Date, and an end before the start counts as the start. With window [10, 20), an event 5–10
// fails, a zero-length event at 10 passes, and one at 20 fails.
bool overlaps(const PlatformEvent& event, core::Date start, core::Date end) {
    const core::Date s = event.startDate.value_or(core::Date());
    const core::Date e = std::max(s, event.endDate.value_or(s));
    if (s >= end) {
        return false;
    }
    return e > start || (e == s && s >= start);
}

// A runaway rule must not hang a test.
constexpr int kMaxExpansionSteps = 100000;

}  // namespace

FakeEventStore::FakeEventStore(QObject* parent) : EventStore(parent) {}

FakeEventStore::~FakeEventStore() = default;

// --- Set-up ---------------------------------------------------------------------------------------

PlatformCalendar FakeEventStore::addCalendar(EntityType entity, const QString& title, std::optional<core::Color> color,
                                             std::optional<QString> sourceTitle, bool allowsModifications,
                                             bool isSubscribed) {
    // The calendar gets a fresh "cal-" identifier and is appended, so calendars() lists calendars
    // in the order they were added. The caller gets a copy; later flag changes reach items through
    // withCurrentCalendar(), not this copy.
    PlatformCalendar calendar;
    calendar.calendarIdentifier = newIdentifier(QStringLiteral("cal-"));
    calendar.title = title;
    calendar.color = color;
    calendar.sourceTitle = std::move(sourceTitle);
    calendar.allowsContentModifications = allowsModifications;
    calendar.isSubscribed = isSubscribed;
    m_calendars.push_back({calendar, entity});
    return calendar;
}

// Updates every entry with that identifier. An unknown identifier changes nothing.
void FakeEventStore::setCalendarAllowsModifications(const QString& calendarIdentifier, bool allows) {
    for (auto& entry : m_calendars) {
        if (entry.calendar.calendarIdentifier == calendarIdentifier) {
            entry.calendar.allowsContentModifications = allows;
        }
    }
}

// Removes only the calendar entry. Its events and reminders stay in both snapshots, but events()
// and fetchIncompleteReminders() skip them because their calendar is no longer found.
void FakeEventStore::removeCalendar(const QString& calendarIdentifier) {
    std::erase_if(m_calendars,
                  [&](const CalendarEntry& entry) { return entry.calendar.calendarIdentifier == calendarIdentifier; });
}

// Stored as an identifier only; defaultCalendarForNewEvents() resolves it through calendar(), so a
// removed calendar or missing access gives nullopt.
void FakeEventStore::setDefaultCalendarForNewEvents(const std::optional<QString>& calendarIdentifier) {
    m_defaultEventCalendar = calendarIdentifier;
}

void FakeEventStore::setDefaultCalendarForNewReminders(const std::optional<QString>& calendarIdentifier) {
    m_defaultReminderList = calendarIdentifier;
}

// Seeds an event straight into both snapshots. There is no failure injection, access check or
// staging. Missing identifiers are generated, the end defaults to the start, and the event always
// gets a fresh revision.
PlatformEvent FakeEventStore::addEvent(PlatformEvent event) {
    if (event.eventIdentifier.isEmpty()) {
        event.eventIdentifier = newIdentifier(QStringLiteral("E"));
    }
    if (event.calendarItemIdentifier.isEmpty()) {
        event.calendarItemIdentifier = newIdentifier(QStringLiteral("I"));
    }
    if (!event.calendarItemExternalIdentifier) {
        event.calendarItemExternalIdentifier = event.eventIdentifier + QStringLiteral("@fake.invalid");
    }
    // A calendar the store knows replaces the caller's copy. An unknown calendar is kept as given,
    // and events() will then skip the event.
    if (event.calendar) {
        if (const CalendarEntry* entry = findCalendar(event.calendar->calendarIdentifier)) {
            event.calendar = entry->calendar;
        }
    }
    if (!event.endDate) {
        event.endDate = event.startDate;
    }
    // A seeded event is the master of its own series, so its occurrence date is its start and it
    // is never detached.
    event.occurrenceDate = event.startDate;
    event.isDetached = false;
    event.revision = newIdentifier(QStringLiteral("rev-"));
    Series series{event, {}, {}};
    m_committed.series.push_back(series);
    m_working.series.push_back(series);
    return withCurrentCalendar(event);
}

// Works like addEvent for reminders: seeded into both snapshots, with generated identifiers and a
// fresh revision, bypassing failures, access checks and staging.
PlatformReminder FakeEventStore::addReminder(PlatformReminder reminder) {
    if (reminder.calendarItemIdentifier.isEmpty()) {
        reminder.calendarItemIdentifier = newIdentifier(QStringLiteral("R"));
    }
    if (!reminder.calendarItemExternalIdentifier) {
        reminder.calendarItemExternalIdentifier = reminder.calendarItemIdentifier + QStringLiteral("@fake.invalid");
    }
    reminder.revision = newIdentifier(QStringLiteral("rev-"));
    m_committed.reminders.push_back(reminder);
    m_working.reminders.push_back(reminder);
    return withCurrentCalendar(reminder);
}

void FakeEventStore::setAuthorizationStatus(EntityType entity, AuthorizationStatus status) {
    (entity == EntityType::Event ? m_eventAccess : m_reminderAccess) = status;
}

// Sets what the next requestFullAccess() answers. statusAfterwards becomes the authorization
// status at that time, and granted and message go to the completion.
void FakeEventStore::setAccessAnswer(EntityType entity, AuthorizationStatus statusAfterwards, bool granted,
                                     std::optional<QString> message) {
    (entity == EntityType::Event ? m_eventAnswer : m_reminderAnswer) =
        AccessAnswer{statusAfterwards, granted, std::move(message)};
}

// --- Failures -------------------------------------------------------------------------------------

void FakeEventStore::failNext(Operation operation, const EventStoreError& error) {
    // Replaces an earlier one-shot error for the same operation; checkFailure() uses it once and
    // then forgets it.
    m_failNext.insert_or_assign(operation, error);
}

// nullopt clears the standing error for the operation; any other value replaces it.
void FakeEventStore::failAlways(Operation operation, const std::optional<EventStoreError>& error) {
    if (error) {
        m_failAlways.insert_or_assign(operation, *error);
    } else {
        m_failAlways.erase(operation);
    }
}

// The call is counted before anything is thrown, so callCount() includes failed calls. A one-shot
// error wins over a standing one and is erased as it is thrown. A standing error keeps firing
// until failAlways() clears it.
void FakeEventStore::checkFailure(Operation operation) {
    ++m_calls[operation];
    if (auto it = m_failNext.find(operation); it != m_failNext.end()) {
        const EventStoreError error = it->second;
        m_failNext.erase(it);
        throw error;
    }
    if (auto it = m_failAlways.find(operation); it != m_failAlways.end()) {
        throw it->second;
    }
}

int FakeEventStore::callCount(Operation operation) const {
    const auto it = m_calls.find(operation);
    return it == m_calls.end() ? 0 : it->second;
}

// --- Reminder fetches -----------------------------------------------------------------------------

void FakeEventStore::setHoldReminderFetches(bool hold) {
    // While held, fetchIncompleteReminders() queues its finished answer instead of posting it. A
    // queued answer is delivered only through releaseReminderFetch().
    m_holdFetches = hold;
}

// Out-of-range indices are ignored. The fetch leaves the queue before its completion runs, so a
// completion that fetches or releases again sees the queue without it, and later indices shift
// down by one.
void FakeEventStore::releaseReminderFetch(int index) {
    if (index < 0 || index >= pendingReminderFetchCount()) {
        return;
    }
    HeldFetch fetch = std::move(m_heldFetches[static_cast<size_t>(index)]);
    m_heldFetches.erase(m_heldFetches.begin() + index);
    fetch.completion(std::move(fetch.answer));
}

// --- Observation ----------------------------------------------------------------------------------

void FakeEventStore::simulateExternalChange() {
    // Queued, so changed() is emitted from the event loop after the caller has returned.
    QMetaObject::invokeMethod(this, &EventStore::changed, Qt::QueuedConnection);
}

// Gives one entry per series master from the committed snapshot. Occurrences are not expanded, and
// staged changes are left out.
std::vector<PlatformEvent> FakeEventStore::committedEvents() const {
    std::vector<PlatformEvent> result;
    for (const Series& series : m_committed.series) {
        result.push_back(withCurrentCalendar(series.master));
    }
    return result;
}

std::vector<PlatformReminder> FakeEventStore::committedReminders() const {
    std::vector<PlatformReminder> result;
    for (const PlatformReminder& reminder : m_committed.reminders) {
        result.push_back(withCurrentCalendar(reminder));
    }
    return result;
}

// --- Access ---------------------------------------------------------------------------------------

AuthorizationStatus FakeEventStore::authorizationStatus(EntityType entity) const {
    return entity == EntityType::Event ? m_eventAccess : m_reminderAccess;
}

// A RequestAccess failure is captured and counted at once, but the completion always runs from a
// zero timer. The answer for the entity is read only when the timer fires, so setAccessAnswer()
// called in between still takes effect.
void FakeEventStore::requestFullAccess(EntityType entity, AccessCompletion completion) {
    std::optional<QString> failure;
    try {
        checkFailure(Operation::RequestAccess);
    } catch (const EventStoreError& error) {
        failure = error.errorDescription();
    }
    QTimer::singleShot(0, this, [this, entity, failure, completion = std::move(completion)] {
        if (failure) {
            completion(false, failure);
            return;
        }
        // The status is set before the completion runs, so authorizationStatus() inside the
        // completion already gives the new value.
        const AccessAnswer answer = entity == EntityType::Event ? m_eventAnswer : m_reminderAnswer;
        setAuthorizationStatus(entity, answer.status);
        completion(answer.granted, answer.message);
    });
}

// Reads need FullAccess. WriteOnly lets saveEvent() and removeEvent() through, while event reads
// stay empty.
bool FakeEventStore::hasAccess(EntityType entity) const {
    return authorizationStatus(entity) == AuthorizationStatus::FullAccess;
}

// --- Calendars ------------------------------------------------------------------------------------

std::vector<PlatformCalendar> FakeEventStore::calendars(EntityType entity) const {
    std::vector<PlatformCalendar> result;
    // With no access the answer is an empty list, not an error.
    if (!hasAccess(entity)) {
        return result;
    }
    for (const auto& entry : m_calendars) {
        if (entry.entity == entity) {
            result.push_back(entry.calendar);
        }
    }
    return result;
}

// Access is checked against the calendar's own kind, so a reminder list needs reminder access.
std::optional<PlatformCalendar> FakeEventStore::calendar(const QString& calendarIdentifier) const {
    const CalendarEntry* entry = findCalendar(calendarIdentifier);
    if (!entry || !hasAccess(entry->entity)) {
        return std::nullopt;
    }
    return entry->calendar;
}

std::optional<PlatformCalendar> FakeEventStore::defaultCalendarForNewEvents() const {
    return m_defaultEventCalendar ? calendar(*m_defaultEventCalendar) : std::nullopt;
}

std::optional<PlatformCalendar> FakeEventStore::defaultCalendarForNewReminders() const {
    return m_defaultReminderList ? calendar(*m_defaultReminderList) : std::nullopt;
}

// Linear search. The returned pointer points into m_calendars and is valid only until that vector
// changes.
const FakeEventStore::CalendarEntry* FakeEventStore::findCalendar(const QString& identifier) const {
    for (const auto& entry : m_calendars) {
        if (entry.calendar.calendarIdentifier == identifier) {
            return &entry;
        }
    }
    return nullptr;
}

// Checks in order that a calendar is given, that it exists, that it is of the right kind and that
// it allows changes; the first check that fails decides the error. It returns the store's current
// copy, so a saved item carries the current calendar data.
PlatformCalendar FakeEventStore::writableCalendarFor(const std::optional<PlatformCalendar>& wanted,
                                                     EntityType entity) const {
    if (!wanted) {
        throw EventStoreError(Code::InvalidItem, QStringLiteral("The item has no calendar."));
    }
    const CalendarEntry* entry = findCalendar(wanted->calendarIdentifier);
    if (!entry) {
        throw EventStoreError::withDefaultMessage(Code::NotFound);
    }
    if (entry->entity != entity) {
        throw EventStoreError::wrongKindOfCalendar();
    }
    if (!entry->calendar.allowsContentModifications) {
        throw EventStoreError::withDefaultMessage(Code::ReadOnly);
    }
    return entry->calendar;
}

// --- Events ---------------------------------------------------------------------------------------

FakeEventStore::Series* FakeEventStore::findSeries(const QString& eventIdentifier) {
    // Searches the working snapshot only. The pointer is valid until a series is added to or
    // erased from m_working.series.
    for (Series& series : m_working.series) {
        if (series.master.eventIdentifier == eventIdentifier) {
            return &series;
        }
    }
    return nullptr;
}

const FakeEventStore::Series* FakeEventStore::findSeries(const QString& eventIdentifier) const {
    // The const_cast only shares the lookup; nothing is modified through it.
    return const_cast<FakeEventStore*>(this)->findSeries(eventIdentifier);
}

// Lists the start dates of a series within [from, until), with excluded keys dropped. Only the
// first recurrence rule is used. Occurrences before from are still generated and counted toward a
// count limit, so a count of 3 ends after the third occurrence even when the window starts later.
std::vector<core::Date> FakeEventStore::occurrenceStarts(const Series& series, core::Date from,
                                                         core::Date until) const {
    std::vector<core::Date> result;
    const PlatformEvent& master = series.master;
    if (!master.startDate) {
        return result;
    }
    const core::Date first = *master.startDate;
    if (!master.hasRecurrenceRules()) {
        if (first >= from && first < until) {
            result.push_back(first);
        }
        return result;
    }
    const PlatformRecurrenceRule& rule = master.recurrenceRules.front();
    // Steps are computed in the event's time zone, or in the current one when the event has none.
    const core::Calendar calendar(master.timeZone.value_or(core::TimeZone::current()), core::Locale::current());
    // An interval of 0 or less counts as 1.
    const int interval = std::max(1, rule.interval);
    core::Date lastAllowed = core::Date::distantFuture();
    int countLimit = std::numeric_limits<int>::max();
    // An end date wins over a count, and a count of 0 or less means no limit.
    if (rule.end) {
        if (rule.end->endDate) {
            lastAllowed = *rule.end->endDate;
        } else if (rule.end->occurrenceCount > 0) {
            countLimit = rule.end->occurrenceCount;
        }
    }

    // Candidates in increasing order; the callback answers false to stop.
    int produced = 0;
    // Returns false at the first candidate past the end date, the window end or the count. An
    // excluded candidate and one before from still use up the count.
    auto take = [&](core::Date candidate) {
        if (candidate > lastAllowed || candidate >= until || produced >= countLimit) {
            return false;
        }
        ++produced;
        const double key = wholeSeconds(candidate);
        const bool excluded = std::find(series.excluded.begin(), series.excluded.end(), key) != series.excluded.end();
        if (!excluded && candidate >= from) {
            result.push_back(candidate);
        }
        return true;
    };

    using Frequency = PlatformRecurrenceRule::Frequency;
    const bool byWeekday = rule.frequency == Frequency::Weekly && rule.daysOfTheWeek && !rule.daysOfTheWeek->empty();
    if (byWeekday) {
        std::vector<int> weekdays;
        for (const auto& day : *rule.daysOfTheWeek) {
            weekdays.push_back(day.dayOfWeek);
        }
        std::sort(weekdays.begin(), weekdays.end());
        weekdays.erase(std::unique(weekdays.begin(), weekdays.end()), weekdays.end());
        // Weeks are counted from the rule's first day of the week (Monday unless it
        // says otherwise), as the calendar files count them: every other week from a
        // Saturday still holds the Sunday after it.
        const int weekStart = rule.firstDayOfTheWeek >= 1 && rule.firstDayOfTheWeek <= 7 ? rule.firstDayOfTheWeek : 2;
        // Gives a weekday's position from the week start. With weekStart 2, Monday is 0, Sunday
        // (1) is 6 and Saturday (7) is 5.
        const auto sinceWeekStart = [weekStart](int weekday) { return (weekday - weekStart + 7) % 7; };
        const int firstOffset = sinceWeekStart(calendar.component(core::CalendarUnit::Weekday, first));
        // Sorts by position in the week so that the candidates within each week come in increasing
        // date order; take() depends on this to stop at the first one past the end.
        std::sort(weekdays.begin(), weekdays.end(),
                  [&](int a, int b) { return sinceWeekStart(a) < sinceWeekStart(b); });
        for (int week = 0; week < kMaxExpansionSteps; ++week) {
            bool more = true;
            for (int weekday : weekdays) {
                // The offset counts from first. If first falls on a Wednesday (position 2), the
                // interval is 2 and the rule lists Friday (position 4), then week 0 gives first +
                // 2 days and week 1 gives first + 16 days.
                const auto day = calendar.dateByAdding(
                    core::CalendarUnit::Day, week * 7 * interval + sinceWeekStart(weekday) - firstOffset, first);
                // Rule days in the first week that fall before the series start are skipped, and
                // the expansion goes on.
                if (!day || *day < first) {
                    continue;
                }
                if (!take(*day)) {
                    more = false;
                    break;
                }
            }
            if (!more) {
                break;
            }
        }
        return result;
    }

    core::CalendarUnit unit = core::CalendarUnit::Day;
    int step = interval;
    switch (rule.frequency) {
        case Frequency::Daily:
            break;
        // Without listed weekdays, a weekly rule steps 7 × interval days from the start.
        case Frequency::Weekly:
            step = 7 * interval;
            break;
        case Frequency::Monthly:
            unit = core::CalendarUnit::Month;
            break;
        case Frequency::Yearly:
            unit = core::CalendarUnit::Year;
            break;
    }
    // Adding months clamps 31 January to 28 February; the calendar files skip such
    // months instead, and so does this store.
    const int firstDay = calendar.component(core::CalendarUnit::Day, first);
    for (int n = 0; n < kMaxExpansionSteps; ++n) {
        // Each candidate is added to first rather than to the previous candidate, so a clamped
        // month does not shift the later ones: 31 January + 1 month gives 28 February, which is
        // skipped, and + 2 months gives 31 March.
        const auto candidate = n == 0 ? std::optional<core::Date>(first) : calendar.dateByAdding(unit, n * step, first);
        // A skipped month uses up one of the kMaxExpansionSteps steps but not the occurrence
        // count.
        if (candidate && unit != core::CalendarUnit::Day &&
            calendar.component(core::CalendarUnit::Day, *candidate) != firstDay) {
            continue;
        }
        // A date the calendar cannot form ends the expansion, just as a refusal from take() does.
        if (!candidate || !take(*candidate)) {
            break;
        }
    }
    return result;
}

// Searches the one-second window of the key, so a start with fractional seconds still matches. An
// excluded date is not an occurrence, because occurrenceStarts() already drops it.
bool FakeEventStore::isOccurrence(const Series& series, core::Date occurrenceDate) const {
    const double key = wholeSeconds(occurrenceDate);
    for (core::Date start : occurrenceStarts(series, core::Date(key), core::Date(key + 1))) {
        if (wholeSeconds(start) == key) {
            return true;
        }
    }
    return false;
}

// An override for that second is returned as it is stored. Otherwise the master is moved to the
// occurrence date and keeps its duration: a master from 10:00 to 11:00 gives 10:00 to 11:00 on the
// occurrence's day.
PlatformEvent FakeEventStore::occurrence(const Series& series, core::Date occurrenceDate) const {
    if (auto it = series.overrides.find(wholeSeconds(occurrenceDate)); it != series.overrides.end()) {
        return detachedOccurrence(series, it->second);
    }
    PlatformEvent event = series.master;
    event.seriesStart = event.hasRecurrenceRules() ? event.startDate : std::nullopt;
    const core::Date start = event.startDate.value_or(occurrenceDate);
    const double duration = event.endDate.value_or(start) - start;
    event.startDate = occurrenceDate;
    event.endDate = occurrenceDate + duration;
    event.occurrenceDate = occurrenceDate;
    event.isDetached = false;
    return withCurrentCalendar(event);
}

PlatformEvent FakeEventStore::detachedOccurrence(const Series& series, PlatformEvent detached) const {
    detached.seriesStart = series.master.hasRecurrenceRules() ? series.master.startDate : std::nullopt;
    return withCurrentCalendar(std::move(detached));
}

// Items hold a copy of their calendar. Replacing that copy here makes reads show the calendar's
// current flags, while an item whose calendar was removed keeps its old copy.
PlatformEvent FakeEventStore::withCurrentCalendar(PlatformEvent event) const {
    if (event.calendar) {
        if (const CalendarEntry* entry = findCalendar(event.calendar->calendarIdentifier)) {
            event.calendar = entry->calendar;
        }
    }
    return event;
}

PlatformReminder FakeEventStore::withCurrentCalendar(PlatformReminder reminder) const {
    if (reminder.calendar) {
        if (const CalendarEntry* entry = findCalendar(reminder.calendar->calendarIdentifier)) {
            reminder.calendar = entry->calendar;
        }
    }
    return reminder;
}

// Reads the working snapshot, so staged changes are included. A series whose calendar is gone, or
// is not among the given identifiers, is skipped.
std::vector<PlatformEvent> FakeEventStore::events(core::Date start, core::Date end,
                                                  const std::optional<QStringList>& calendarIdentifiers) const {
    std::vector<PlatformEvent> result;
    if (!hasAccess(EntityType::Event)) {
        return result;
    }
    for (const Series& series : m_working.series) {
        const auto& calendar = series.master.calendar;
        if (!calendar || !findCalendar(calendar->calendarIdentifier)) {
            continue;
        }
        if (calendarIdentifiers && !calendarIdentifiers->contains(calendar->calendarIdentifier)) {
            continue;
        }
        if (!series.master.hasRecurrenceRules()) {
            if (overlaps(series.master, start, end)) {
                result.push_back(withCurrentCalendar(series.master));
            }
            continue;
        }
        // Occurrences that start before the window may still reach into it.
        const double longest = [&] {
            double duration =
                series.master.endDate.value_or(core::Date()) - series.master.startDate.value_or(core::Date());
            for (const auto& [key, detached] : series.overrides) {
                duration = std::max(
                    duration, detached.endDate.value_or(core::Date()) - detached.startDate.value_or(core::Date()));
            }
            return std::max(0.0, duration);
        }();
        for (core::Date occurrenceDate : occurrenceStarts(series, start - longest - 1, end)) {
            if (series.overrides.count(wholeSeconds(occurrenceDate)) != 0) {
                continue;  // detached occurrences are listed below, wherever they moved
            }
            PlatformEvent event = occurrence(series, occurrenceDate);
            if (overlaps(event, start, end)) {
                result.push_back(std::move(event));
            }
        }
        // Overrides are tested where they now lie, so an occurrence moved into the window is
        // listed even when its original date lies outside it.
        for (const auto& [key, detached] : series.overrides) {
            if (overlaps(detached, start, end)) {
                result.push_back(detachedOccurrence(series, detached));
            }
        }
    }
    // The stable sort keeps series order for equal starts.
    std::stable_sort(result.begin(), result.end(), [](const PlatformEvent& a, const PlatformEvent& b) {
        return a.startDate.value_or(core::Date()) < b.startDate.value_or(core::Date());
    });
    return result;
}

// Gives the occurrence at the master's start, which is the override when that occurrence was
// detached.
std::optional<PlatformEvent> FakeEventStore::event(const QString& eventIdentifier) const {
    if (!hasAccess(EntityType::Event)) {
        return std::nullopt;
    }
    const Series* series = findSeries(eventIdentifier);
    if (!series) {
        return std::nullopt;
    }
    return occurrence(*series, series->master.startDate.value_or(core::Date()));
}

// Matches in whole seconds, overrides first and then generated occurrences. An excluded date, or
// one the rule never reaches, gives nullopt.
std::optional<PlatformEvent> FakeEventStore::event(const QString& eventIdentifier, core::Date occurrenceDate) const {
    if (!hasAccess(EntityType::Event)) {
        return std::nullopt;
    }
    const Series* series = findSeries(eventIdentifier);
    if (!series) {
        return std::nullopt;
    }
    const double key = wholeSeconds(occurrenceDate);
    if (auto it = series->overrides.find(key); it != series->overrides.end()) {
        return detachedOccurrence(*series, it->second);
    }
    for (core::Date start : occurrenceStarts(*series, core::Date(key), core::Date(key + 1))) {
        if (wholeSeconds(start) == key) {
            return occurrence(*series, start);
        }
    }
    return std::nullopt;
}

// Events are searched before reminders. event() cannot be empty here, because access was checked
// and the series was just found.
std::optional<PlatformCalendarItem> FakeEventStore::calendarItem(const QString& calendarItemIdentifier) const {
    if (hasAccess(EntityType::Event)) {
        for (const Series& series : m_working.series) {
            if (series.master.calendarItemIdentifier == calendarItemIdentifier) {
                return PlatformCalendarItem(*event(series.master.eventIdentifier));
            }
        }
    }
    if (hasAccess(EntityType::Reminder)) {
        for (const PlatformReminder& reminder : m_working.reminders) {
            if (reminder.calendarItemIdentifier == calendarItemIdentifier) {
                return PlatformCalendarItem(withCurrentCalendar(reminder));
            }
        }
    }
    return std::nullopt;
}

// Checks in order: the injected failure, access (WriteOnly is enough), a start date, the target
// calendar, and an end not before the start. A new event becomes a series of its own; an existing
// one is found by eventIdentifier and its revision is checked.
PlatformEvent FakeEventStore::saveEvent(const PlatformEvent& event, Span span, bool commit) {
    checkFailure(Operation::SaveEvent);
    const AuthorizationStatus access = authorizationStatus(EntityType::Event);
    if (access != AuthorizationStatus::FullAccess && access != AuthorizationStatus::WriteOnly) {
        throw EventStoreError::withDefaultMessage(Code::AccessDenied);
    }
    if (!event.startDate) {
        throw EventStoreError(Code::InvalidItem, QStringLiteral("The event has no start date."));
    }
    PlatformEvent saved = event;
    saved.calendar = writableCalendarFor(event.calendar, EntityType::Event);
    if (!saved.endDate) {
        saved.endDate = saved.startDate;
    }
    if (*saved.endDate < *saved.startDate) {
        throw EventStoreError(Code::InvalidItem, QStringLiteral("The start date must be before the end date."));
    }
    // Every save issues a new revision, so a caller still holding the old one gets Conflict on its
    // next save.
    saved.revision = newIdentifier(QStringLiteral("rev-"));

    // The caller's identifiers are replaced with new ones; a given external identifier is kept.
    if (event.eventIdentifier.isEmpty()) {
        saved.eventIdentifier = newIdentifier(QStringLiteral("E"));
        saved.calendarItemIdentifier = newIdentifier(QStringLiteral("I"));
        if (!saved.calendarItemExternalIdentifier) {
            saved.calendarItemExternalIdentifier = saved.eventIdentifier + QStringLiteral("@fake.invalid");
        }
        saved.occurrenceDate = saved.startDate;
        saved.isDetached = false;
        m_working.series.push_back(Series{saved, {}, {}});
        finish(commit);
        return withCurrentCalendar(saved);
    }

    Series* series = findSeries(event.eventIdentifier);
    if (!series) {
        throw EventStoreError::withDefaultMessage(Code::NotFound);
    }
    // An empty revision skips the check. A revision matches when it is the master's or any
    // override's, so a detached occurrence can be saved with the revision it was read with.
    if (!event.revision.isEmpty() && event.revision != series->master.revision) {
        bool matchesOverride = false;
        for (const auto& [key, detached] : series->overrides) {
            matchesOverride = matchesOverride || detached.revision == event.revision;
        }
        if (!matchesOverride) {
            throw EventStoreError::withDefaultMessage(Code::Conflict);
        }
    }
    const PlatformEvent& master = series->master;
    // The series' current calendar must allow changes as well as the target calendar, so an event
    // cannot be moved out of a read-only calendar.
    if (!series->master.calendar || !findCalendar(master.calendar->calendarIdentifier) ||
        !findCalendar(master.calendar->calendarIdentifier)->calendar.allowsContentModifications) {
        throw EventStoreError::withDefaultMessage(Code::ReadOnly);
    }
    // The identifiers always come from the series, whatever the caller sent.
    saved.eventIdentifier = master.eventIdentifier;
    saved.calendarItemIdentifier = master.calendarItemIdentifier;
    saved.calendarItemExternalIdentifier = master.calendarItemExternalIdentifier;

    // A single event is replaced whole and the span is ignored. The result is read back through
    // event(), so it carries the current calendar.
    if (!master.hasRecurrenceRules()) {
        saved.occurrenceDate = saved.startDate;
        saved.isDetached = false;
        *series = Series{saved, {}, {}};
        finish(commit);
        return *this->event(saved.eventIdentifier);
    }

    // Without an occurrence date, the first occurrence is meant.
    const core::Date occurrenceDate = event.occurrenceDate.value_or(*master.startDate);
    const double key = wholeSeconds(occurrenceDate);
    std::optional<core::Date> exactDate;
    // An override keeps its exact original date. Otherwise the start generated in that second is
    // used, so a date with different fractional seconds still finds it.
    if (auto it = series->overrides.find(key); it != series->overrides.end()) {
        exactDate = it->second.occurrenceDate;
    } else {
        for (core::Date start : occurrenceStarts(*series, core::Date(key), core::Date(key + 1))) {
            if (wholeSeconds(start) == key) {
                exactDate = start;
            }
        }
    }
    if (!exactDate) {
        throw EventStoreError::withDefaultMessage(Code::NotFound);
    }

    // Detaches the occurrence. The master's rules replace whatever rules the caller sent, and the
    // override is stored under the occurrence's key, replacing an earlier one.
    if (span == Span::ThisEvent) {
        saved.recurrenceRules = master.recurrenceRules;
        saved.occurrenceDate = exactDate;
        saved.isDetached = true;
        series->overrides.insert_or_assign(key, saved);
        finish(commit);
        return withCurrentCalendar(saved);
    }

    saved.occurrenceDate = saved.startDate;
    saved.isDetached = false;
    // A key at or before the master's start means the whole series changes.
    if (key <= wholeSeconds(*master.startDate)) {
        // The whole series changes; detached occurrences survive only when the pattern stayed.
        const bool patternKept = saved.startDate == master.startDate && saved.recurrenceRules == master.recurrenceRules;
        Series replaced{saved, patternKept ? series->excluded : std::vector<double>{},
                        patternKept ? series->overrides : std::map<double, PlatformEvent>{}};
        *series = std::move(replaced);
        finish(commit);
        return *this->event(saved.eventIdentifier);
    }

    // A later occurrence: the series ends before it and the rest becomes a new series.
    PlatformRecurrenceRule& rule = series->master.recurrenceRules.front();
    // Splits the series. The old rule ends one second before the occurrence, exclusions and
    // overrides from that key on are dropped, and the old master gets a new revision. The saved
    // event starts a new series with the caller's rules and new identifiers, including a new
    // external identifier.
    rule.end = PlatformRecurrenceEnd{*exactDate - 1, 0};
    std::erase_if(series->excluded, [&](double excludedKey) { return excludedKey >= key; });
    std::erase_if(series->overrides, [&](const auto& entry) { return entry.first >= key; });
    series->master.revision = newIdentifier(QStringLiteral("rev-"));
    saved.eventIdentifier = newIdentifier(QStringLiteral("E"));
    saved.calendarItemIdentifier = newIdentifier(QStringLiteral("I"));
    saved.calendarItemExternalIdentifier = saved.eventIdentifier + QStringLiteral("@fake.invalid");
    m_working.series.push_back(Series{saved, {}, {}});
    finish(commit);
    return *this->event(saved.eventIdentifier);
}

// Revisions are not checked here. A single event, or FutureEvents from the first occurrence or
// earlier, removes the whole series. ThisEvent, even on the first occurrence of a repeating
// series, only excludes that one occurrence.
void FakeEventStore::removeEvent(const PlatformEvent& event, Span span, bool commit) {
    checkFailure(Operation::RemoveEvent);
    const AuthorizationStatus access = authorizationStatus(EntityType::Event);
    if (access != AuthorizationStatus::FullAccess && access != AuthorizationStatus::WriteOnly) {
        throw EventStoreError::withDefaultMessage(Code::AccessDenied);
    }
    Series* series = findSeries(event.eventIdentifier);
    if (!series) {
        throw EventStoreError::withDefaultMessage(Code::NotFound);
    }
    const PlatformEvent& master = series->master;
    const CalendarEntry* calendar = master.calendar ? findCalendar(master.calendar->calendarIdentifier) : nullptr;
    if (!calendar || !calendar->calendar.allowsContentModifications) {
        throw EventStoreError::withDefaultMessage(Code::ReadOnly);
    }
    const double key = wholeSeconds(event.occurrenceDate.value_or(master.startDate.value_or(core::Date())));
    const bool wholeSeries =
        !master.hasRecurrenceRules() || (span == Span::FutureEvents && key <= wholeSeconds(*master.startDate));
    if (wholeSeries) {
        const QString identifier = master.eventIdentifier;
        std::erase_if(m_working.series,
                      [&](const Series& candidate) { return candidate.master.eventIdentifier == identifier; });
    } else if (series->overrides.count(key) == 0 && !isOccurrence(*series, core::Date(key))) {
        // Reached when the date is neither a detached occurrence nor a generated one, which
        // includes a date that was already excluded.
        throw EventStoreError::withDefaultMessage(Code::NotFound);
    } else if (span == Span::ThisEvent) {
        // The key is excluded and any detached version erased, so the occurrence disappears
        // wherever it had moved.
        series->excluded.push_back(key);
        series->overrides.erase(key);
        series->master.revision = newIdentifier(QStringLiteral("rev-"));
    } else {
        // Ends the rule one second before the occurrence and applies the same clean-up as the
        // split in saveEvent(), but starts no new series.
        series->master.recurrenceRules.front().end = PlatformRecurrenceEnd{core::Date(key - 1), 0};
        std::erase_if(series->excluded, [&](double excludedKey) { return excludedKey >= key; });
        std::erase_if(series->overrides, [&](const auto& entry) { return entry.first >= key; });
        series->master.revision = newIdentifier(QStringLiteral("rev-"));
    }
    finish(commit);
}

// Snapshots the working item into m_storedCopies and names the snapshot by its index, stored in
// content, for copyOf(). Copies are only appended, so earlier indices stay valid. Events are
// looked up by eventIdentifier first, then reminders by calendarItemIdentifier.
std::optional<StoredItem> FakeEventStore::storedItem(const QString& identifier) const {
    Copy copy;
    QString revision;
    if (const Series* series = hasAccess(EntityType::Event) ? findSeries(identifier) : nullptr) {
        copy.series = *series;
        revision = series->master.revision;
    } else if (hasAccess(EntityType::Reminder)) {
        const auto found =
            std::find_if(m_working.reminders.begin(), m_working.reminders.end(),
                         [&](const PlatformReminder& r) { return r.calendarItemIdentifier == identifier; });
        if (found == m_working.reminders.end()) {
            return std::nullopt;
        }
        copy.reminder = *found;
        revision = found->revision;
    } else {
        return std::nullopt;
    }
    m_storedCopies.push_back(std::move(copy));
    return StoredItem{identifier, QStringLiteral("fake"), QByteArray::number(m_storedCopies.size() - 1), revision};
}

// Content that does not parse, or that lies out of range, gives NotFound, which undoChange()
// passes on.
const FakeEventStore::Copy& FakeEventStore::copyOf(const StoredItem& item) const {
    bool known = false;
    const qsizetype index = item.content.toLongLong(&known);
    if (!known || index < 0 || index >= static_cast<qsizetype>(m_storedCopies.size())) {
        throw EventStoreError::withDefaultMessage(Code::NotFound);
    }
    return m_storedCopies[static_cast<size_t>(index)];
}

// Runs in three passes. The first checks every item without touching anything: the failure set for
// the equivalent save or removal, access, that the item stands exactly as written (or is absent
// when nothing was written), and that its calendars allow changes. The second looks for clashes by
// external identifier, and only the third writes. A mismatch returns changedElsewhere before any
// item is written; any difference counts as a mismatch.
UndoneChange FakeEventStore::undoChange(const std::vector<ItemChange>& items, bool commit) {
    const UndoneChange changedElsewhere;
    struct Step {
        QString identifier;
        const Copy* before = nullptr;
        bool reminder = false;
    };
    std::vector<Step> steps;
    QSet<QString> leaving;
    for (const ItemChange& change : items) {
        // The written copy is preferred for naming the item. A change with neither copy is
        // skipped.
        const StoredItem* any = change.written ? &*change.written : change.before ? &*change.before : nullptr;
        if (!any) {
            continue;
        }
        const Copy* written = change.written ? &copyOf(*change.written) : nullptr;
        const Copy* before = change.before ? &copyOf(*change.before) : nullptr;
        // The stored item's identifier field holds the identifier that storedItem() was given,
        // which for a reminder is its calendarItemIdentifier.
        const Step step{any->eventIdentifier, before, (written ? written : before)->reminder.has_value()};
        // Each item is saved back, or removed: those operations fail as set.
        if (step.reminder) {
            // Putting an item back counts as a save; removing one that did not exist before counts
            // as a removal.
            checkFailure(before ? Operation::SaveReminder : Operation::RemoveReminder);
        } else {
            checkFailure(before ? Operation::SaveEvent : Operation::RemoveEvent);
        }
        if (!hasAccess(step.reminder ? EntityType::Reminder : EntityType::Event)) {
            throw EventStoreError::withDefaultMessage(Code::AccessDenied);
        }
        if (step.reminder) {
            const auto now = std::find_if(m_working.reminders.begin(), m_working.reminders.end(),
                                          [&](const auto& r) { return r.calendarItemIdentifier == step.identifier; });
            const bool present = now != m_working.reminders.end();
            // With a written copy, the reminder must be present and equal to it. Without one, the
            // change removed the reminder, and it must still be absent.
            if (written ? !present || *now != *written->reminder : present) {
                return changedElsewhere;
            }
            if (present) {
                // Called only for its throw: both the current calendar and the earlier calendar
                // must allow changes.
                writableCalendarFor(now->calendar, EntityType::Reminder);
            }
            if (before) {
                writableCalendarFor(before->reminder->calendar, EntityType::Reminder);
            }
        } else {
            const Series* now = findSeries(step.identifier);
            if (written ? !now || !(*now == *written->series) : now != nullptr) {
                return changedElsewhere;
            }
            if (now) {
                writableCalendarFor(now->master.calendar, EntityType::Event);
            }
            if (before) {
                writableCalendarFor(before->series->master.calendar, EntityType::Event);
            }
        }
        // Items the change created are removed by the undo. They are recorded so that the clash
        // check below ignores them.
        if (!before) {
            leaving.insert(step.identifier);
        }
        steps.push_back(step);
    }
    // A series put back must not stand elsewhere by then (a sync tool re-adds an item under a new identifier).
    for (const Step& step : steps) {
        // Checks only series that are gone now and would be added back.
        if (step.reminder || !step.before || findSeries(step.identifier)) {
            continue;
        }
        const std::optional<QString>& external = step.before->series->master.calendarItemExternalIdentifier;
        // For example, the change removed an event and another program re-created it as E9 with
        // the same external identifier; putting the old one back would duplicate it, so nothing is
        // undone.
        if (external && std::any_of(m_working.series.begin(), m_working.series.end(), [&](const Series& other) {
                return other.master.eventIdentifier != step.identifier &&
                       !leaving.contains(other.master.eventIdentifier) &&
                       other.master.calendarItemExternalIdentifier == external;
            })) {
            return changedElsewhere;
        }
    }
    // Each item is erased and its earlier copy appended. Restored items therefore move to the end
    // of the working lists, and events with equal starts may be listed in a different order.
    for (const Step& step : steps) {
        if (step.reminder) {
            std::erase_if(m_working.reminders,
                          [&](const PlatformReminder& r) { return r.calendarItemIdentifier == step.identifier; });
            if (step.before) {
                m_working.reminders.push_back(*step.before->reminder);
            }
        } else {
            std::erase_if(m_working.series,
                          [&](const Series& series) { return series.master.eventIdentifier == step.identifier; });
            if (step.before) {
                m_working.series.push_back(*step.before->series);
            }
        }
    }
    // If committing fails, finish() restores the committed snapshot and rethrows, so none of the
    // undo remains.
    finish(commit);
    return UndoneChange{true, {}};
}

// --- Reminders ------------------------------------------------------------------------------------

void FakeEventStore::fetchIncompleteReminders(const std::optional<QStringList>& calendarIdentifiers,
                                              RemindersCompletion completion) {
    // The answer is computed at call time. An injected failure gives nullopt, while missing access
    // gives an empty list.
    std::optional<std::vector<PlatformReminder>> answer;
    try {
        checkFailure(Operation::FetchReminders);
        answer.emplace();
        if (hasAccess(EntityType::Reminder)) {
            for (const PlatformReminder& reminder : m_working.reminders) {
                const bool inList =
                    reminder.calendar && findCalendar(reminder.calendar->calendarIdentifier) &&
                    (!calendarIdentifiers || calendarIdentifiers->contains(reminder.calendar->calendarIdentifier));
                if (inList && !reminder.isCompleted) {
                    answer->push_back(withCurrentCalendar(reminder));
                }
            }
        }
    } catch (const EventStoreError&) {
        answer.reset();
    }
    if (m_holdFetches) {
        m_heldFetches.push_back(HeldFetch{std::move(answer), std::move(completion)});
        return;
    }
    // Posted from a zero timer, so the completion never runs inside this call.
    QTimer::singleShot(0, this, [answer = std::move(answer), completion = std::move(completion)]() mutable {
        completion(std::move(answer));
    });
}

// Needs FullAccess, where saveEvent() also accepts WriteOnly. The calendar from
// writableCalendarFor() is already current, so saved is returned without withCurrentCalendar().
PlatformReminder FakeEventStore::saveReminder(const PlatformReminder& reminder, bool commit) {
    checkFailure(Operation::SaveReminder);
    if (!hasAccess(EntityType::Reminder)) {
        throw EventStoreError::withDefaultMessage(Code::AccessDenied);
    }
    PlatformReminder saved = reminder;
    saved.calendar = writableCalendarFor(reminder.calendar, EntityType::Reminder);
    saved.revision = newIdentifier(QStringLiteral("rev-"));
    if (reminder.calendarItemIdentifier.isEmpty()) {
        saved.calendarItemIdentifier = newIdentifier(QStringLiteral("R"));
        if (!saved.calendarItemExternalIdentifier) {
            saved.calendarItemExternalIdentifier = saved.calendarItemIdentifier + QStringLiteral("@fake.invalid");
        }
        m_working.reminders.push_back(saved);
        finish(commit);
        return saved;
    }
    auto it = std::find_if(m_working.reminders.begin(), m_working.reminders.end(), [&](const PlatformReminder& r) {
        return r.calendarItemIdentifier == reminder.calendarItemIdentifier;
    });
    if (it == m_working.reminders.end()) {
        throw EventStoreError::withDefaultMessage(Code::NotFound);
    }
    // As for events, an empty revision skips the check.
    if (!reminder.revision.isEmpty() && reminder.revision != it->revision) {
        throw EventStoreError::withDefaultMessage(Code::Conflict);
    }
    *it = saved;
    finish(commit);
    return saved;
}

// No calendar or revision check is made. Every reminder with that identifier is removed, and
// finding none gives NotFound.
void FakeEventStore::removeReminder(const PlatformReminder& reminder, bool commit) {
    checkFailure(Operation::RemoveReminder);
    if (!hasAccess(EntityType::Reminder)) {
        throw EventStoreError::withDefaultMessage(Code::AccessDenied);
    }
    const auto removed = std::erase_if(m_working.reminders, [&](const PlatformReminder& r) {
        return r.calendarItemIdentifier == reminder.calendarItemIdentifier;
    });
    if (removed == 0) {
        throw EventStoreError::withDefaultMessage(Code::NotFound);
    }
    finish(commit);
}

// --- Transactions ---------------------------------------------------------------------------------

void FakeEventStore::finish(bool commitNow) {
    // m_staged is set even for an immediate write, so commit() sees the change and queues
    // changed().
    m_staged = true;
    if (!commitNow) {
        return;
    }
    try {
        commit();
    } catch (const EventStoreError&) {
        // As the file store does: a change meant to be written at once must not
        // linger to be read, or written by a later commit. Not counted as a reset:
        // the caller did not ask for one.
        m_working = m_committed;
        m_staged = false;
        throw;
    }
}

// An injected Commit failure throws before anything is copied, so the staged changes stay.
// Otherwise the call is counted and the working snapshot copied even when nothing was staged;
// changed() is queued only when something was.
void FakeEventStore::commit() {
    checkFailure(Operation::Commit);
    const bool hadChanges = m_staged;
    m_committed = m_working;
    m_staged = false;
    ++m_commitCount;
    if (hadChanges) {
        // As on the platform, the change notice arrives after the call has returned.
        QMetaObject::invokeMethod(this, &EventStore::changed, Qt::QueuedConnection);
    }
}

// Drops every staged change and emits nothing.
void FakeEventStore::reset() {
    m_working = m_committed;
    m_staged = false;
    ++m_resetCount;
}

// Only counts the call; external changes are signalled through simulateExternalChange().
void FakeEventStore::refreshSources() {
    ++m_refreshCount;
}

// Identifiers of every kind draw on one counter, so no two identifiers this method issues within
// one store are equal, whatever their prefix.
QString FakeEventStore::newIdentifier(const QString& prefix) {
    return prefix + QString::number(m_nextIdentifier++);
}

}  // namespace platform
