/*
 * Runs the CalendarStore's write paths (create, update, delete, reminders and undo) against each
 * database backend from the test support code, so the in-memory fake and the vdir backend must
 * give the same results. Each test gets a fresh fixture: a clock pinned to one moment, a backend
 * holding two event calendars and one reminder list, and a store built over that backend's event
 * store. Tests then drive the store and check its published events, its undo stack and the counts
 * the backend really holds. A second fixture runs only on the fake and casts to FakeEventStore so
 * it can hold fetches or fail a commit. The last test checks the store's narrowed day, span and
 * next-event lookups against a brute-force scan of every loaded event, in several time zones.
 */
#include "EventLoop.h"
#include "StoreBackends.h"
#include "StoreTestSupport.h"
#include "core/Clock.h"
#include "model/CalendarStoreError.h"
#include "popover/MonthGridModel.h"
#include "store/CalendarStore.h"
#include "store/EventOrdering.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace storetest;
using model::CalendarStoreError;
using model::EditSpan;
using model::EventDraft;
using platform::AuthorizationStatus;
using platform::EntityType;
using platform::FakeEventStore;
using store::CalendarStore;
using namespace Qt::Literals::StringLiterals;

namespace storetest {
// GoogleTest finds PrintTo by argument-dependent lookup, so it must sit in the same namespace as
// BackendKind; it makes failure messages show the backend's name instead of raw bytes.
void PrintTo(const BackendKind& kind, std::ostream* os) {
    *os << kind.name;
}
}  // namespace storetest

namespace {

// Only the frequency is set and every other field keeps its default; the tests rely on this making
// the event repeat each week from its own start.
platform::PlatformRecurrenceRule weekly() {
    platform::PlatformRecurrenceRule rule;
    rule.frequency = platform::PlatformRecurrenceRule::Frequency::Weekly;
    return rule;
}

// The store's changes, run on every calendar database the app can use, so that
// the in-memory one the other tests rely on cannot drift from the real one.
class CalendarStoreChanges : public ::testing::TestWithParam<BackendKind> {
protected:
    // Members are initialised in declaration order, so the clock is pinned before the backend, the
    // calendars and the store exist, and all of them see the same fixed now.
    core::ScopedTestClock clock{local(2026, 3, 10, 9, 0)};
    // make() builds a fresh backend for each test, so nothing carries over between tests or
    // between instantiations.
    std::unique_ptr<StoreBackend> backend = GetParam().make();
    // ek refers into the backend. Because store is declared later, it is destroyed first and never
    // outlives the event store it holds.
    platform::EventStore& ek = backend->eventStore();
    // The tests expect work, the first event calendar added, to be the default calendar for new
    // events.
    platform::PlatformCalendar work = backend->addCalendar(EntityType::Event, u"Work"_s);
    platform::PlatformCalendar personal = backend->addCalendar(EntityType::Event, u"Personal"_s);
    // list is a reminder collection. The tests use it to check that an event is refused there, and
    // that calendars() leaves it out.
    platform::PlatformCalendar list = backend->addCalendar(EntityType::Reminder, u"Reminders"_s);
    // The store is built after the calendars exist, so its first load already sees all three.
    std::unique_ptr<CalendarStore> store = std::make_unique<CalendarStore>(ek);

    // The length is given in minutes and turned into seconds; for example, the default of 60 gives
    // end = start + 3600.
    EventDraft draft(const QString& title, core::Date start, double minutes = 60) {
        return EventDraft(title, start, start + minutes * 60);
    }

    // This is a linear scan over the store's published events. It returns every occurrence with
    // exactly this title, in the store's order, so a series gives one entry per loaded occurrence.
    std::vector<model::ODEvent> named(const QString& title) {
        std::vector<model::ODEvent> found;
        for (const auto& e : store->events())
            if (e.title == title)
                found.push_back(e);
        return found;
    }

    // A weekly series on Tuesdays at 10:00 from 3 March 2026.
    model::ODEvent weeklySeries(const QString& title) {
        // The event goes in through the backend, not the store, so it leaves no undo entry. The
        // reload is needed before named() can see it, and front() assumes at least one occurrence
        // falls in the loaded range.
        auto e = timedEvent(work, title, local(2026, 3, 3, 10));
        e.recurrenceRules = {weekly()};
        backend->addEvent(e);
        store->reload();
        return named(title).front();
    }

