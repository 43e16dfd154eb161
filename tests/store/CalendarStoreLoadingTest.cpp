/*
 * Exercises CalendarStore's loading: the date window it reads around today, how change notices are
 * gathered into one delayed reload, how that window widens on a worker thread, filtering by
 * enabled calendars, the choice of calendar for new events, the merging of all-day copies,
 * asynchronous reminder fetches, and access states. Most tests use the CalendarStoreLoading
 * fixture, whose FakeEventStore holds four event calendars and one reminder list under a test
 * clock fixed at 10 March 2026, 09:00. Tests that must keep worker reads open use HeldFetchStore
 * instead, finishing or failing those reads by hand. The constructor does the first read, so data
 * added to the fake afterwards is seen only after a reload, a change notice or a clock advance.
 */
#include "EventLoop.h"
#include "HeldFetchStore.h"
#include "StoreTestSupport.h"
#include "TestEnvironment.h"
#include "core/Clock.h"
#include "platform/systemevents/FakeSystemEvents.h"
#include "store/CalendarStore.h"

#include <QSignalSpy>

#include <algorithm>
#include <functional>
#include <tuple>

#include <gtest/gtest.h>

using namespace storetest;
using model::AccessStatus;
using platform::AuthorizationStatus;
using platform::EntityType;
using store::CalendarStore;
using namespace Qt::Literals::StringLiterals;

namespace {

// Members are initialised in declaration order, so the clock is set before any calendar is added
// or any store is built.
class CalendarStoreLoading : public ::testing::Test {
protected:
    // Advancing this clock is what lets the store's delayed reloads fall due in these tests, with
    // no wall-clock waiting.
    core::ScopedTestClock clock{local(2026, 3, 10, 9, 0)};
    platform::FakeEventStore ek;
    platform::PlatformCalendar work = ek.addCalendar(EntityType::Event, u"Work"_s, {}, u"Work"_s);
    // The lowercase "home" shares the account "Home" with "Family", which lets the first test
    // check code-point ordering inside one account.
    platform::PlatformCalendar home = ek.addCalendar(EntityType::Event, u"home"_s, {}, u"Home"_s);
    platform::PlatformCalendar family = ek.addCalendar(EntityType::Event, u"Family"_s, {}, u"Home"_s);
    // Passing false for modifications makes this calendar read-only, so writableCalendars leaves
    // it out and the all-day tests use it as the non-editable copy.
    platform::PlatformCalendar holidays =
        ek.addCalendar(EntityType::Event, u"Holidays"_s, {}, u"Subscribed"_s, false, true);
    // A reminder list, so calendars() never includes it; only the four event calendars are counted
    // there.
    platform::PlatformCalendar list = ek.addCalendar(EntityType::Reminder, u"Reminders"_s);

