#pragma once

#include "platform/eventstore/EventStoreError.h"
#include "platform/eventstore/PlatformTypes.h"

#include <QFuture>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// Takes the events of a read one by one, as the store makes them: a caller that turns them into values of its own
// never holds all of them at once, where a list of tens of thousands of them, freed among what was made of them,
// leaves megabytes of pages partly used for as long as the app runs.
class EventSink {
public:
    virtual ~EventSink() = default;
    // Before the first event: how many are coming.
    virtual void expect(size_t count) { Q_UNUSED(count); }
    virtual void take(PlatformEvent&& event) = 0;
    // After the last event of a read that ran to its end; never after one cut short.
    virtual void finish() {}
};

// The user's calendar database: event calendars and reminder lists, their items,
// access permission, and changes. Lives on the main thread; every call is made
// there. Reads never throw (no access or nothing found gives an empty answer);
// the changing operations throw EventStoreError.
//
// Identifiers (calendar, event, calendar item, external) are stable across reloads
// and restarts, unique across calendars, and never contain "|".
//
// Changes made with commit = false are staged: they are visible to every later
// read at once, combine with later changes of the same item, and get their
// identifiers at once; commit() writes them all, reset() drops them.
class EventStore : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    // Qt's event handler keeps its name beside the lookups of events by identifier.
    using QObject::event;
    ~EventStore() override = default;

    // --- Access ---------------------------------------------------------------------------------

    virtual AuthorizationStatus authorizationStatus(EntityType entity) const = 0;
    // Asks the user for full access. The completion gets whether access was granted
    // and, when the request itself failed, a message for the user; it is called
    // later on the calling thread, never inside this call.
    using AccessCompletion = std::function<void(bool granted, std::optional<QString> errorMessage)>;
    virtual void requestFullAccess(EntityType entity, AccessCompletion completion) = 0;

    // --- Calendars ------------------------------------------------------------------------------

    // In the store's own order.
    virtual std::vector<PlatformCalendar> calendars(EntityType entity) const = 0;
    virtual std::optional<PlatformCalendar> calendar(const QString& calendarIdentifier) const = 0;
    virtual std::optional<PlatformCalendar> defaultCalendarForNewEvents() const = 0;
    virtual std::optional<PlatformCalendar> defaultCalendarForNewReminders() const = 0;

    // --- Events ---------------------------------------------------------------------------------

    // Every occurrence that overlaps [start, end) (an occurrence without length counts
    // when it starts inside), repeating events expanded, in the given calendars
    // (nullopt: all of them). Ordered by start.
    virtual std::vector<PlatformEvent> events(core::Date start, core::Date end,
                                              const std::optional<QStringList>& calendarIdentifiers) const = 0;
    // What events() gives, handed to `sink` one by one in its order, then finish()ed.
    virtual void eventsInto(core::Date start, core::Date end, const std::optional<QStringList>& calendarIdentifiers,
                            EventSink& sink) const {
        std::vector<PlatformEvent> read = events(start, end, calendarIdentifiers);
        sink.expect(read.size());
        for (PlatformEvent& event : read)
            sink.take(std::move(event));
        sink.finish();
    }
    // What events() gives, as stored when this is called, read off the calling thread where the store can: the
    // caller stays free meanwhile. The future may finish on any thread.
    virtual QFuture<std::vector<PlatformEvent>> fetchEvents(
        core::Date start, core::Date end, const std::optional<QStringList>& calendarIdentifiers) const {
        return QtFuture::makeReadyFuture(events(start, end, calendarIdentifiers));
    }
    // What fetchEvents() gives, in its order, handed to `sink` on the thread that reads, then finish()ed; the future
    // finishes after that, and after the store let go of `sink`. Cancelling the future before the read begins
    // hands over nothing. nullopt from a store that reads all events before it hands out any: fetchEvents() is
    // the same there.
    virtual std::optional<QFuture<void>> fetchEventsInto(core::Date start, core::Date end,
                                                         const std::optional<QStringList>& calendarIdentifiers,
                                                         std::shared_ptr<EventSink> sink) const {
        Q_UNUSED(start);
        Q_UNUSED(end);
        Q_UNUSED(calendarIdentifiers);
        Q_UNUSED(sink);
        return std::nullopt;
    }
    // The event with that identifier; for a series, its first occurrence.
    virtual std::optional<PlatformEvent> event(const QString& eventIdentifier) const = 0;
    // The occurrence of that series whose occurrenceDate is the given date, wherever a
    // detached occurrence has moved to; a single event when its occurrence date matches.
    // Dates are compared in whole seconds, the precision event ids carry.
    virtual std::optional<PlatformEvent> event(const QString& eventIdentifier, core::Date occurrenceDate) const = 0;
    // What event(eventIdentifier, occurrenceDate) finds, and where the item gives that occurrence more than once (two
    // versions a sync left, each listed by events()), every copy, in the store's order, event() giving the first.
    // Each copy's revision names it: a change of it goes to that copy alone.
    virtual std::vector<PlatformEvent> occurrenceCopies(const QString& eventIdentifier,
                                                        core::Date occurrenceDate) const {
        std::vector<PlatformEvent> copies;
        if (std::optional<PlatformEvent> found = event(eventIdentifier, occurrenceDate))
            copies.push_back(std::move(*found));
        return copies;
    }
    // An event (its first occurrence) or a reminder by calendarItemIdentifier.
    virtual std::optional<PlatformCalendarItem> calendarItem(const QString& calendarItemIdentifier) const = 0;

    // Why the item cannot be changed, where the item itself is the reason while its calendar takes changes ("its
    // file is read-only"); nullopt for an item that may be changed or that a calendar allowing no changes holds.
    virtual std::optional<QString> readOnlyReason(const QString& calendarItemIdentifier) const {
        Q_UNUSED(calendarItemIdentifier);
        return std::nullopt;
    }

    // Saves a new event (empty eventIdentifier) or a change of the occurrence that
    // eventIdentifier + occurrenceDate name (of several copies of it, the one its revision names), with the span.
    // Returns the event as saved: its identifiers, occurrence date and detached flag as they now are.
    virtual PlatformEvent saveEvent(const PlatformEvent& event, Span span, bool commit) = 0;
    // Removes the occurrence that eventIdentifier + occurrenceDate name (of several copies of it, the one its revision
    // names, and that copy alone), with the span.
    virtual void removeEvent(const PlatformEvent& event, Span span, bool commit) = 0;
    // A copy of the item (an event by its eventIdentifier, a reminder by its calendarItemIdentifier) as stored now,
    // for undoChange(); nullopt where there is none, or the store keeps no such copies.
    virtual std::optional<StoredItem> storedItem(const QString& identifier) const {
        Q_UNUSED(identifier);
        return std::nullopt;
    }
    // Undoes a change by the copies of each item it touched, taken before and after it, against what each holds
    // now: an item no other program changed since comes back exactly as it was before; one another program changed
    // only in fields gets back, field by field, what the change wrote over, and keeps the rest as that program left
    // it; anything else is left as it is and nothing of the change is undone. Throws ReadOnly (or WriteFailed) when
    // the undo may be written later, and nothing was written.
    virtual UndoneChange undoChange(const std::vector<ItemChange>& items, bool commit) {
        Q_UNUSED(items);
        Q_UNUSED(commit);
        throw EventStoreError::withDefaultMessage(EventStoreError::Code::Other);
    }

    // --- Reminders ------------------------------------------------------------------------------

    // The reminders that are not completed, in the given lists (nullopt: all).
    // The completion is called later on the calling thread, never inside this call;
    // nullopt when the store could not read them.
    using RemindersCompletion = std::function<void(std::optional<std::vector<PlatformReminder>> reminders)>;
    virtual void fetchIncompleteReminders(const std::optional<QStringList>& calendarIdentifiers,
                                          RemindersCompletion completion) = 0;
    // Saves a new reminder (empty calendarItemIdentifier) or a change of one. Returns it as saved.
    virtual PlatformReminder saveReminder(const PlatformReminder& reminder, bool commit) = 0;
    virtual void removeReminder(const PlatformReminder& reminder, bool commit) = 0;

    // --- Transactions and refresh ---------------------------------------------------------------

    // Writes every staged change. On failure nothing of the commit stays written and
    // the staged changes are kept.
    virtual void commit() = 0;
    // Drops every staged change and anything cached; later reads see the stored data.
    virtual void reset() = 0;
    // Asks the store to look for changes made elsewhere at once. A change found is
    // reported through changed().
    virtual void refreshSources() = 0;
    // A number that changes whenever anything a read could return may have changed (staged changes included),
    // after looking for changes where the store must; what was read at one version may be kept until the next.
    // nullopt when the store cannot tell: every read must then be made again.
    virtual std::optional<quint64> contentVersion() const { return std::nullopt; }
    // Whether the store is still reading what it holds for the first time: it answers as an empty store meanwhile,
    // and reports changed() once the read ends.
    virtual bool isLoading() const { return false; }
    // The items (by eventIdentifier, or calendarItemIdentifier for reminders) added, changed or removed since
    // contentVersion() gave `version`, when nothing but items changed; nullopt when the store cannot tell, or when
    // calendars or lists may have changed too: every read must then be made again.
    virtual std::optional<QStringList> changedItemsSince(quint64 version) const {
        Q_UNUSED(version);
        return std::nullopt;
    }
    // What events() gives of these items (by eventIdentifier) alone.
    virtual std::vector<PlatformEvent> eventsOfItems(core::Date start, core::Date end,
                                                     const std::optional<QStringList>& calendarIdentifiers,
                                                     const QSet<QString>& eventIdentifiers) const {
        std::vector<PlatformEvent> found = events(start, end, calendarIdentifiers);
        std::erase_if(found, [&](const PlatformEvent& e) { return !eventIdentifiers.contains(e.eventIdentifier); });
        return found;
    }

signals:
    // The stored data changed, through this store or elsewhere. Bursts may arrive.
    void changed();
    // The user's permission changed outside an access request (in the privacy settings).
    void accessChanged();
};

}  // namespace platform