    // The reload makes the store read the new authorization before the next call, rather than
    // acting on the status it cached.
    void setAccess(EntityType entity, AuthorizationStatus status) {
        backend->setAccess(entity, status);
        store->reload();
    }
};

// What only the in-memory database can be made to do: fail a given step.
class CalendarStoreChangesOnFake : public CalendarStoreChanges {
protected:
    // dynamic_cast to a reference throws std::bad_cast if ek is not a FakeEventStore. That cannot
    // happen here, because this fixture is instantiated only with the fake backend.
    FakeEventStore& fake() { return dynamic_cast<FakeEventStore&>(ek); }
};

// A create is expected to mend what it can (a backwards end, an unknown calendar), refuse what it
// cannot, and record only the creations that succeed.
TEST_P(CalendarStoreChanges, CreateFillsInAndGuards) {
    EventDraft backwards = draft(u"Backwards"_s, local(2026, 3, 11, 14));
    // The end is one hour before the start. The store is expected to set the end equal to the
    // start rather than refuse the draft.
    backwards.end = backwards.start - 3600;
    const model::ODEvent created = store->create(backwards);
    EXPECT_EQ(created.end, created.start);
    EXPECT_EQ(created.calendarID, work.calendarIdentifier);  // the default calendar
    EXPECT_EQ(store->undoLabel(), u"Created \u201CBackwards\u201D"_s);
    EXPECT_EQ(named(u"Backwards"_s).size(), 1u);

    EventDraft gone = draft(u"Elsewhere"_s, local(2026, 3, 11, 16));
    gone.calendarID = u"no-such-calendar"_s;
    // An id that names no calendar falls back to the default calendar instead of failing.
    EXPECT_EQ(store->create(gone).calendarID, work.calendarIdentifier);

    // Once access is denied, the create fails with the access message. The undo stack still holds
    // only the two earlier creations.
    setAccess(EntityType::Event, AuthorizationStatus::Denied);
    EXPECT_EQ(errorText([&] { store->create(draft(u"Denied"_s, local(2026, 3, 11, 18))); }),
              u"Orbitday doesn't have access to your calendars."_s);
    EXPECT_EQ(store->undoStack().size(), 2u);
    // The refused create leaves lastError unset; its message reaches the test only through
    // errorText.
    EXPECT_FALSE(store->lastError());
}

// Each refused attempt below must leave no trace in the undo stack, in the backend or in the
// collection lists.
TEST_P(CalendarStoreChanges, ItemsGoOnlyIntoCollectionsOfTheirKind) {
    const QString wrongKind = u"The calendar cannot hold this kind of item."_s;
    EventDraft intoList = draft(u"Misfiled"_s, local(2026, 3, 11, 14));
    intoList.calendarID = list.calendarIdentifier;
    EXPECT_EQ(errorText([&] { store->create(intoList); }), wrongKind);

    model::ReminderDraft intoCalendar;
    intoCalendar.title = u"Misfiled"_s;
    intoCalendar.due = local(2026, 3, 20);
    intoCalendar.listID = work.calendarIdentifier;
    EXPECT_EQ(errorText([&] { store->createReminder(intoCalendar); }), wrongKind);

    // Moves too: a single event, and a series split at a later occurrence.
    const model::ODEvent lunch = store->create(draft(u"Lunch"_s, local(2026, 3, 12, 12)));
    EventDraft moved = EventDraft::fromEvent(lunch);
    moved.calendarID = list.calendarIdentifier;
    // A single event moved with thisEvent is refused when its target is the reminder list.
    EXPECT_EQ(errorText([&] { store->update(lunch.id, moved, EditSpan::thisEvent); }), wrongKind);
    weeklySeries(u"Standup"_s);
    const model::ODEvent third = named(u"Standup"_s)[2];
    EventDraft laterMoved = EventDraft::fromEvent(third);
    laterMoved.calendarID = list.calendarIdentifier;
    EXPECT_EQ(errorText([&] { store->update(third.id, laterMoved, EditSpan::futureEvents); }), wrongKind);

    EXPECT_EQ(store->undoStack().size(), 1u);
    // The count of 2 is Lunch plus the one Standup series, so the refused split added no event.
    EXPECT_EQ(backend->storedEventCount(), 2);
    EXPECT_EQ(backend->storedReminderCount(), 0);
    EXPECT_EQ(named(u"Lunch"_s).front().calendarID, work.calendarIdentifier);
    // calendars() counts only the two event calendars, and reminderLists() counts only the
    // reminder list.
    EXPECT_EQ(store->calendars().size(), 2u);
    EXPECT_EQ(store->reminderLists().size(), 1u);
}

// Screens pass the ids the store publishes, which live in the very lists a
// change replaces.
TEST_P(CalendarStoreChanges, ChangesTakeTheIdsThatTheStorePublishes) {
    backend->addReminder(reminder(list, u"Water plants"_s, core::DateComponents{.year = 2026, .month = 3, .day = 12}));
    store->reload();
    // Reminders arrive asynchronously, so waitUntil keeps the event loop running until the fetched
    // list holds the one reminder.
    ASSERT_TRUE(testsupport::waitUntil([&] { return store->reminders().size() == 1; }));
    // The id passed is a reference into reminders() itself, and completing replaces that list. The
    // completion must still find the right reminder.
    store->completeReminder(store->reminders().front().id);
    // Completion removes the reminder from the published list at once, before any reload.
    EXPECT_TRUE(store->reminders().empty());
    store->undo();
    ASSERT_TRUE(testsupport::waitUntil([&] { return store->reminders().size() == 1; }));
    EXPECT_EQ(store->reminders().front().title, u"Water plants"_s);

    store->create(draft(u"Lunch"_s, local(2026, 3, 12, 12)));
    EventDraft later = EventDraft::fromEvent(named(u"Lunch"_s).front());
    later.start += 3600;
    later.end += 3600;
    // store->event() returns an entry from events(), so the id passed here lives in the list that
    // update replaces.
    store->update(store->event(named(u"Lunch"_s).front().id)->id, later, EditSpan::thisEvent);
    ASSERT_EQ(named(u"Lunch"_s).size(), 1u);
    EXPECT_EQ(named(u"Lunch"_s).front().start, local(2026, 3, 12, 13));
    // events().front() is Lunch only because it is the sole event. Again the id lives in the list
    // that the deletion replaces.
    store->deleteEvent(store->events().front().id, EditSpan::thisEvent);
    EXPECT_TRUE(named(u"Lunch"_s).empty());
    store->undo();
    EXPECT_EQ(named(u"Lunch"_s).size(), 1u);
}

// An event with no title is published as "Untitled". Undoing a retitle must restore a missing
// title in the backend, not the text "Untitled".
TEST_P(CalendarStoreChanges, UndoGivesAnUntitledEventNoTitleBack) {
    auto untitled = timedEvent(work, QString(), local(2026, 3, 12, 15));
    // reset() makes the title nullopt, which is a different state from an empty string.
    untitled.title.reset();
    const QString identifier = backend->addEvent(untitled).eventIdentifier;
    store->reload();
    ASSERT_EQ(named(u"Untitled"_s).size(), 1u);
    EventDraft titled = EventDraft::fromEvent(named(u"Untitled"_s).front());
    titled.title = u"Planning"_s;
    store->update(named(u"Untitled"_s).front().id, titled, EditSpan::thisEvent);
    EXPECT_EQ(store->undoLabel(), u"Edited \u201CUntitled\u201D"_s);

    store->undo();
    // nullopt is checked in the backend itself, because the store would show both states as
    // "Untitled".
    EXPECT_EQ(ek.event(identifier)->title, std::nullopt);
    EXPECT_EQ(named(u"Untitled"_s).size(), 1u);
}

// After an edit is undone, the event's published id must still resolve for a further update.
TEST_P(CalendarStoreChanges, AnEventIsFoundByItsPublishedIdAfterAnEditIsUndone) {
    const model::ODEvent lunch = store->create(draft(u"Lunch"_s, local(2026, 3, 12, 12)));
    EventDraft later = EventDraft::fromEvent(lunch);
    later.start += 3600;
    later.end += 3600;
    store->update(lunch.id, later, EditSpan::thisEvent);
    store->undo();

    ASSERT_EQ(named(u"Lunch"_s).size(), 1u);
    EventDraft renamed = EventDraft::fromEvent(named(u"Lunch"_s).front());
    renamed.title = u"Brunch"_s;
    store->update(named(u"Lunch"_s).front().id, renamed, EditSpan::thisEvent);
    ASSERT_EQ(named(u"Brunch"_s).size(), 1u);
    // Only the title changes. The start is still the one the undo restored, not the hour-later one
    // that was undone.
    EXPECT_EQ(named(u"Brunch"_s).front().start, local(2026, 3, 12, 12));
}

// An undone deletion comes back as a new event; undoing the creation must remove that one.
TEST_P(CalendarStoreChanges, UndoingACreationRemovesTheEventThatReplacedIt) {
    const model::ODEvent lunch = store->create(draft(u"Lunch"_s, local(2026, 3, 12, 12)));
    store->deleteEvent(lunch.id, EditSpan::thisEvent);
    store->undo();
    // Undoing the deletion brings Lunch back as a new event in the backend.
    ASSERT_EQ(named(u"Lunch"_s).size(), 1u);

    // This undo is the creation's. It must remove the event that came back, so the backend ends up
    // empty.
    store->undo();
    EXPECT_TRUE(named(u"Lunch"_s).empty());
    EXPECT_TRUE(store->undoStack().empty());
    EXPECT_EQ(backend->storedEventCount(), 0);
}

// Only the fake can be left without a default calendar. The create is then refused with a message
// and no undo entry is pushed.
TEST_P(CalendarStoreChangesOnFake, CreateWithoutADefaultCalendarIsRefused) {
    fake().setDefaultCalendarForNewEvents(std::nullopt);
    EXPECT_EQ(errorText([&] { store->create(draft(u"Nowhere"_s, local(2026, 3, 11, 18))); }),
              u"No calendar available that can be edited."_s);
    EXPECT_TRUE(store->undoStack().empty());
}

// A create and two edits are undone step by step in reverse, back to nothing, and one more undo on
// the empty stack is a no-op.
TEST_P(CalendarStoreChanges, CreateEditUndoTwiceRemovesTheEvent) {
    const model::ODEvent created = store->create(draft(u"Lunch"_s, local(2026, 3, 12, 12)));
    EventDraft moved = EventDraft::fromEvent(created);
    moved.start = local(2026, 3, 12, 13);
    moved.end = local(2026, 3, 12, 14);
    moved.title = u"Late lunch"_s;
    store->update(created.id, moved, EditSpan::thisEvent);
    EXPECT_EQ(store->undoLabel(), u"Edited \u201CLunch\u201D"_s);
    ASSERT_EQ(named(u"Late lunch"_s).size(), 1u);
    EXPECT_NE(named(u"Late lunch"_s).front().id, created.id);

    // A screen still holding the old id finds the event.
    EventDraft again = moved;
    again.title = u"Later lunch"_s;
    // created.id is stale now, carrying the 12:00 start, but it still resolves to the moved event.
    store->update(created.id, again, EditSpan::thisEvent);
    EXPECT_EQ(named(u"Later lunch"_s).size(), 1u);

    // Each undo reverses one step: "Later lunch" goes back to "Late lunch", then to "Lunch" at
    // 12:00, and the third undo removes the event.
    store->undo();
    EXPECT_EQ(named(u"Late lunch"_s).size(), 1u);
    store->undo();
    ASSERT_EQ(named(u"Lunch"_s).size(), 1u);
    EXPECT_EQ(named(u"Lunch"_s).front().start, local(2026, 3, 12, 12));
    store->undo();
    EXPECT_TRUE(named(u"Lunch"_s).empty());
    EXPECT_TRUE(store->undoStack().empty());
    EXPECT_EQ(backend->storedEventCount(), 0);

    // The spy counts lastSyncedChanged to show that an undo on an empty stack triggers no reload.
    QSignalSpy reloads(store.get(), &CalendarStore::lastSyncedChanged);
    store->undo();  // empty: nothing happens
    EXPECT_EQ(reloads.count(), 0);
}

// An update must change only what the draft says and keep the alarms and recurrence it leaves
// alone.
TEST_P(CalendarStoreChanges, EditsKeepWhatTheDraftLeavesAlone) {
    auto e = timedEvent(work, u"Review"_s, local(2026, 3, 13, 10));
    // The first alarm fires at an absolute date and has a zero offset. The second is relative, 600
    // seconds before the start.
    e.alarms = {platform::PlatformAlarm{0, local(2026, 3, 13, 8)}, platform::PlatformAlarm{-600, std::nullopt}};
    e.recurrenceRules = {weekly()};
    backend->addEvent(e);
    store->reload();
    const model::ODEvent review = named(u"Review"_s).front();

    EventDraft same = EventDraft::fromEvent(review);
    same.location = u"Room 4"_s;
    // review is the first occurrence, so the futureEvents edit stays on the same backend event,
    // which is read back below by its identifier.
    store->update(review.id, same, EditSpan::futureEvents);
    auto saved = *ek.event(review.eventIdentifier);
    EXPECT_EQ(saved.alarms.size(), 2u);
    EXPECT_TRUE(saved.alarms[0].absoluteDate);  // untouched
    EXPECT_TRUE(saved.hasRecurrenceRules());    // recurrence nullopt keeps it

    EventDraft changed = EventDraft::fromEvent(named(u"Review"_s).front());
    // The one relative offset, -300, takes the place of the old -600 alarm. The fixed-date alarm,
    // which no offset names, is kept ahead of it.
    changed.alarmOffsets = {-300};
    // Unlike a recurrence left unset, an explicit none removes the rules.
    changed.recurrence = model::RecurrenceOption::none;
    store->update(named(u"Review"_s).front().id, changed, EditSpan::futureEvents);
    saved = *ek.event(review.eventIdentifier);
    // Another alert replaces the one it stands for; the alarm at a fixed date, which no offset names, stays.
    ASSERT_EQ(saved.alarms.size(), 2u);
    EXPECT_EQ(saved.alarms[0], e.alarms[0]);
    EXPECT_EQ(saved.alarms[1], (platform::PlatformAlarm{-300, std::nullopt}));
    EXPECT_FALSE(saved.hasRecurrenceRules());

    // No alert at all is what it says.
    EventDraft silent = EventDraft::fromEvent(named(u"Review"_s).front());
    // An empty offset list, unlike one the draft leaves alone, removes every alarm, including the
    // fixed-date one.
    silent.alarmOffsets = {};
    store->update(named(u"Review"_s).front().id, silent, EditSpan::thisEvent);
    EXPECT_TRUE(ek.event(review.eventIdentifier)->alarms.empty());
}

TEST_P(CalendarStoreChanges, FutureEventsEditOfASeriesIsUndoneToOneSeries) {
    const model::ODEvent first = weeklySeries(u"Standup"_s);
    const auto occurrences = named(u"Standup"_s);
    // At least six occurrences are needed so that the split at the third leaves occurrences on
    // both sides.
    ASSERT_GE(occurrences.size(), 6u);
    const model::ODEvent third = occurrences[2];

    EventDraft renamed = EventDraft::fromEvent(third);
    renamed.title = u"Standup v2"_s;
    store->update(third.id, renamed, EditSpan::futureEvents);
    // The first two occurrences keep the old title on the old event. The rest become a new event
    // with its own identifier.
    EXPECT_EQ(named(u"Standup"_s).size(), 2u);  // the two before the split
    EXPECT_FALSE(named(u"Standup v2"_s).empty());
    EXPECT_NE(named(u"Standup v2"_s).front().eventIdentifier, first.eventIdentifier);

    // The undo must merge the series back into one: every occurrence shares the first one's
    // identifier, and the backend holds a single event.
    store->undo();
    EXPECT_TRUE(named(u"Standup v2"_s).empty());
    EXPECT_EQ(named(u"Standup"_s).size(), occurrences.size());
    for (const auto& e : named(u"Standup"_s))
        EXPECT_EQ(e.eventIdentifier, first.eventIdentifier);
    EXPECT_EQ(backend->storedEventCount(), 1);
}

// An edit of the following events tells what it made of each loaded later occurrence with alarms: the one in the series
// split off as many days on, at its time of day moved alike, though summer time began between.
TEST_P(CalendarStoreChanges, AnEditOfTheFollowingEventsTellsWhatItMadeOfEachLaterOccurrence) {
    // Saturdays at 10:00; the one of 28 March moves to Sunday 29 March, the day summer time begins.
    auto e = timedEvent(work, u"Run"_s, local(2026, 3, 7, 10));
    e.recurrenceRules = {weekly()};
    // Giving the series an alarm makes each later occurrence one the eventsReplaced report has to
    // include.
    e.alarms = {platform::PlatformAlarm{-900, std::nullopt}};
    backend->addEvent(e);
    store->reload();
    const auto saturdays = named(u"Run"_s);
    const auto edited = std::find_if(saturdays.begin(), saturdays.end(),
                                     [](const model::ODEvent& run) { return run.start == local(2026, 3, 28, 10); });
    ASSERT_NE(edited, saturdays.end());
    // At least four occurrences must be loaded from 28 March on, so the report is checked on
    // several entries.
    ASSERT_GE(saturdays.end() - edited, 4);
    std::vector<store::ReplacedEvent> told;
    // The lambda keeps the payload of the last eventsReplaced emission, if any, for the checks
    // below.
    QObject::connect(store.get(), &CalendarStore::eventsReplaced,
                     [&](const std::vector<store::ReplacedEvent>& replaced) { told = replaced; });
    EventDraft sunday = EventDraft::fromEvent(*edited);
    sunday.start = local(2026, 3, 29, 10);
    sunday.end = local(2026, 3, 29, 11);
    store->update(edited->id, sunday, EditSpan::futureEvents);

    // The report needs one entry per loaded occurrence from the edited one on, listed in the
    // series' order.
    ASSERT_EQ(told.size(), static_cast<size_t>(saturdays.end() - edited));
    const core::Calendar calendar;
    for (size_t i = 0; i < told.size(); ++i) {
        EXPECT_EQ(told[i].before.id, edited[static_cast<std::ptrdiff_t>(i)].id);
        EXPECT_EQ(told[i].after.eventIdentifier, told[0].after.eventIdentifier);
        // Adding a calendar day keeps the wall time at 10:00. Adding 86400 seconds to 28 March
        // 10:00 would land at 11:00 on 29 March, the day summer time begins.
        EXPECT_EQ(told[i].after.start, *calendar.dateByAdding(core::CalendarUnit::Day, 1, told[i].before.start)) << i;
    }
    // The split-off occurrences belong to a new backend event, not to the original series.
    EXPECT_NE(told[0].after.eventIdentifier, edited->eventIdentifier);
}

TEST_P(CalendarStoreChanges, DeletingOneOccurrenceAndUndoingIt) {
    weeklySeries(u"Gym"_s);
    const auto before = named(u"Gym"_s);
    const model::ODEvent second = before[1];
    store->deleteEvent(second.id, EditSpan::thisEvent);
    EXPECT_EQ(store->undoLabel(), u"Deleted \u201CGym\u201D"_s);
    EXPECT_EQ(named(u"Gym"_s).size(), before.size() - 1);

    store->undo();
    // Back in its series, under its own id.
    EXPECT_EQ(named(u"Gym"_s), before);
}

TEST_P(CalendarStoreChanges, DeletingFutureOccurrencesAndUndoingIt) {
    weeklySeries(u"Class"_s);
    const auto before = named(u"Class"_s);
    // Deleting from the fourth occurrence on leaves the first three.
    store->deleteEvent(before[3].id, EditSpan::futureEvents);
    EXPECT_EQ(named(u"Class"_s).size(), 3u);
    store->undo();
    EXPECT_EQ(named(u"Class"_s).size(), before.size());

    // Deleting from the first occurrence removes the whole series. The undo must bring it back as
    // a recurring event with the same number of loaded occurrences.
    store->deleteEvent(before[0].id, EditSpan::futureEvents);
    EXPECT_TRUE(named(u"Class"_s).empty());
    store->undo();
    const auto restored = named(u"Class"_s);
    EXPECT_EQ(restored.size(), before.size());
    EXPECT_TRUE(restored.front().isRecurring);
}

TEST_P(CalendarStoreChanges, AMovedOccurrenceIsFoundByItsIdFarAway) {
    weeklySeries(u"One on one"_s);
    const model::ODEvent second = named(u"One on one"_s)[1];
    EventDraft away = EventDraft::fromEvent(second);
    // 8 × 86400 = 691200 seconds moves the 10 March occurrence to 18 March, past the next
    // Tuesday's occurrence.
    away.start = second.start + 8 * 86400;
    away.end = second.end + 8 * 86400;
    store->update(second.id, away, EditSpan::thisEvent);
    const auto movedNow = std::find_if(store->events().begin(), store->events().end(),
                                       [&](const auto& e) { return e.start == away.start; });
    ASSERT_NE(movedNow, store->events().end());
    EXPECT_TRUE(movedNow->isDetached);
    // The detached occurrence keeps the id made from its original date, so it must be found by
    // that id even though it now sits eight days away.
    EXPECT_EQ(movedNow->id, second.id);  // still named by its original date

    EventDraft renamed = EventDraft::fromEvent(*movedNow);
    renamed.title = u"Moved one on one"_s;
    store->update(movedNow->id, renamed, EditSpan::thisEvent);
    ASSERT_EQ(named(u"Moved one on one"_s).size(), 1u);
    store->deleteEvent(named(u"Moved one on one"_s).front().id, EditSpan::thisEvent);
    EXPECT_TRUE(named(u"Moved one on one"_s).empty());
    store->undo();
    EXPECT_EQ(named(u"Moved one on one"_s).size(), 1u);
}

// Each id listed here names nothing: a date part too large to read, a date at which the series has
// no occurrence, an unknown identifier, an empty id and a lone separator. Each must fail with the
// same message.
TEST_P(CalendarStoreChanges, IdsThatNameNothing) {
    const model::ODEvent lunch = store->create(draft(u"Lunch"_s, local(2026, 3, 12, 12)));
    const QString identifier = lunch.eventIdentifier;
    const QString series = weeklySeries(u"Standup"_s).eventIdentifier;
    for (const QString& id : QStringList{identifier + u"|1e400"_s, identifier + u"|99999999999999999999"_s,
                                         series + u"|12"_s, u"missing|1700000000"_s, u"missing"_s, u""_s, u"|"_s})
        EXPECT_EQ(errorText([&] { store->deleteEvent(id, EditSpan::thisEvent); }), u"That event no longer exists."_s)
            << id.toStdString();
    // A date part that is no number is looked up by the identifier alone.
    store->deleteEvent(identifier + u"|soon"_s, EditSpan::thisEvent);
    // The date part "soon" is not a number, so the lookup uses the identifier alone and the
    // deletion removes Lunch.
    EXPECT_TRUE(named(u"Lunch"_s).empty());
}

// The editor holds the id it opened the event with, which carries the start it had then.
TEST_P(CalendarStoreChanges, ASingleEventMovedElsewhereSinceItsIdWasMadeIsStillFound) {
    const model::ODEvent lunch = store->create(draft(u"Lunch"_s, local(2026, 3, 12, 12)));
    const EventDraft read = EventDraft::fromEvent(lunch);
    platform::PlatformEvent moved = *ek.event(lunch.eventIdentifier);
    moved.startDate = local(2026, 3, 13, 13);
    moved.endDate = local(2026, 3, 13, 14);
    // The move is written straight to the event store, out of the store's sight, which is why the
    // reload is needed and the published id changes.
    ek.saveEvent(moved, platform::Span::ThisEvent, true);
    store->reload();
    ASSERT_NE(named(u"Lunch"_s).front().id, lunch.id);

    EventDraft renamed = read;
    renamed.title = u"Team lunch"_s;
    // The fourth argument is the draft as the editor first read it. Compared with renamed, only
    // the title differs, and the test expects just that change to be applied while the newer start
    // is kept.
    store->update(lunch.id, renamed, EditSpan::thisEvent, read);
    ASSERT_EQ(named(u"Team lunch"_s).size(), 1u);
    EXPECT_EQ(named(u"Team lunch"_s).front().start, local(2026, 3, 13, 13)) << "the move stays";
    // The stale id made before the move still finds the event for deletion.
    store->deleteEvent(lunch.id, EditSpan::thisEvent);
    EXPECT_TRUE(named(u"Team lunch"_s).empty());
}

TEST_P(CalendarStoreChanges, RefusedWritesChangeNothing) {
    const model::ODEvent lunch = store->create(draft(u"Lunch"_s, local(2026, 3, 12, 12)));
    // Once work is read-only, every write to Lunch must be refused.
    backend->setCalendarWritable(work.calendarIdentifier, false);
    store->reload();
    const size_t entries = store->undoStack().size();
    EventDraft changed = EventDraft::fromEvent(lunch);
    changed.title = u"Brunch"_s;
    // These checks look only at whether the call failed, not at its message.
    EXPECT_NE(errorText([&] { store->update(lunch.id, changed, EditSpan::thisEvent); }), u"no error"_s);
    EXPECT_NE(errorText([&] { store->deleteEvent(lunch.id, EditSpan::thisEvent); }), u"no error"_s);
    // Refused writes add no undo entry and leave Lunch untouched. Like a refused create, they
    // leave lastError unset.
    EXPECT_EQ(store->undoStack().size(), entries);
    EXPECT_EQ(named(u"Lunch"_s).size(), 1u);
    EXPECT_FALSE(store->lastError());
}

TEST_P(CalendarStoreChangesOnFake, ACompletedReminderStaysGoneWhenAnEarlierFetchArrives) {
    backend->addReminder(reminder(list, u"Water plants"_s, core::DateComponents{.year = 2026, .month = 3, .day = 12}));
    store->reload();
    ASSERT_TRUE(testsupport::waitUntil([&] { return store->reminders().size() == 1; }));
    // The fake holds the reminder fetch started by the next reload, so that fetch returns results
    // read before the completion.
    fake().setHoldReminderFetches(true);
    store->reload();
    store->completeReminder(store->reminders().front().id);
    // The stale fetch lands after the completion. It must not bring the completed reminder back.
    fake().releaseReminderFetch();
    EXPECT_TRUE(store->reminders().empty());
}

// A sync tool that deletes and re-adds an event gives it a new identifier but keeps its external one: the undo of a
// deletion of later occurrences would show the series twice, and does nothing.
TEST_P(CalendarStoreChangesOnFake, AnUndoNeverPutsBackASeriesReAddedUnderANewIdentifier) {
    auto series = timedEvent(work, u"Class"_s, local(2026, 3, 3, 10));
    series.recurrenceRules = {weekly()};
    // The external identifier is kept when the series is re-added, while its own identifiers are
    // cleared below.
    series.calendarItemExternalIdentifier = u"class@example.com"_s;
    backend->addEvent(series);
    store->reload();
    const auto before = named(u"Class"_s);
    store->deleteEvent(before[3].id, EditSpan::futureEvents);
    ASSERT_EQ(named(u"Class"_s).size(), 3u);

    platform::PlatformEvent readded = *ek.event(before[0].eventIdentifier);
    // The whole series is removed from its first occurrence on. The copy is then re-added with
    // cleared identifiers, so the fake gives it new ones.
    fake().removeEvent(readded, platform::Span::FutureEvents, true);
    readded.eventIdentifier.clear();
    readded.calendarItemIdentifier.clear();
    fake().addEvent(readded);
    store->reload();
    ASSERT_EQ(named(u"Class"_s).size(), 3u);
    ASSERT_NE(named(u"Class"_s).front().eventIdentifier, before[0].eventIdentifier);

    // The undo would restore occurrences of a series that now exists under a new identifier.
    // Instead it returns notUndoneMessage, writes nothing and drops the entry.
    EXPECT_EQ(store->undo(), model::notUndoneMessage());
    EXPECT_EQ(named(u"Class"_s).size(), 3u);
    EXPECT_EQ(backend->storedEventCount(), 1);
    EXPECT_TRUE(store->undoStack().empty());
}

TEST_P(CalendarStoreChangesOnFake, AnUndoWhoseCommitFailsIsDroppedWholeAndKept) {
    const model::ODEvent lunch = store->create(draft(u"Lunch"_s, local(2026, 3, 12, 12)));
    store->deleteEvent(lunch.id, EditSpan::thisEvent);

    // The next commit fails, so the undo's staged writes never land.
    fake().failNext(FakeEventStore::Operation::Commit,
                    platform::EventStoreError::withDefaultMessage(platform::EventStoreError::Code::WriteFailed));
    EXPECT_NE(errorText([&] { store->undo(); }), u"no error"_s);
    // Both entries stay on the stack. The fake has no staged changes left and was reset once, so
    // the failed undo's writes were discarded as a whole.
    EXPECT_EQ(store->undoStack().size(), 2u);
    EXPECT_TRUE(named(u"Lunch"_s).empty());
    EXPECT_FALSE(fake().hasStagedChanges());
    EXPECT_EQ(fake().resetCount(), 1);
}

TEST_P(CalendarStoreChanges, AFailedUndoChangesNothingAndKeepsItsEntry) {
    const model::ODEvent lunch = store->create(draft(u"Lunch"_s, local(2026, 3, 12, 12)));
    store->deleteEvent(lunch.id, EditSpan::thisEvent);

    // The deleted event's calendar became read-only: the undo is refused.
    backend->setCalendarWritable(work.calendarIdentifier, false);
    // The deleted event's calendar is read-only, so the restoring write is refused and the entry
    // is kept for a later try.
    EXPECT_EQ(errorText([&] { store->undo(); }), u"No calendar available that can be edited."_s);
    EXPECT_EQ(store->undoStack().size(), 2u);

    backend->setCalendarWritable(work.calendarIdentifier, true);
    // Write-only access cannot read the event back, and the undo is refused with the access
    // message.
    setAccess(EntityType::Event, AuthorizationStatus::WriteOnly);
    EXPECT_EQ(errorText([&] { store->undo(); }), u"Orbitday doesn't have access to your calendars."_s);

    setAccess(EntityType::Event, AuthorizationStatus::FullAccess);
    // With full access the same entry, kept through both failures, now succeeds.
    store->undo();
    EXPECT_EQ(named(u"Lunch"_s).size(), 1u);
}

TEST_P(CalendarStoreChanges, RemindersCreateCompleteAndUndo) {
    model::ReminderDraft draft;
    draft.title = u"Renew passport"_s;
    draft.due = local(2026, 3, 20, 17, 45);
    draft.remindAt = local(2026, 3, 11, 9, 30);
    draft.priority = 1;
    store->createReminder(draft);
    EXPECT_EQ(store->undoLabel(), u"Added reminder \u201CRenew passport\u201D"_s);
    ASSERT_TRUE(testsupport::waitUntil([&] { return store->reminders().size() == 1; }));
    const model::ODReminder reminder = store->reminders().front();
    EXPECT_TRUE(reminder.hasDueTime);
    // The due day is taken from draft.due, but the time of day, 9:30, comes from remindAt; the
    // single alarm is set to that same moment.
    EXPECT_EQ(reminder.due, local(2026, 3, 20, 9, 30));
    const auto stored = std::get<platform::PlatformReminder>(*ek.calendarItem(reminder.id));
    ASSERT_EQ(stored.alarms.size(), 1u);
    EXPECT_EQ(stored.alarms[0].absoluteDate, local(2026, 3, 20, 9, 30));
    EXPECT_EQ(stored.priority, 1);

    // Completing a reminder updates the list locally, so the spy must see no reload.
    QSignalSpy reloads(store.get(), &CalendarStore::lastSyncedChanged);
    store->completeReminder(reminder.id);
    EXPECT_TRUE(store->reminders().empty());  // at once, without a reload
    EXPECT_EQ(reloads.count(), 0);
    EXPECT_EQ(store->undoLabel(), u"Completed \u201CRenew passport\u201D"_s);

    // The first undo brings the completed reminder back, and the second removes the creation,
    // leaving the backend empty.
    store->undo();
    ASSERT_TRUE(testsupport::waitUntil([&] { return store->reminders().size() == 1; }));
    store->undo();
    ASSERT_TRUE(testsupport::waitUntil([&] { return store->reminders().empty(); }));
    EXPECT_EQ(backend->storedReminderCount(), 0);

    EXPECT_EQ(errorText([&] { store->completeReminder(u"nothing"_s); }), u"That event no longer exists."_s);
    platform::PlatformReminder untitled;
    untitled.calendar = list;
    untitled.dueDateComponents = core::DateComponents{.year = 2026, .month = 3, .day = 12};
    const auto saved = backend->addReminder(untitled);
    // The reminder has no title, and the undo label quotes an empty string.
    store->completeReminder(saved.calendarItemIdentifier);
    EXPECT_EQ(store->undoLabel(), u"Completed \u201C\u201D"_s);

    // Write-only reminder access refuses a create with the access message, and lastError stays
    // unset.
    setAccess(EntityType::Reminder, AuthorizationStatus::WriteOnly);
    EXPECT_EQ(errorText([&] { store->createReminder(draft); }), u"Orbitday doesn't have access to your calendars."_s);
    EXPECT_FALSE(store->lastError());
}

// A day's events and the next event are looked up near the day, not in the whole window: every day of the window, in
// the user's zone and in zones far from it, gives what reading all of the window's events gives, before and after
// changes that make events longer, shorter, all-day or gone.
TEST_P(CalendarStoreChanges, EveryDayOfTheWindowGivesTheEventsThatReachIntoIt) {
    for (int day = 0; day < 91; ++day) {
        // Days are stepped in plain seconds from local midnight. After summer time begins on 29
        // March, each computed midnight falls an hour after the local one.
        const core::Date midnight = local(2026, 1, 27) + day * 86400.0;
        backend->addEvent(timedEvent(work, u"Morning %1"_s.arg(day), midnight + (8 + day % 3) * 3600.0, 30));
        // Every fourth day gets an event from 23:30 lasting 90 minutes, which runs into the next
        // day.
        if (day % 4 == 0)
            backend->addEvent(timedEvent(personal, u"Late %1"_s.arg(day), midnight + 23.5 * 3600, 90));
        // Every ninth day gets a zero-length event at the computed midnight.
        if (day % 9 == 0)
            backend->addEvent(timedEvent(work, u"At midnight %1"_s.arg(day), midnight, 0));
        if (day % 7 == 0)
            backend->addEvent(allDayEvent(personal, u"Day off %1"_s.arg(day), midnight + 12 * 3600.0));
    }
    // Across the change to summer time, a day of 23 hours.
    platform::PlatformEvent trip = allDayEvent(personal, u"Trip"_s, local(2026, 3, 27));
    // The trip ends one second before 31 March, so it spans the 23-hour day.
    trip.endDate = local(2026, 3, 31) - 1.0;
    backend->addEvent(trip);
    // Term starts before the window and reaches into it, so a lookup must find events that begin
    // outside the window.
    backend->addEvent(timedEvent(work, u"Term"_s, local(2026, 1, 2, 9), 60 * 24 * 60));  // from before the window
    backend->addEvent(timedEvent(work, u"Two days"_s, local(2026, 3, 14, 12), 48 * 60));
    // This event ends one minute past midnight two days after its start, while "Two days" ends
    // exactly at noon.
    backend->addEvent(timedEvent(work, u"Two days and a minute"_s, local(2026, 3, 17, 12), 48 * 60 + 1));
    backend->addEvent(timedEvent(work, u"Ends at midnight"_s, local(2026, 3, 12, 22), 120));
    weeklySeries(u"Standup"_s);
    store->reload();

    const auto ids = [](const std::vector<model::ODEvent>& events) {
        QStringList found;
        for (const model::ODEvent& e : events)
            found << e.id;
        return found;
    };
    // The user's calendar is checked alongside three zones far from it, so that day boundaries
    // fall at very different instants.
    std::vector<core::Calendar> zones{core::Calendar()};
    for (const QString& zone : {u"Pacific/Kiritimati"_s, u"America/Sao_Paulo"_s, u"Asia/Kathmandu"_s})
        zones.emplace_back(*core::TimeZone::withIdentifier(zone), core::Locale::current());
    const auto everyDayMatches = [&](const char* when) {
        SCOPED_TRACE(when);
        int checked = 0;
        for (const core::Calendar& calendar : zones) {
            // The window is walked in steps of 86400 seconds, each snapped to the zone's start of
            // day. Days not wholly inside the loaded range are skipped.
            for (core::Date day = store->loadedRange().start; day < store->loadedRange().end(); day += 86400) {
                const core::Date start = calendar.startOfDay(day);
                const core::Date end = *calendar.dateByAdding(core::CalendarUnit::Day, 1, start);
                if (start < store->loadedRange().start || end > store->loadedRange().end())
                    continue;
                std::vector<model::ODEvent> scanned;
                for (const model::ODEvent& e : store->events())
                    if (e.start < end && e.end > start)
                        scanned.push_back(e);
                // The brute-force list is sorted with the same ordering the store uses for days,
                // so the ids can be compared in order.
                store::ordering::sortDayEvents(scanned);
                EXPECT_EQ(ids(store->events(day, calendar)), ids(scanned)) << day.secondsSince1970();
                ++checked;
            }
        }
        // More than 300 checked days across the four zones shows the loops really ran.
        EXPECT_GT(checked, 300);
        // The events near a span, which the month grid, the tray's countdown and the meeting alerts narrow to what
        // they show: all that touch it, ends counted in (a zero-length event at either end, one ending or starting at
        // the very second), in the window's order.
        const std::vector<model::ODEvent>& all = store->events();
        const auto touchingMatches = [&](core::Date at, double length) {
            const core::Date end = at + length;
            std::vector<size_t> scanned;
            for (size_t i = 0; i < all.size(); ++i)
                if (all[i].start <= end && (all[i].end >= at || all[i].start >= at))
                    scanned.push_back(i);
            // eventsTouching returns indices into events(), in the window's order.
            EXPECT_EQ(store->eventsTouching(at, end), scanned) << at.secondsSince1970() << " " << length;
        };
        // Steps of 5 hours and 30 seconds make the sample times drift against hour boundaries. The
        // walk starts a day before the window.
        for (core::Date at = store->loadedRange().start - 86400; at < store->loadedRange().end(); at += 5 * 3600 + 30)
            for (const double length : {0.0, 300.0, 3600.0, 3 * 86400.0, 42 * 86400.0})
                touchingMatches(at, length);
        // For every third event, spans are tested that start at its start, end at its start, and
        // start at its end.
        for (size_t i = 0; i < all.size(); i += 3) {
            touchingMatches(all[i].start, 0);
            touchingMatches(all[i].start - 300, 300);
            touchingMatches(all[i].end, 60);
        }
        for (const core::Calendar& zone : zones) {
            const core::Calendar grid = popover::MonthGridModel::gridCalendar(zone);
            for (core::Date month = store->loadedRange().start; month < store->loadedRange().end(); month += 20 * 86400) {
                const std::vector<core::Date> days = popover::MonthGridModel::gridDays(month, grid);
                const auto near = [&](core::Date start, core::Date end) { return store->eventsTouching(start, end); };
                // The month grid's dot colours, computed with the narrowed lookup, must match
                // those computed from all events.
                EXPECT_EQ(popover::MonthGridModel::dotColors(all, days, grid, near),
                          popover::MonthGridModel::dotColors(all, days, grid))
                    << month.secondsSince1970();
            }
        }
        for (core::Date at = store->loadedRange().start; at < store->loadedRange().end(); at += 7 * 3600 + 59) {
            for (const bool ongoing : {false, true}) {
                // The reference next event is the first in events() order that is neither all-day
                // nor declined and either starts after at or, when ongoing, is already under way
                // at at.
                const auto next = std::find_if(store->events().begin(), store->events().end(), [&](const auto& e) {
                    return !e.isAllDay && !e.isDeclined() &&
                           (e.start > at || (ongoing && e.start <= at && e.end > at));
                });
                const std::optional<model::ODEvent> found = store->nextEvent(at, ongoing);
                EXPECT_EQ(found ? found->id : QString(), next != store->events().end() ? next->id : QString())
                    << at.secondsSince1970() << ongoing;
            }
        }
    };
    // The same checks run again after each change below, since each change alters how far events
    // reach.
    everyDayMatches("as read");
    ASSERT_EQ(named(u"Term"_s).size(), 1u);

    // One made all-day over days, a short event made long in its place, a long one made short, one gone, one added.
    EventDraft allDay = EventDraft::fromEvent(named(u"Morning 60"_s).front());
    allDay.isAllDay = true;
    allDay.start = local(2026, 3, 28);
    allDay.end = local(2026, 4, 2);
    store->update(named(u"Morning 60"_s).front().id, allDay, EditSpan::thisEvent);
    everyDayMatches("made all-day");
    EventDraft longer = EventDraft::fromEvent(named(u"Morning 40"_s).front());
    // A 30-minute event is stretched to five days in its place.
    longer.end = longer.start + 5 * 86400;
    store->update(named(u"Morning 40"_s).front().id, longer, EditSpan::thisEvent);
    everyDayMatches("made longer");
    // Term, which reached back before the window, shrinks to one hour on 2 March.
    EventDraft shorter = EventDraft::fromEvent(named(u"Term"_s).front());
    shorter.start = local(2026, 3, 2, 9);
    shorter.end = local(2026, 3, 2, 10);
    store->update(named(u"Term"_s).front().id, shorter, EditSpan::thisEvent);
    everyDayMatches("made shorter");
    store->deleteEvent(named(u"Two days and a minute"_s).front().id, EditSpan::thisEvent);
    everyDayMatches("deleted");
    store->create(draft(u"Fifty hours"_s, local(2026, 2, 20, 7), 50 * 60));
    everyDayMatches("created");
    // This confirms that Term's shortened end was really stored.
    EXPECT_EQ(named(u"Term"_s).front().end, local(2026, 3, 2, 10));
}

// Each instantiation is named after its backend, so test names read as
// Stores/CalendarStoreChanges/<name>.
std::string backendName(const ::testing::TestParamInfo<BackendKind>& param) {
    return param.param.name;
}

// The shared tests run on both the fake and the vdir backend.
INSTANTIATE_TEST_SUITE_P(Stores, CalendarStoreChanges, ::testing::Values(fakeBackend(), vdirBackend()), backendName);
// The tests that need the fake's failure and hold hooks run on the fake alone.
INSTANTIATE_TEST_SUITE_P(Stores, CalendarStoreChangesOnFake, ::testing::Values(fakeBackend()), backendName);

}  // namespace