    // Keeps the store's order, so comparisons against it also check the sort.
    QStringList titles(const std::vector<model::ODEvent>& events) {
        QStringList t;
        for (const auto& e : events)
            t << e.title;
        return t;
    }
};

TEST_F(CalendarStoreLoading, LoadsTheWindowAroundTodayBeforeTheConstructorReturns) {
    ek.addEvent(timedEvent(work, u"Standup"_s, local(2026, 3, 10, 9, 30), 15));
    ek.addEvent(timedEvent(work, u"Too early"_s, local(2026, 1, 26, 12)));  // before today - 42 days
    ek.addEvent(timedEvent(work, u"Last week"_s, local(2026, 4, 27, 12)));  // 48 days ahead
    ek.addEvent(timedEvent(work, u"Too late"_s, local(2026, 4, 29, 12)));   // beyond today + 49 days
    ek.addReminder(reminder(list, u"Later"_s, core::DateComponents{.year = 2026, .month = 3, .day = 20}));
    ek.addReminder(reminder(list, u"Sooner"_s, core::DateComponents{.year = 2026, .month = 3, .day = 11, .hour = 8}));
    ek.addReminder(reminder(list, u"Someday"_s, std::nullopt));

    CalendarStore store(ek);
    // The window starts 42 days before today: 10 March minus 28 February days is 10 February, and
    // 14 more days gives 27 January, so "Too early" on the 26th stays out.
    EXPECT_EQ(store.loadedRange().start, local(2026, 1, 27));
    // The end is exclusive and lies 49 days after today: 21 days reach 31 March and 28 more reach
    // 28 April, so "Too late" on the 29th stays out.
    EXPECT_EQ(store.loadedRange().end(), local(2026, 4, 28));
    EXPECT_EQ(titles(store.events()), (QStringList{u"Standup"_s, u"Last week"_s}));
    EXPECT_TRUE(store.lastSynced());

    // Calendars by account then title, code-point order: "Family" < "home" within Home.
    QStringList calendarTitles;
    for (const auto& c : store.calendars())
        calendarTitles << c.title;
    EXPECT_EQ(calendarTitles, (QStringList{u"Family"_s, u"home"_s, u"Holidays"_s, u"Work"_s}));
    // Family, home and Work; Holidays is read-only and the reminder list is not an event calendar.
    EXPECT_EQ(store.writableCalendars().size(), 3u);

    // Reminders come later, without the undated one, earliest first.
    EXPECT_TRUE(store.reminders().empty());
    // Reminders are published asynchronously. "Someday" has no date and is dropped, and "Sooner"
    // (11 March, 08:00) sorts before "Later" (20 March).
    ASSERT_TRUE(testsupport::waitUntil([&] { return store.reminders().size() == 2; }));
    EXPECT_EQ(store.reminders()[0].title, u"Sooner"_s);
    EXPECT_EQ(store.reminders()[1].title, u"Later"_s);
}

TEST_F(CalendarStoreLoading, BurstsOfChangesCoalesceIntoOneReloadAMomentAfterTheLast) {
    CalendarStore store(ek);
    QSignalSpy reloads(&store, &CalendarStore::lastSyncedChanged);
    const core::Date start = core::Date::now();
    // The store takes change notices on the next turn of the event loop.
    const auto changeNotice = [&] {
        emit ek.changed();
        QCoreApplication::processEvents();
    };

    // Notices arrive at 0, 0.1 and 0.2 s, and the clock ends at 0.3 s. Each notice restarts the
    // delay instead of adding a reload.
    for (int i = 0; i < 3; ++i) {
        changeNotice();
        clock.advance(0.1);
    }
    EXPECT_EQ(reloads.count(), 0) << "0.3 s after the first notice";
    // At 0.49 s only 0.29 s has passed since the last notice, so nothing has fired yet.
    clock.advance(0.19);
    EXPECT_EQ(reloads.count(), 0) << "just short of 0.3 s after the last notice";
    // At 0.51 s the reload that fell due at 0.5 s (0.3 s after the last notice) has run, exactly
    // once.
    clock.advance(0.02);
    ASSERT_EQ(reloads.count(), 1);
    // lastSynced records the moment the delay fell due, not the 0.51 s the clock had reached.
    EXPECT_NEAR(*store.lastSynced() - start, 0.5, 1e-3);
    // A minute later the count is still one, so a burst yields a single reload and no repeat.
    clock.advance(60);
    EXPECT_EQ(reloads.count(), 1);

    // An explicit reload cancels a pending one.
    changeNotice();
    // reload() runs synchronously, so the count is already 2, and the pending delayed reload is
    // dropped rather than run a minute later.
    store.reload();
    EXPECT_EQ(reloads.count(), 2);
    clock.advance(60);
    EXPECT_EQ(reloads.count(), 2);
}

TEST_F(CalendarStoreLoading, EnabledCalendarsFilterEventsButNotTheCatalogue) {
    ek.addEvent(timedEvent(work, u"Work thing"_s, local(2026, 3, 10, 11)));
    ek.addEvent(timedEvent(home, u"Home thing"_s, local(2026, 3, 10, 12)));
    CalendarStore store(ek);
    QSignalSpy reloads(&store, &CalendarStore::lastSyncedChanged);

    // std::nullopt is taken as no change, so no reload is emitted.
    store.setEnabledCalendarIDs(std::nullopt);  // unchanged
    EXPECT_EQ(reloads.count(), 0);
    store.setEnabledCalendarIDs(QSet<QString>{home.calendarIdentifier});
    EXPECT_EQ(titles(store.events()), QStringList{u"Home thing"_s});
    // An equal set is not a change: the count stays at the one reload caused by the first real
    // change.
    store.setEnabledCalendarIDs(QSet<QString>{home.calendarIdentifier});  // an equal set
    EXPECT_EQ(reloads.count(), 1);

    // An empty set hides every event, but the catalogue still lists all four event calendars.
    store.setEnabledCalendarIDs(QSet<QString>{});
    EXPECT_TRUE(store.events().empty());
    EXPECT_EQ(store.calendars().size(), 4u);
    // An identifier the store does not know behaves like an empty set.
    store.setEnabledCalendarIDs(QSet<QString>{u"gone"_s});
    EXPECT_TRUE(store.events().empty());
    // The one-day query is filtered by the same enabled set as the published list.
    EXPECT_TRUE(store.events(local(2026, 3, 10), core::Calendar()).empty());
}

TEST_F(CalendarStoreLoading, ANewEventGoesToThePreferredThenTheDatabaseDefaultThenTheFirstCalendarThatAllowsChanges) {
    CalendarStore store(ek);
    ek.setDefaultCalendarForNewEvents(work.calendarIdentifier);
    // Preferences are tried in order; the nullopt entry is skipped and home, which allows changes,
    // wins over the database default.
    EXPECT_EQ(store.calendarForNewEvents({std::nullopt, home.calendarIdentifier}), home.calendarIdentifier);
    EXPECT_EQ(store.calendarForNewEvents({holidays.calendarIdentifier, u"gone"_s, u""_s}), work.calendarIdentifier)
        << "a read-only, an unknown and an empty choice are passed over";
    // With no preferences, the database default Work is used because it allows changes.
    EXPECT_EQ(store.calendarForNewEvents({}), work.calendarIdentifier);

    ek.setDefaultCalendarForNewEvents(holidays.calendarIdentifier);
    // The default is now read-only, so the choice falls to the first writable calendar in
    // calendars() order, which puts Family first within the Home account.
    EXPECT_EQ(store.calendarForNewEvents({}), family.calendarIdentifier) << "the first in the store's order";

    const platform::PlatformCalendar feed =
        ek.addCalendar(EntityType::Event, u"Feed"_s, {}, u"Subscribed"_s, /*allowsModifications=*/true, true);
    // A calendar added to the fake after construction is known only after a reload.
    store.reload();
    EXPECT_EQ(store.calendarForNewEvents({feed.calendarIdentifier}), family.calendarIdentifier)
        << "a subscription is passed over even when it allows changes";

    ek.setCalendarAllowsModifications(work.calendarIdentifier, false);
    ek.setCalendarAllowsModifications(home.calendarIdentifier, false);
    ek.setCalendarAllowsModifications(family.calendarIdentifier, false);
    store.reload();
    // With every calendar read-only or a subscription, no calendar is returned, even though Work
    // is named first.
    EXPECT_EQ(store.calendarForNewEvents({work.calendarIdentifier}), std::nullopt);
}

TEST_F(CalendarStoreLoading, TheWindowOnlyWidensAndFollowsTheDay) {
    platform::FakeSystemEvents system;
    CalendarStore store(ek, &system);
    const core::DateInterval initial = store.loadedRange();
    QSignalSpy reloads(&store, &CalendarStore::lastSyncedChanged);
    QSignalSpy widened(&store, &CalendarStore::loadedRangeChanged);

    // A range already inside the window changes nothing.
    store.ensureLoaded({local(2026, 3, 1), 86400 * 5});
    // A NaN start, an infinite duration and a negative duration are each ignored, with no widening
    // and no loadedRangeChanged.
    store.ensureLoaded({core::Date(std::numeric_limits<double>::quiet_NaN()), 86400});
    store.ensureLoaded({local(2026, 3, 1), std::numeric_limits<double>::infinity()});
    store.ensureLoaded({local(2026, 3, 1), -86400 * 400.0});
    // Gives any queued work a turn before checking that nothing was emitted.
    QCoreApplication::processEvents();
    EXPECT_TRUE(widened.isEmpty());
    EXPECT_EQ(store.loadedRange(), initial);

    // The added days arrive a moment later, without a reload of the window.
    ek.addEvent(timedEvent(work, u"Long ago"_s, local(2025, 12, 1, 10)));
    // 1 December lies before 27 January, so the start must move back. The read runs off the main
    // thread and is published later.
    store.ensureLoaded({local(2025, 12, 1), 86400});
    EXPECT_EQ(store.loadedRange(), initial) << "nothing of the added days is published yet";
    ASSERT_TRUE(testsupport::waitUntil([&] { return widened.count() == 1; }));
    // Widening publishes through loadedRangeChanged alone and does not count as a reload in
    // lastSyncedChanged.
    EXPECT_EQ(reloads.count(), 0);
    EXPECT_EQ(store.loadedRange().start, local(2025, 12, 1));
    EXPECT_EQ(store.loadedRange().end(), initial.end());
    EXPECT_EQ(titles(store.events()), QStringList{u"Long ago"_s});

    // Weeks later the window reaches 49 days past the new today; its start stays.
    ek.addEvent(timedEvent(work, u"Far ahead"_s, local(2026, 6, 20, 10)));
    // New today is 10 May, so the end becomes 10 May plus 49 days: 21 days reach 31 May and 28
    // more reach 28 June.
    clock.set(local(2026, 5, 10, 0, 0));
    system.simulateDayChange();
    // A longer timeout than the default is given for the day-change read to land.
    ASSERT_TRUE(testsupport::waitUntil([&] { return store.loadedRange().end() == local(2026, 6, 28); }, 2000));
    EXPECT_EQ(store.loadedRange().start, local(2025, 12, 1));
    EXPECT_EQ(store.loadedRange().end(), local(2026, 6, 28));
    EXPECT_EQ(reloads.count(), 0);
    // The full reload follows only after the clock passes 0.3 s more, and after it "Far ahead" (20
    // June) is among the events.
    clock.advance(0.3);
    EXPECT_EQ(reloads.count(), 1);
    EXPECT_TRUE(titles(store.events()).contains(u"Far ahead"_s));
}

// The days a month outside the window adds are read on another thread while the
// store goes on: what changes meanwhile must neither be lost nor show twice.
TEST_F(CalendarStoreLoading, DaysAddedToTheWindowAreReadOnAnotherThreadAndArriveOnceWhateverCrossesTheRead) {
    CalendarStore store(ek);
    const core::Date windowEnd = store.loadedRange().end();  // 28 April
    // Starts an hour before the exclusive 28 April end and lasts three hours, so it overlaps the
    // window and counts as loaded.
    ek.addEvent(timedEvent(work, u"Across the edge"_s, windowEnd - 3600, 180));
    ek.addEvent(timedEvent(work, u"In May"_s, local(2026, 5, 4, 10)));
    // Added events reach the store only through a reload. "In May" lies past the end and stays
    // out.
    store.reload();
    ASSERT_EQ(titles(store.events()), QStringList{u"Across the edge"_s});

    // An event created while May is read: the read that started before it is
    // dropped, and May is read again with it.
    store.ensureLoaded({local(2026, 5, 1), 31 * 86400.0});
    model::EventDraft draft(u"Created meanwhile"_s, local(2026, 5, 5, 9));
    draft.calendarID = work.calendarIdentifier;
    const model::ODEvent created = store.create(draft);
    // Asked again while the read runs: one more read follows it.
    store.ensureLoaded({local(2026, 6, 1), 30 * 86400.0});
    // Only the end is waited on. The June request queued behind the May read extends the window to
    // 1 July.
    ASSERT_TRUE(testsupport::waitUntil([&] { return store.loadedRange().end() == local(2026, 7, 1); }));
    EXPECT_EQ(titles(store.events()), (QStringList{u"Across the edge"_s, u"In May"_s, u"Created meanwhile"_s}));
    // Widening forward leaves the start at 27 January.
    EXPECT_EQ(store.loadedRange().start, local(2026, 1, 27));
    // The created event appears once and can still be found by the id that create returned.
    ASSERT_TRUE(store.event(created.id));

    // A deletion crossing the read of June and July.
    ek.addEvent(timedEvent(work, u"In July"_s, local(2026, 7, 6, 10)));
    store.ensureLoaded({local(2026, 7, 1), 31 * 86400.0});
    // The deletion happens while the July read is under way. The event must not come back when
    // that read's result lands.
    store.deleteEvent(created.id, model::EditSpan::thisEvent);
    ASSERT_TRUE(testsupport::waitUntil([&] { return store.loadedRange().end() == local(2026, 8, 1); }));
    EXPECT_EQ(titles(store.events()), (QStringList{u"Across the edge"_s, u"In May"_s, u"In July"_s}));

    // Without access nothing is read, yet the window still counts as loaded.
    ek.setAuthorizationStatus(EntityType::Event, AuthorizationStatus::Denied);
    store.reload();
    store.ensureLoaded({local(2026, 8, 1), 31 * 86400.0});
    ASSERT_TRUE(testsupport::waitUntil([&] { return store.loadedRange().end() == local(2026, 9, 1); }));
    EXPECT_TRUE(store.events().empty());
}

// Uses HeldFetchStore so a read started for a change made elsewhere stays pending until
// finishReads or failRead is called.
TEST(CalendarStoreReadingElsewhere, AChangeMadeElsewhereIsPublishedWhenItsReadEndsAndTheAppsOwnChangesWinOverIt) {
    core::ScopedTestClock clock{local(2026, 3, 10, 9, 0)};
    HeldFetchStore ek;
    const platform::PlatformCalendar work = ek.addCalendar(EntityType::Event, u"Work"_s);
    const auto titles = [](const CalendarStore& store) {
        QStringList t;
        for (const auto& e : store.events())
            t << e.title;
        return t;
    };
    CalendarStore store(ek);

    ek.changeElsewhere(timedEvent(work, u"Lunch"_s, local(2026, 3, 10, 12)));
    clock.advance(0.3);
    // The change notice plus 0.3 s of clock starts exactly one held read on the worker.
    ASSERT_EQ(ek.heldReads(), 1u);
    EXPECT_TRUE(store.events().empty()) << "published only once read";
    // The popover opening meanwhile reads nothing of its own.
    store.reload();
    // The count stays at one, so the reload neither started a read of its own nor finished the
    // held one.
    EXPECT_EQ(ek.heldReads(), 1u);
    EXPECT_TRUE(store.events().empty());
    ek.finishReads();
    // Once the held read finishes, its result is published on the main thread.
    ASSERT_TRUE(testsupport::waitUntil([&] { return titles(store) == QStringList{u"Lunch"_s}; }));

    // A change of the app's own while another is read is published at once, and the older read is dropped.
    ek.changeElsewhere(timedEvent(work, u"Dinner"_s, local(2026, 3, 10, 19)));
    clock.advance(0.3);
    // A second held read, this time for Dinner.
    ASSERT_EQ(ek.heldReads(), 1u);
    model::EventDraft draft(u"Review"_s, local(2026, 3, 10, 15));
    draft.calendarID = work.calendarIdentifier;
    // The store's own change is published at once, while the Dinner read is still held.
    store.create(draft);
    // In start order: Lunch at 12:00, Review at 15:00, Dinner at 19:00. Dinner is already present
    // once the create has run.
    const QStringList afterCreate{u"Lunch"_s, u"Review"_s, u"Dinner"_s};
    EXPECT_EQ(titles(store), afterCreate);
    // Created after the create, so the spy counts only what the finished held read publishes.
    QSignalSpy published(&store, &CalendarStore::eventsChanged);
    ek.finishReads();
    // Gives the worker result time to arrive before asserting that it was discarded.
    testsupport::spinEventLoop(50);
    EXPECT_TRUE(published.isEmpty());
    EXPECT_EQ(titles(store), afterCreate);
}

// A read on a worker that ends without events (it failed) says nothing of the calendars: the agenda keeps what it
// showed, where it went blank, and the next look reads again.
TEST(CalendarStoreReadingElsewhere, AReadThatEndsWithoutEventsLeavesTheAgendaAsItWas) {
    core::ScopedTestClock clock{local(2026, 3, 10, 9, 0)};
    HeldFetchStore ek;
    const platform::PlatformCalendar work = ek.addCalendar(EntityType::Event, u"Work"_s);
    const auto titles = [](const CalendarStore& store) {
        QStringList t;
        for (const auto& e : store.events())
            t << e.title;
        return t;
    };
    CalendarStore store(ek);
    ek.changeElsewhere(timedEvent(work, u"Lunch"_s, local(2026, 3, 10, 12)));
    clock.advance(0.3);
    ek.finishReads();
    ASSERT_TRUE(testsupport::waitUntil([&] { return titles(store) == QStringList{u"Lunch"_s}; }));

    ek.changeElsewhere(timedEvent(work, u"Dinner"_s, local(2026, 3, 10, 19)));
    clock.advance(0.3);
    ASSERT_EQ(ek.heldReads(), 1u);
    QSignalSpy published(&store, &CalendarStore::eventsChanged);
    // reads() - 1 picks the newest read, the one held for Dinner, and makes it end without events.
    ek.failRead(ek.reads() - 1);
    testsupport::spinEventLoop(50);
    // The agenda keeps Lunch instead of going blank, and no eventsChanged is emitted.
    EXPECT_EQ(titles(store), QStringList{u"Lunch"_s});
    EXPECT_TRUE(published.isEmpty());

    store.reload();
    // The next reload reads again and picks up Dinner.
    EXPECT_EQ(titles(store), (QStringList{u"Lunch"_s, u"Dinner"_s}));
}

// A reload takes a meeting link over from the events it replaces, so it must
// search again wherever the texts it was found in changed.
TEST_F(CalendarStoreLoading, AReloadFindsMeetingLinksAgainInChangedTexts) {
    platform::PlatformEvent call = timedEvent(work, u"Call"_s, local(2026, 3, 11, 9));
    // The link sits in the notes here and in the location for Room.
    call.notes = u"Join https://meet.google.com/abc-defg-hij"_s;
    platform::PlatformEvent room = timedEvent(work, u"Room"_s, local(2026, 3, 11, 11));
    room.location = u"https://zoom.us/j/1"_s;
    ek.addEvent(call);
    ek.addEvent(room);
    CalendarStore store(ek);
    const auto named = [&](const QString& title) {
        for (const model::ODEvent& e : store.events())
            if (e.title == title)
                return e;
        ADD_FAILURE() << title.toStdString() << " not loaded";
        return model::ODEvent{};
    };
    // Both links are found on the first read.
    ASSERT_TRUE(named(u"Call"_s).meeting);
    ASSERT_TRUE(named(u"Room"_s).meeting);

    model::EventDraft noLink = model::EventDraft::fromEvent(named(u"Call"_s));
    noLink.notes = u"Dial in by phone"_s;
    store.update(named(u"Call"_s).id, noLink, model::EditSpan::thisEvent);
    // Only the notes changed, and they no longer hold a link, so the link carried over from before
    // must be dropped.
    EXPECT_FALSE(named(u"Call"_s).meeting);
    EXPECT_EQ(named(u"Room"_s).meeting->url, QUrl(u"https://zoom.us/j/1"_s)) << "unchanged texts keep their link";

    model::EventDraft moved = model::EventDraft::fromEvent(named(u"Room"_s));
    moved.location = u"Room 4"_s;
    moved.notes = u"https://zoom.us/j/2"_s;
    // The location lost its link and the notes gained a different one. The search runs again, so
    // the /2 link replaces /1.
    store.update(named(u"Room"_s).id, moved, model::EditSpan::thisEvent);
    ASSERT_TRUE(named(u"Room"_s).meeting);
    EXPECT_EQ(named(u"Room"_s).meeting->url, QUrl(u"https://zoom.us/j/2"_s));
}

TEST_F(CalendarStoreLoading, AllDayDuplicatesPreferTheEditableCopy) {
    const core::Date day = local(2026, 3, 12);
    // The read-only copy comes first from the platform; the editable one still wins.
    ek.addEvent(allDayEvent(holidays, u"holiday"_s, day));
    ek.addEvent(allDayEvent(work, u"Holiday"_s, day));
    // Two read-only copies whose titles differ only in case: one of them is shown.
    ek.addEvent(allDayEvent(holidays, u"Feast"_s, day + 86400));
    ek.addEvent(allDayEvent(holidays, u"FEAST"_s, day + 86400));
    // Two editable copies are both kept, even in different calendars.
    ek.addEvent(allDayEvent(work, u"Offsite"_s, day + 2 * 86400));
    ek.addEvent(allDayEvent(home, u"offsite"_s, day + 2 * 86400));
    // Timed events with the same title and start are not merged; only all-day copies are.
    ek.addEvent(timedEvent(work, u"Sync"_s, day, 30));
    ek.addEvent(timedEvent(home, u"Sync"_s, day, 30));
    CalendarStore store(ek);

    // Sorted by start, with all-day events ahead of timed ones that start at the same instant, so
    // Holiday precedes both Syncs on 12 March.
    EXPECT_EQ(titles(store.events()),
              (QStringList{u"Holiday"_s, u"Sync"_s, u"Sync"_s, u"Feast"_s, u"Offsite"_s, u"offsite"_s}));
    // The Holiday kept is Work's editable copy, not the read-only holiday from Holidays.
    EXPECT_TRUE(store.events().front().canEdit);
}

// Every kind of change is published from the items it touched alone, all-day ones too: the window is never read
// again on the main thread. Where a change may show a read-only all-day copy the published list does not hold, or
// which of two read-only copies shows is the calendar database's order, the window is read again in the background.
// Either way, what ends up published is what a fresh read gives, the rule that hides all-day copies included.
TEST(CalendarStoreChangesRead, EveryKindOfChangeIsReadByItsItemsAloneAndEndsAsAFreshReadGives) {
    const core::Date day = local(2026, 3, 12);
    struct Calendars {
        platform::PlatformCalendar work;
        platform::PlatformCalendar holidays;
        platform::PlatformCalendar list;
    };
    using Change = std::function<void(CalendarStore&, HeldFetchStore&, const Calendars&)>;
    // Returns the n-th event with the title in published order. at() throws if there are fewer,
    // which fails the case.
    const auto nth = [](const CalendarStore& store, const QString& title, size_t n) {
        std::vector<model::ODEvent> found;
        for (const model::ODEvent& e : store.events())
            if (e.title == title)
                found.push_back(e);
        return found.at(n);
    };
    // Builds a change that edits the chosen occurrence's title through update with the given span.
    const auto retitle = [nth](const QString& title, size_t n, model::EditSpan span, const QString& to) -> Change {
        return [=](CalendarStore& store, HeldFetchStore&, const Calendars&) {
            const model::ODEvent event = nth(store, title, n);
            model::EventDraft draft = model::EventDraft::fromEvent(event);
            draft.title = to;
            store.update(event.id, draft, span);
        };
    };
    // A one-day all-day draft: it ends exactly 86400 s after it starts.
    const auto allDayDraft = [](const QString& title, core::Date on, const platform::PlatformCalendar& calendar) {
        model::EventDraft draft(title, on, on + 86400, true);
        draft.calendarID = calendar.calendarIdentifier;
        return draft;
    };
    const struct {
        const char* kind;
        Change change;
        // Whether the change should leave exactly one background read of the window held, as
        // checked after the clock advance.
        bool readsTheWindowAgain;
    } cases[] = {
        {"a timed event's title", retitle(u"Standup"_s, 0, model::EditSpan::thisEvent, u"Standup, moved"_s), false},
        {"a multi-day all-day event's title", retitle(u"Retreat"_s, 0, model::EditSpan::thisEvent, u"Offsite"_s),
         false},
        {"an all-day series, whole", retitle(u"Gym"_s, 0, model::EditSpan::futureEvents, u"Swim"_s), false},
        {"one occurrence of it", retitle(u"Gym"_s, 1, model::EditSpan::thisEvent, u"Gym, late"_s), false},
        {"it from one occurrence on", retitle(u"Gym"_s, 2, model::EditSpan::futureEvents, u"Gym II"_s), false},
        {"a reminder added",
         [](CalendarStore& store, HeldFetchStore&, const Calendars& c) {
             store.createReminder(model::ReminderDraft{
                 .title = u"Call"_s, .due = local(2026, 3, 11), .listID = c.list.calendarIdentifier});
         },
         false},
        {"an all-day event added over a read-only copy shown",
         [=](CalendarStore& store, HeldFetchStore&, const Calendars& c) {
             // The editable CARNIVAL hides the read-only Carnival already shown on that day, so
             // the result follows from the items alone.
             store.create(allDayDraft(u"CARNIVAL"_s, day + 2 * 86400, c.work));
         },
         false},
        {"a multi-day all-day event deleted",
         [nth](CalendarStore& store, HeldFetchStore&, const Calendars&) {
             store.deleteEvent(nth(store, u"Retreat"_s, 0).id, model::EditSpan::thisEvent);
         },
         false},
        {"an all-day event renamed from over a read-only copy it hid",
         retitle(u"Holiday"_s, 0, model::EditSpan::thisEvent, u"Away"_s), true},
        {"an all-day event deleted from over a read-only copy it hid",
         [nth](CalendarStore& store, HeldFetchStore&, const Calendars&) {
             store.deleteEvent(nth(store, u"Holiday"_s, 0).id, model::EditSpan::thisEvent);
         },
         true},
        {"a read-only copy synced beside one shown",
         [=](CalendarStore&, HeldFetchStore& ek, const Calendars& c) {
             // Which of two read-only copies shows depends on the database's order, so a
             // background read settles it.
             ek.changeElsewhere(allDayEvent(c.holidays, u"carnival"_s, day + 2 * 86400));
         },
         true},
    };
    // Every case gets its own clock, fake and store, so no case sees another's changes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        core::ScopedTestClock clock{local(2026, 3, 10, 9, 0)};
        HeldFetchStore ek;
        const Calendars calendars{ek.addCalendar(EntityType::Event, u"Work"_s),
                                  ek.addCalendar(EntityType::Event, u"Holidays"_s, {}, u"Subscribed"_s, false, true),
                                  ek.addCalendar(EntityType::Reminder, u"Reminders"_s)};
        ek.addEvent(allDayEvent(calendars.holidays, u"holiday"_s, day));
        ek.addEvent(allDayEvent(calendars.work, u"Holiday"_s, day));
        ek.addEvent(allDayEvent(calendars.holidays, u"Carnival"_s, day + 2 * 86400));
        platform::PlatformEvent retreat = allDayEvent(calendars.work, u"Retreat"_s, day + 3 * 86400);
        // An all-day event ends a day after it starts; adding two more days makes the retreat span
        // three days.
        retreat.endDate = *retreat.endDate + 2 * 86400;
        ek.addEvent(retreat);
        platform::PlatformEvent gym = allDayEvent(calendars.work, u"Gym"_s, day);
        // A weekly rule starting on the day, so several Gym occurrences fall inside the window.
        gym.recurrenceRules = {
            platform::PlatformRecurrenceRule{.frequency = platform::PlatformRecurrenceRule::Frequency::Weekly}};
        ek.addEvent(gym);
        ek.addEvent(timedEvent(calendars.work, u"Standup"_s, day + 9 * 3600));
        ek.tellChanges();
        CalendarStore store(ek);
        // Taken after construction, so the constructor's own read is not counted.
        const int windowReads = ek.windowReadsHere();

        c.change(store, ek, calendars);
        // 0.3 s lets any delayed reload fall due before the counts are checked.
        clock.advance(0.3);
        EXPECT_EQ(ek.windowReadsHere(), windowReads) << "the window was read again here";
        EXPECT_EQ(ek.heldReads(), c.readsTheWindowAgain ? 1u : 0u);
        // Sorting by start and then title makes the comparison independent of how ties are
        // ordered.
        const auto byStart = [](std::vector<model::ODEvent> events) {
            QStringList shown;
            std::sort(events.begin(), events.end(), [](const model::ODEvent& a, const model::ODEvent& b) {
                return std::tie(a.start, a.title) < std::tie(b.start, b.title);
            });
            for (const model::ODEvent& e : events)
                shown << e.title;
            return shown;
        };
        // Built after the window-read check, so this second store's read is not counted, and
        // before finishReads, so it reflects the fake directly.
        const QStringList fresh = byStart(CalendarStore(ek).events());
        ek.finishReads();
        // Made on a worker, it arrives a moment later.
        testsupport::waitUntil([&] { return byStart(store.events()) == fresh; });
        EXPECT_EQ(byStart(store.events()), fresh);
        // The published order itself: by start, and at equal starts an all-day event comes before
        // a timed one.
        EXPECT_TRUE(std::is_sorted(store.events().begin(), store.events().end(),
                                   [](const model::ODEvent& a, const model::ODEvent& b) {
                                       return a.start != b.start ? a.start < b.start : a.isAllDay && !b.isAllDay;
                                   }));
    }
}

