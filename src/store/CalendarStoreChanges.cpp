// The changing operations of CalendarStore: create, update and delete events,
// create and complete reminders.

#include "store/CalendarStore.h"

#include "model/CalendarStoreError.h"

#include <algorithm>
#include <cmath>

namespace store {
namespace {

QString quoted(const QString& prefix, const QString& title) {
    return prefix + QStringLiteral("\u201C") + title + QStringLiteral("\u201D");
}

bool hasEventWriteAccess(model::AccessStatus access) {
    return access == model::AccessStatus::fullAccess || access == model::AccessStatus::writeOnly;
}

}  // namespace

std::optional<QString> CalendarStore::undoLabel() const {
    if (m_undoStack.empty())
        return std::nullopt;
    return m_undoStack.back().label;
}

void CalendarStore::pushUndo(const QString& label, UndoAction action) {
    m_undoStack.push_back(UndoEntry{QUuid::createUuid(), label, std::move(action)});
    emit undoStackChanged();
}

void CalendarStore::apply(const model::EventDraft& draft, platform::PlatformEvent& event,
                          model::DraftFields fields) const {
    model::writeFields(draft, event, fields, [this](const QString& id) { return m_ek.calendar(id); });
}

platform::PlatformEvent CalendarStore::createPlatformEvent(const model::EventDraft& draft) {
    if (!hasEventWriteAccess(m_eventAccess))
        throw model::CalendarStoreError::notAuthorized();
    platform::PlatformEvent event;
    apply(draft, event);
    if (!event.calendar)
        event.calendar = m_ek.defaultCalendarForNewEvents();
    if (!event.calendar)
        throw model::CalendarStoreError::noWritableCalendar();
    return m_ek.saveEvent(event, platform::Span::ThisEvent, true);
}

model::ODEvent CalendarStore::create(const model::EventDraft& draft) {
    const platform::PlatformEvent saved = createPlatformEvent(draft);
    const model::ODEvent event = model::ODEvent::fromPlatform(saved);
    UndoAction action;
    action.items.push_back({std::nullopt, m_ek.storedItem(saved.eventIdentifier)});
    action.calendarIDs << event.calendarID;
    pushUndo(quoted(QStringLiteral("Created "), draft.title), std::move(action));
    reload();
    return event;
}

namespace {

// A file may give one occurrence more than once (two versions a sync left, both shown under one id): a change goes to
// the copy the screen showed, told by what it showed, never to another found by its date. Where no copy shows that
// any more, the one shown is gone; where several do, which one was meant cannot be told.
platform::PlatformEvent shownCopy(std::vector<platform::PlatformEvent> copies, const model::EventDraft* shown) {
    if (copies.size() == 1)
        return std::move(copies.front());
    if (!shown)
        throw platform::EventStoreError::occurrenceGivenTwice();
    // The copies of one occurrence share the series' repetition.
    const model::DraftFields told = model::kAllDraftFields & ~model::DraftFields(model::DraftField::repetition);
    std::erase_if(copies, [&](const platform::PlatformEvent& copy) {
        return model::differingFields(*shown, model::EventDraft::fromEvent(model::ODEvent::fromPlatform(copy))) &
               told;
    });
    if (copies.empty())
        throw model::CalendarStoreError::notFound();
    if (copies.size() > 1)
        throw platform::EventStoreError::occurrenceGivenTwice();
    return std::move(copies.front());
}

}  // namespace

platform::PlatformEvent CalendarStore::platformEvent(const QString& id, const model::EventDraft* shown) const {
    const model::ODEvent::ParsedID parsed = model::ODEvent::parseID(m_undoReferences.resolve(id));
    if (!parsed.seconds) {
        if (auto event = m_ek.event(parsed.identifier))
            return *event;
        throw model::CalendarStoreError::notFound();
    }
    // An occurrence is named by its series and its original date, wherever it has
    // been moved to since; a number that is no date names nothing.
    const double seconds = *parsed.seconds;
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e12)
        throw model::CalendarStoreError::notFound();
    if (std::vector<platform::PlatformEvent> copies = m_ek.occurrenceCopies(parsed.identifier, core::Date(seconds));
        !copies.empty())
        return shownCopy(std::move(copies), shown);
    // A single event's id carries the start it had when the id was made: another program (a sync bringing a
    // reschedule) may have moved it since, and it is still the event of that identifier.
    const std::optional<platform::PlatformEvent> first = m_ek.event(parsed.identifier);
    if (first && !first->hasRecurrenceRules() && !first->isDetached)
        return *first;
    if (first && first->seriesStart)
        if (std::optional<platform::PlatformEvent> moved = movedOccurrence(*first, seconds))
            return *moved;
    throw model::CalendarStoreError::notFound();
}