TEST_F(CalendarStoreLoading, OneDaysEvents) {
    CalendarStore store(ek);
    const core::Calendar calendar;
    // Ends exactly at the start of 12 March, so it must not appear on that day.
    ek.addEvent(timedEvent(work, u"Ends at midnight"_s, local(2026, 3, 11, 23), 60));
    ek.addEvent(timedEvent(work, u"Late"_s, local(2026, 3, 12, 18)));
    ek.addEvent(timedEvent(work, u"Early"_s, local(2026, 3, 12, 8)));
    ek.addEvent(allDayEvent(work, u"Conference"_s, local(2026, 3, 12)));
    store.reload();
    // Any moment of the day selects it. The all-day event comes first, then timed events by start.
    EXPECT_EQ(titles(store.events(local(2026, 3, 12, 15), calendar)),
              (QStringList{u"Conference"_s, u"Early"_s, u"Late"_s}));

    // Outside the window: fetched directly, published lists untouched.
    ek.addEvent(timedEvent(work, u"Next year"_s, local(2027, 3, 12, 9)));
    const auto before = store.events();
    // 2027 lies outside the window, so the day is fetched directly and nothing is published or
    // widened.
    EXPECT_EQ(titles(store.events(local(2027, 3, 12), calendar)), QStringList{u"Next year"_s});
    EXPECT_EQ(store.events(), before);
    EXPECT_EQ(store.loadedRange().end(), local(2026, 4, 28));
}

TEST_F(CalendarStoreLoading, ADayWithoutMidnight) {
    // The test asks for a day without midnight, so its start is found from noon of that day, which
    // exists, rather than from 00:00.
    testsupport::ScopedTimeZone zone("America/Sao_Paulo");
    const core::Calendar calendar;
    const core::Date dayStart = calendar.startOfDay(*calendar.date({.year = 2018, .month = 11, .day = 4, .hour = 12}));
    ek.addEvent(timedEvent(work, u"Before the gap"_s, dayStart - 3600, 60));  // ends when the day starts
    ek.addEvent(timedEvent(work, u"First hour"_s, dayStart, 30));
    // The last half hour before 22 hours after the day's start.
    ek.addEvent(timedEvent(work, u"Evening"_s, dayStart + 22 * 3600 - 1800, 30));
    CalendarStore store(ek);
    // The query falls five hours into the day; the event ending at dayStart is left out.
    EXPECT_EQ(titles(store.events(dayStart + 3600 * 5, calendar)), (QStringList{u"First hour"_s, u"Evening"_s}));
}

TEST_F(CalendarStoreLoading, NextEventSkipsAllDayDeclinedAndStartedEvents) {
    const core::Date now = local(2026, 3, 10, 9, 0);
    ek.addEvent(allDayEvent(work, u"All day"_s, now));
    ek.addEvent(timedEvent(work, u"Started a minute ago"_s, now - 60, 30));
    auto declined = timedEvent(work, u"Declined"_s, now + 600);
    // Only the entry named Me carries true in its last field, and its status value differs between
    // Declined and Accepted.
    declined.attendees = {platform::PlatformParticipant{u"Someone"_s, QUrl(u"mailto:a@x.org"_s), 2, false},
                          platform::PlatformParticipant{u"Me"_s, QUrl(u"mailto:me@x.org"_s), 3, true}};
    ek.addEvent(declined);
    auto accepted = timedEvent(work, u"Accepted"_s, now + 1200);
    accepted.attendees = {platform::PlatformParticipant{u"Me"_s, QUrl(u"mailto:me@x.org"_s), 2, true}};
    ek.addEvent(accepted);
    CalendarStore store(ek);

    // Without started events, the all-day one, the one already running and the declined one are
    // skipped.
    EXPECT_EQ(store.nextEvent(now, false)->title, u"Accepted"_s);
    // Passing true lets an event that has started but not ended count.
    EXPECT_EQ(store.nextEvent(now, true)->title, u"Started a minute ago"_s);
    EXPECT_EQ(store.nextEvent(now + 1800, true)->title, u"Accepted"_s);  // the first one has ended
    // Two hours on, every timed event has started, and Accepted no longer counts either.
    EXPECT_FALSE(store.nextEvent(now + 7200, true));
}