std::optional<platform::PlatformEvent> CalendarStore::movedOccurrence(const platform::PlatformEvent& first,
                                                                      double seconds) const {
    // Another program that moved a whole series (the same rules, another start) moved every occurrence by as much:
    // the series' start as the screens were shown it tells by how much. Gone any other way (excluded, moved on its
    // own, the rules changed), an occurrence is no longer there, and no other one is taken for it.
    const SeriesStarts::Start now{*first.seriesStart, first.recurrenceRules};
    const auto wholeSeconds = [](core::Date date) { return std::trunc(date.secondsSince1970()); };
    std::optional<platform::PlatformEvent> found;
    for (const core::Date earlier : m_seriesStarts.earlierStarts(first.eventIdentifier, now)) {
        const core::Date moved(seconds + (now.start - earlier));
        std::vector<platform::PlatformEvent> copies = m_ek.occurrenceCopies(first.eventIdentifier, moved);
        // Of an occurrence given twice, neither copy is sure.
        if (copies.size() > 1)
            return std::nullopt;
        if (copies.empty())
            continue;
        platform::PlatformEvent& candidate = copies.front();
        if (!candidate.occurrenceDate || !candidate.startDate ||
            wholeSeconds(*candidate.occurrenceDate) != wholeSeconds(moved) ||
            wholeSeconds(*candidate.startDate) != wholeSeconds(moved))
            continue;
        // Shown at more than one start, the series leaves two occurrences the id could name: neither is sure.
        if (found && found->occurrenceDate != candidate.occurrenceDate)
            return std::nullopt;
        found = std::move(candidate);
    }
    return found;
}

std::optional<model::ODEvent> CalendarStore::currentEvent(const QString& id) const {
    try {
        return model::ODEvent::fromPlatform(platformEvent(id));
    } catch (const platform::LocalizedError&) {
        return std::nullopt;
    }
}

void CalendarStore::update(QString id, const model::EventDraft& draft, model::EditSpan span) {
    save(platformEvent(id), draft, span, model::kAllDraftFields);
}

void CalendarStore::update(QString id, const model::EventDraft& edited, model::EditSpan span,
                           const model::EventDraft& basis) {
    platform::PlatformEvent event = platformEvent(id, &basis);
    const model::ODEvent now = model::ODEvent::fromPlatform(event);
    model::EventDraft current = model::EventDraft::fromEvent(now);
    // A draft names a repetition only to change it, and the basis only where the caller read it: without one, no
    // change of it elsewhere can be told.
    model::EventDraft wanted = edited;
    if (!wanted.recurrence)
        wanted.recurrence = basis.recurrence;
    if (basis.recurrence)
        current.recurrence = now.recurrence;
    const model::DraftFields changed = model::differingFields(basis, wanted);
    const model::DraftFields conflicting =
        changed & model::differingFields(basis, current) & model::differingFields(current, wanted);
    if (conflicting)
        throw model::EditConflictError(conflicting, current);
    save(std::move(event), wanted, span, changed);
}

void CalendarStore::save(platform::PlatformEvent event, const model::EventDraft& draft, model::EditSpan span,
                         model::DraftFields fields) {
    const model::ODEvent previous = model::ODEvent::fromPlatform(event);
    const QString identifier = event.eventIdentifier;
    std::optional<platform::StoredItem> before = m_ek.storedItem(identifier);
    apply(draft, event, fields);
    const platform::PlatformEvent saved = m_ek.saveEvent(event, model::toPlatformSpan(span), true);
    const QString newID = model::ODEvent::idOf(saved);
    m_undoReferences.rememberReplacement(previous.id, newID);
    UndoAction action;
    action.items.push_back({std::move(before), m_ek.storedItem(identifier)});
    // Split off, or moved to another calendar, the event is an item of its own now.
    if (saved.eventIdentifier != identifier)
        action.items.push_back({std::nullopt, m_ek.storedItem(saved.eventIdentifier)});
    action.calendarIDs << previous.calendarID;
    if (saved.calendar && saved.calendar->calendarIdentifier != previous.calendarID)
        action.calendarIDs << saved.calendar->calendarIdentifier;
    action.replacedID = previous.id;
    action.replacingID = newID;
    pushUndo(quoted(QStringLiteral("Edited "), previous.title), std::move(action));
    emit eventsReplaced(editReplacements(*m_events, previous, model::ODEvent::fromPlatform(saved), span, m_ek));
    reload();
}