TEST_F(CalendarStoreLoading, OnlyTheNewestReminderFetchPublishes) {
    auto r = ek.addReminder(reminder(list, u"Pay rent"_s, core::DateComponents{.year = 2026, .month = 3, .day = 11}));
    // Fetches stay pending until released by index, so they can finish out of order.
    ek.setHoldReminderFetches(true);
    CalendarStore store(ek);  // fetch 0 sees "Pay rent"
    r.isCompleted = true;
    // The only reminder is now completed, so the next fetch finds nothing.
    ek.saveReminder(r, true);
    store.reload();  // fetch 1 sees nothing
    ASSERT_EQ(ek.pendingReminderFetchCount(), 2);

    ek.releaseReminderFetch(1);
    EXPECT_TRUE(store.reminders().empty());
    // Fetch 0 started first but finished last. Its result is older than the published one and is
    // discarded.
    ek.releaseReminderFetch(0);  // older, finishing later: must not bring it back
    EXPECT_TRUE(store.reminders().empty());
}

TEST_F(CalendarStoreLoading, LosingReminderAccessMidFetchLeavesRemindersEmpty) {
    ek.addReminder(reminder(list, u"Call mum"_s, core::DateComponents{.year = 2026, .month = 3, .day = 11}));
    ek.setHoldReminderFetches(true);
    CalendarStore store(ek);
    ASSERT_EQ(ek.pendingReminderFetchCount(), 1);

    ek.setAuthorizationStatus(EntityType::Reminder, AuthorizationStatus::Denied);
    ek.releaseReminderFetch(0);
    // Access was revoked before the fetch finished, so its reminders are not published.
    EXPECT_TRUE(store.reminders().empty());

    // Also when the store reloaded in between.
    ek.setAuthorizationStatus(EntityType::Reminder, AuthorizationStatus::FullAccess);
    store.reload();
    ek.setAuthorizationStatus(EntityType::Reminder, AuthorizationStatus::Denied);
    store.reload();
    EXPECT_EQ(store.reminderAccess(), AccessStatus::denied);
    EXPECT_TRUE(store.reminderLists().empty());
    // The held fetch from before the reloads still finishes with nothing shown, since access is
    // now denied.
    ek.releaseReminderFetch(0);
    EXPECT_TRUE(store.reminders().empty());
}