void CalendarStore::deleteEvent(QString id, model::EditSpan span) {
    remove(platformEvent(id), span);
}

void CalendarStore::deleteEvent(QString id, model::EditSpan span, const model::EventDraft& shown) {
    remove(platformEvent(id, &shown), span);
}

void CalendarStore::remove(const platform::PlatformEvent& event, model::EditSpan span) {
    const model::ODEvent deleted = model::ODEvent::fromPlatform(event);
    std::optional<platform::StoredItem> before = m_ek.storedItem(event.eventIdentifier);
    m_ek.removeEvent(event, model::toPlatformSpan(span), true);
    UndoAction action;
    action.items.push_back({std::move(before), m_ek.storedItem(event.eventIdentifier)});
    action.calendarIDs << deleted.calendarID;
    action.replacedID = deleted.id;
    action.replacingID = deleted.id;
    pushUndo(quoted(QStringLiteral("Deleted "), deleted.title), std::move(action));
    emit eventDeleted(deleted, span);
    reload();
}

platform::PlatformReminder CalendarStore::platformReminder(const QString& id) const {
    const auto item = m_ek.calendarItem(id);
    if (!item || !std::holds_alternative<platform::PlatformReminder>(*item))
        throw model::CalendarStoreError::notFound();
    return std::get<platform::PlatformReminder>(*item);
}

void CalendarStore::completeReminder(QString id) {
    platform::PlatformReminder reminder = platformReminder(id);
    const model::ODReminder open = model::ODReminder::fromPlatform(reminder);
    std::optional<platform::StoredItem> before = m_ek.storedItem(id);
    reminder.isCompleted = true;
    reminder.completionDate = core::Date::now();
    m_ek.saveReminder(reminder, true);
    UndoAction action;
    action.items.push_back({std::move(before), m_ek.storedItem(id)});
    action.entity = platform::EntityType::Reminder;
    if (reminder.calendar)
        action.calendarIDs << reminder.calendar->calendarIdentifier;
    // A fetch that started before the completion would bring the reminder back.
    invalidateReminderFetches();
    std::vector<model::ODReminder> remaining = m_reminders;
    std::erase_if(remaining, [&](const model::ODReminder& r) { return r.id == id; });
    setReminders(std::move(remaining));
    pushUndo(quoted(QStringLiteral("Completed "), reminder.title.value_or(QString())), std::move(action));
    emit reminderCompleted(open);
}

void CalendarStore::createReminder(const model::ReminderDraft& draft) {
    if (m_reminderAccess != model::AccessStatus::fullAccess)
        throw model::CalendarStoreError::notAuthorized();
    platform::PlatformReminder reminder;
    reminder.title = draft.title;
    reminder.notes = draft.notes;
    reminder.url = draft.url;
    reminder.priority = draft.priority;
    if (draft.listID)
        reminder.calendar = m_ek.calendar(*draft.listID);
    if (!reminder.calendar)
        reminder.calendar = m_ek.defaultCalendarForNewReminders();
    if (!reminder.calendar)
        throw model::CalendarStoreError::noWritableCalendar();

    const core::Calendar calendar;
    const core::DateComponents dueDay = calendar.components(draft.due);
    core::DateComponents due{.year = dueDay.year, .month = dueDay.month, .day = dueDay.day};
    if (draft.remindAt) {
        const core::DateComponents at = calendar.components(*draft.remindAt);
        due.hour = at.hour;
        due.minute = at.minute;
        if (auto alarmDate = calendar.date(due))
            reminder.alarms.push_back(platform::PlatformAlarm{0, *alarmDate});
    }
    reminder.dueDateComponents = due;
    const platform::PlatformReminder saved = m_ek.saveReminder(reminder, true);
    UndoAction action;
    action.items.push_back({std::nullopt, m_ek.storedItem(saved.calendarItemIdentifier)});
    action.entity = platform::EntityType::Reminder;
    if (saved.calendar)
        action.calendarIDs << saved.calendar->calendarIdentifier;
    pushUndo(quoted(QStringLiteral("Added reminder "), draft.title), std::move(action));
    reload();
}

}  // namespace store