TEST_F(CalendarStoreLoading, RefreshingIsRaisedAroundTheSourceRefresh) {
    CalendarStore store(ek);
    std::vector<bool> seen;
    // Records each value as announced, so the test sees the order of both transitions.
    QObject::connect(&store, &CalendarStore::isRefreshingChanged, [&] { seen.push_back(store.isRefreshing()); });
    store.refreshSources();
    // Both transitions happen before refreshSources returns: true first, then false.
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_EQ(ek.refreshSourcesCount(), 1);
    EXPECT_FALSE(store.isRefreshing());
}

TEST_F(CalendarStoreLoading, AccessStatesAndRequests) {
    ek.setAuthorizationStatus(EntityType::Event, AuthorizationStatus::NotDetermined);
    ek.addEvent(timedEvent(work, u"Hidden"_s, local(2026, 3, 10, 12)));
    CalendarStore store(ek);
    // Undetermined access is not denied, yet nothing is read until access is granted.
    EXPECT_FALSE(store.isAccessDenied());
    EXPECT_TRUE(store.events().empty());
    EXPECT_TRUE(store.calendars().empty());

    std::optional<bool> answer;
    // The fake grants by default. The answer arrives asynchronously, after which events are read.
    store.requestAccess([&](bool granted) { answer = granted; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
    EXPECT_EQ(store.eventAccess(), AccessStatus::fullAccess);
    EXPECT_EQ(titles(store.events()), QStringList{u"Hidden"_s});
    EXPECT_FALSE(store.lastError());

    ek.failNext(platform::FakeEventStore::Operation::RequestAccess,
                platform::EventStoreError(platform::EventStoreError::Code::Other, u"The request failed."_s));
    answer.reset();
    store.requestRemindersAccess([&](bool granted) { answer = granted; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);
    EXPECT_EQ(store.lastError(), u"The request failed."_s);

    // A message may come with access held all the same: it is said, and the access counts.
    ek.setAccessAnswer(EntityType::Reminder, AuthorizationStatus::FullAccess, true, u"Kept until you quit."_s);
    answer.reset();
    store.requestRemindersAccess([&](bool granted) { answer = granted; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
    EXPECT_EQ(store.lastError(), u"Kept until you quit."_s);
    EXPECT_EQ(store.reminderAccess(), AccessStatus::fullAccess);

    ek.setAuthorizationStatus(EntityType::Event, AuthorizationStatus::WriteOnly);
    store.reload();
    // Write-only access counts as denied for reading, so no events are shown and no calendar is
    // offered for writing.
    EXPECT_TRUE(store.isAccessDenied());
    EXPECT_TRUE(store.events().empty());
    EXPECT_TRUE(store.writableCalendars().empty());
}

TEST_F(CalendarStoreLoading, AccessChangedInThePrivacySettingsReloadsWithoutTheChangeDelay) {
    ek.addEvent(timedEvent(work, u"Standup"_s, local(2026, 3, 10, 9, 30)));
    CalendarStore store(ek);
    ASSERT_EQ(store.events().size(), 1u);
    ek.setAuthorizationStatus(EntityType::Event, AuthorizationStatus::Denied);
    emit ek.accessChanged();
    EXPECT_EQ(store.events().size(), 1u) << "reloaded from inside the announcement";
    // The reload runs on the next turn of the event loop, with no clock advance needed for the
    // usual change delay.
    QCoreApplication::processEvents();
    EXPECT_TRUE(store.isAccessDenied());
    EXPECT_TRUE(store.events().empty());
    ek.setAuthorizationStatus(EntityType::Event, AuthorizationStatus::FullAccess);
    emit ek.accessChanged();
    QCoreApplication::processEvents();
    EXPECT_EQ(titles(store.events()), QStringList{u"Standup"_s});
}

}  // namespace
