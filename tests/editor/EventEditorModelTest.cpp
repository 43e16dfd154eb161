/*
 * Tests the event editor model against a fake platform event store, driving it as the popover
 * does. Each test opens an editor for a stored id or a new event, changes fields through its
 * setters, then saves, deletes or presses Escape, and checks the store, the route and any prompt.
 * Every test uses one fixture with a pinned clock, a fake store holding two writable calendars,
 * and app state that starts on the editor route. Leaving the editor therefore shows up as the
 * route switching to main. Helpers add events through the shared test support so the calendar
 * store sees them, and find loaded events by title.
 */
#include "EditorTestSupport.h"
#include "EventLoop.h"
#include "TestEnvironment.h"
#include "core/Clock.h"
#include "editor/EventEditorModel.h"
#include "platform/defaults/InMemoryUserDefaults.h"
#include "state/AppSettings.h"
#include "state/AppState.h"
#include "store/CalendarStore.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using editor::EventEditorModel;
using model::EditSpan;
using model::EventDraft;
using model::RecurrenceOption;
using platform::EntityType;
using platform::PlatformEvent;
using storetest::local;

namespace {

class EventEditor : public ::testing::Test {
protected:
    // Pins the current time for every test, so defaults such as a new event's 09:00 start do not
    // depend on the real clock; as the first member it is in place before SetUp builds the store.
    core::ScopedTestClock clock{local(2026, 3, 10, 14, 20)};
    // Source of calendars, events, commit counts and injected failures; the calendar members below
    // are initialised from it, so it must be declared before them.
    platform::FakeEventStore ek;
    // Work and Home are both writable; Home sorts first by title, which the fallback test relies
    // on when the editor picks the first writable calendar.
    platform::PlatformCalendar work = ek.addCalendar(EntityType::Event, u"Work"_s);
    platform::PlatformCalendar home = ek.addCalendar(EntityType::Event, u"Home"_s);
    platform::InMemoryUserDefaults defaults;
    // Holds a reference to defaults, so defaults must be declared, and therefore constructed,
    // before it.
    app::AppSettings settings{defaults};
    app::AppState appState;
    // Built in SetUp rather than inline, so it is created only after the fake store already has
    // both calendars.
    std::unique_ptr<store::CalendarStore> store;
    // The route the editor sits on; comparing the current route with it proves the model did not
    // navigate away.
    const app::PopoverRoute editorRoute = app::PopoverRoute::eventEdit(u"editing"_s);

    void SetUp() override {
        store = std::make_unique<store::CalendarStore>(ek);
        // Each test starts on the editor route, so leftEditor() turns true only when the model
        // itself leaves.
        appState.setRoute(editorRoute);
    }

    // Builds a model as the popover would and calls appear(), which loads the draft, takes any
    // pending draft and registers the Escape handler; a null id means a new event, and start picks
    // its day.
    std::unique_ptr<EventEditorModel> open(std::optional<QString> id, std::optional<core::Date> start = {}) {
        auto model = std::make_unique<EventEditorModel>(std::move(id), start, *store, appState, settings);
        model->appear();
        return model;
    }

    // Adds the event through the shared helper so the calendar store loads it, and returns the id
    // an editor can open.
    QString add(PlatformEvent event) { return editortest::add(ek, *store, std::move(event)); }
    // A weekly series in Work at 10:00, so its title matches several loaded occurrences.
    QString addWeekly(const QString& title) { return add(editortest::weekly(work, title, local(2026, 3, 10, 10))); }

    // Matches titles exactly across every loaded event; tests count the matches to tell a single
    // occurrence from a whole series.
    std::vector<model::ODEvent> named(const QString& title) const {
        std::vector<model::ODEvent> found;
        for (const model::ODEvent& event : store->events())
            if (event.title == title)
                found.push_back(event);
        return found;
    }

    // Saving, deleting or leaving sends the app back to the main route.
    bool leftEditor() const { return appState.route() == app::PopoverRoute::main(); }
};

// --- Loading ----------------------------------------------------------------------------------------

TEST_F(EventEditor, LoadsAnExistingEventAndLeavesWithoutWritingWhenNothingChanged) {
    PlatformEvent stored = storetest::timedEvent(home, u"Dentist"_s, local(2026, 3, 11, 9));
    stored.url = QUrl(u"https://smile.example/visit"_s);
    // The alarm offset is in seconds, so -900 is the 15 minutes before that the alert label shows.
    stored.alarms = {{-900, std::nullopt}};
    const QString id = add(stored);
    const auto editor = open(id);

    EXPECT_FALSE(editor->isMissing());
    EXPECT_EQ(editor->draft().title, u"Dentist"_s);
    EXPECT_EQ(editor->draft().calendarID, home.calendarIdentifier);
    EXPECT_EQ(editor->urlText(), u"https://smile.example/visit"_s);
    EXPECT_EQ(editor->alertLabel(), u"15 minutes before"_s);
    EXPECT_EQ(editor->original(), editor->draft());
    EXPECT_FALSE(editor->hasChanges());

    // Counting commits first shows that a save with nothing changed leaves the editor without
    // writing.
    const int commits = ek.commitCount();
    editor->save();
    EXPECT_TRUE(leftEditor());
    EXPECT_EQ(ek.commitCount(), commits);
    // Lets any deferred focus request run before checking that an existing event did not take the
    // title focus.
    testsupport::spinEventLoop(5);
    EXPECT_FALSE(editor->titleFocused()) << "only a new event takes the title focus";
}

TEST_F(EventEditor, AMissingEventLoadsNothingAndLeavesEscapeToThePopover) {
    // An id that matches no stored event.
    const auto editor = open(u"gone|1773133200"_s);
    EXPECT_TRUE(editor->isMissing());
    EXPECT_FALSE(editor->event());
    EXPECT_TRUE(appState.hasEscapeHandler());
    // False means the model did not consume Escape, so the popover handles it; disappear() then
    // removes the handler.
    EXPECT_FALSE(appState.offerEscape());
    editor->disappear();
    EXPECT_FALSE(appState.hasEscapeHandler());
}

TEST_F(EventEditor, APendingDraftServesOneEditorOnly) {
    EventDraft pending(u"Lunch"_s, local(2026, 3, 12, 12, 30));
    pending.recurrence = RecurrenceOption::weekly;
    appState.setPendingDraft(pending);
    const auto first = open(std::nullopt, local(2026, 3, 12));
    EXPECT_EQ(first->draft().title, u"Lunch"_s);
    EXPECT_EQ(first->draft().start, local(2026, 3, 12, 12, 30));
    // Opening the editor took the pending draft, so the second editor below finds none.
    EXPECT_FALSE(appState.pendingDraft());
    EXPECT_EQ(first->recurrence(), RecurrenceOption::weekly);
    EXPECT_TRUE(first->hasChanges()) << "a handed-over repetition is a change";

    const auto second = open(std::nullopt, local(2026, 3, 12));
    EXPECT_EQ(second->draft().title, QString());
    // Without a pending draft, a new event starts at 09:00 on the requested day.
    EXPECT_EQ(second->draft().start, local(2026, 3, 12, 9));
    // The title focus arrives asynchronously, so the test waits for it.
    EXPECT_TRUE(testsupport::waitUntil([&] { return second->titleFocused(); }));
}

TEST_F(EventEditor, ANewEventsCalendarFallsBackToTheSettingThenTheStoreThenTheFirstWritable) {
    // A calendar that the checks below treat as unwritable: it is never chosen, even when asked
    // for.
    platform::PlatformCalendar holidays =
        ek.addCalendar(EntityType::Event, u"Holidays"_s, std::nullopt, u"Subscribed"_s, false, true);
    // Reloads so the store knows the added calendar before any editor resolves calendars.
    store->reload();
    // Opens a new-event editor from a pending draft that asks for a calendar, and returns the
    // calendar the editor settled on.
    const auto calendarOfNew = [&](std::optional<QString> wanted) {
        EventDraft pending(u"Trip"_s, local(2026, 3, 12, 8));
        pending.calendarID = wanted;
        appState.setPendingDraft(pending);
        return open(std::nullopt)->draft().calendarID;
    };
    settings.setDefaultCalendarID(home.calendarIdentifier);
    ek.setDefaultCalendarForNewEvents(work.calendarIdentifier);
    // The fallback order: a writable wanted calendar wins; an unwritable or unknown one falls back
    // to the setting (Home).
    EXPECT_EQ(calendarOfNew(work.calendarIdentifier), work.calendarIdentifier);
    EXPECT_EQ(calendarOfNew(holidays.calendarIdentifier), home.calendarIdentifier);
    EXPECT_EQ(calendarOfNew(u"no such calendar"_s), home.calendarIdentifier);

    settings.setDefaultCalendarID(holidays.calendarIdentifier);
    // With the setting unwritable, the store's default for new events (Work) is used next.
    EXPECT_EQ(calendarOfNew(std::nullopt), work.calendarIdentifier);

    ek.setDefaultCalendarForNewEvents(holidays.calendarIdentifier);
    EXPECT_EQ(calendarOfNew(std::nullopt), home.calendarIdentifier) << "the first writable calendar, by title";

    ek.setCalendarAllowsModifications(work.calendarIdentifier, false);
    ek.setCalendarAllowsModifications(home.calendarIdentifier, false);
    store->reload();
    // When no calendar is writable at all, the draft gets no calendar.
    EXPECT_EQ(calendarOfNew(work.calendarIdentifier), std::nullopt);
}

// --- Read-only and the time zone -------------------------------------------------------------------

TEST_F(EventEditor, AReadOnlyEventRefusesEveryChange) {
    // The false argument makes Shared unwritable, so its events open read-only.
    platform::PlatformCalendar shared = ek.addCalendar(EntityType::Event, u"Shared"_s, std::nullopt, {}, false);
    PlatformEvent stored = storetest::timedEvent(shared, u"Board meeting"_s, local(2026, 3, 11, 9));
    stored.recurrenceRules = {*model::recurrenceRule(RecurrenceOption::weekly)};
    const auto editor = open(add(stored));
    ASSERT_TRUE(editor->readOnly());
    const EventDraft loaded = editor->draft();

    editor->setTitle(u"Mine now"_s);
    editor->setAllDay(true);
    editor->moveDay(local(2026, 3, 14));
    editor->chooseAlert(-300);
    editor->setURLText(u"https://example.com"_s);
    editor->setRecurrence(RecurrenceOption::daily);
    editor->setCalendarID(work.calendarIdentifier);
    editor->setShowTime(true);
    editor->setShowStart(true);
    editor->setShowEnd(true);
    editor->setShowAttendees(true);
    // Every setter above was ignored, so the draft still equals what was loaded.
    EXPECT_EQ(editor->draft(), loaded);
    EXPECT_EQ(editor->urlText(), QString());
    EXPECT_EQ(editor->recurrence(), RecurrenceOption::weekly);
    EXPECT_FALSE(editor->showTime());
    EXPECT_FALSE(editor->showStart());
    EXPECT_FALSE(editor->showEnd());
    // Attendees are only shown, not edited, so that one pop-over still opens on a read-only event.
    EXPECT_TRUE(editor->showAttendees()) << "the attendee list still opens";

    editor->save();
    editor->requestDelete();
    EXPECT_FALSE(editor->prompt());
    EXPECT_EQ(appState.route(), editorRoute);
    // Every loaded event still carries the series title, so neither save nor delete touched it,
    // and no prompt appeared.
    EXPECT_EQ(named(u"Board meeting"_s).size(), store->events().size());
}

TEST_F(EventEditor, AnEventInAZoneWithAnotherOffsetIsEditedOnItsOwnClock) {
    // Pins the machine zone and locale so the formatted times and zone names are predictable.
    testsupport::ScopedTimeZone london("Europe/London");
    testsupport::ScopedLocale british("en_GB");
    const core::TimeZone tokyo = *core::TimeZone::withIdentifier(u"Asia/Tokyo"_s);
    PlatformEvent stored = storetest::timedEvent(work, u"Sync"_s, local(2026, 3, 11, 8));
    stored.timeZone = tokyo;
    const auto editor = open(add(stored));

    ASSERT_EQ(editor->foreignTimeZone(), tokyo);
    // The chip names the event's zone and shows the start on this machine's clock.
    EXPECT_EQ(editor->timeZoneChip(), u"Tokyo (08:00 here)"_s);
    EXPECT_EQ(editor->timeZoneHelp(), u"Tokyo time · 08:00 – 09:00 here"_s);
    // 08:00 to 09:00 in London is 17:00 to 18:00 in Tokyo: whole days are Tokyo's.
    editor->setAllDay(true);
    // Tokyo's midnight (UTC+9) falls at 15:00 of the previous day in London (UTC+0).
    EXPECT_EQ(editor->draft().start, local(2026, 3, 10, 15));
    EXPECT_FALSE(editor->timeZoneChip()) << "no chip on an all-day event";
    EXPECT_TRUE(editor->timeZoneHelp());
}

TEST_F(EventEditor, DaysMoveOnTheEventsOwnClockEvenWhileItAgreesWithThisComputers) {
    // Lagos keeps UTC+1 all year; Berlin leaves it for summer time on 29 March.
    const core::TimeZone lagos = *core::TimeZone::withIdentifier(u"Africa/Lagos"_s);
    // Stored at 09:00 on the machine's clock, which Lagos matches before summer time.
    PlatformEvent stored = storetest::timedEvent(work, u"Call"_s, local(2026, 3, 27, 9));
    stored.timeZone = lagos;
    const auto editor = open(add(stored));
    ASSERT_FALSE(editor->foreignTimeZone()) << "both clocks read 09:00 in winter";

    // Picked on the screen's (Berlin's) clock: its midnight is still the 29th in Lagos.
    editor->moveDay(local(2026, 3, 30));
    // After the switch the machine is at UTC+2 and Lagos at UTC+1, so 09:00 in Lagos reads 10:00
    // here.
    EXPECT_EQ(editor->draft().start, local(2026, 3, 30, 10)) << "09:00 in Lagos";
    EXPECT_EQ(editor->draft().end, local(2026, 3, 30, 11));
    ASSERT_EQ(editor->foreignTimeZone(), lagos) << "from now on shown on Lagos' clock";

    // Picked on Lagos' clock, as the screen now shows it.
    core::Calendar lagosCalendar;
    lagosCalendar.setTimeZone(lagos);
    // Midnight on Lagos' own calendar, as the screen now offers it; the time of day stays 09:00
    // Lagos.
    editor->moveDay(lagosCalendar.startOfDay(local(2026, 3, 27, 12)));
    EXPECT_EQ(editor->draft().start, local(2026, 3, 27, 9));
    // Back in winter, both clocks agree again, so the zone stops being foreign.
    EXPECT_FALSE(editor->foreignTimeZone());
}

TEST_F(EventEditor, ZonesWithTheSameOffsetAtTheStartAreNotForeign) {
    // Opens an event stored in eventZone on a machine set to machineZone, and reports whether the
    // editor treats that zone as foreign.
    const auto foreignAt = [&](const char* machineZone, const char* eventZone, core::Date start) {
        testsupport::ScopedTimeZone machine(machineZone);
        PlatformEvent stored = storetest::timedEvent(work, QString::fromLatin1(eventZone), start);
        stored.timeZone = *core::TimeZone::withIdentifier(QString::fromLatin1(eventZone));
        // A window reaching one day (86400 seconds) on either side of the start, so the added
        // event falls in the loaded range.
        const core::DateInterval around{start - 86400, 2 * 86400};
        store->ensureLoaded(around);
        // Loading is asynchronous; the editor must not open before the range covers the event.
        EXPECT_TRUE(testsupport::waitUntil([&] { return store->loadedRange().start <= around.start; }));
        const auto editor = open(add(stored));
        return editor->foreignTimeZone().has_value();
    };
    // Winter: both zones are at UTC.
    EXPECT_FALSE(foreignAt("Europe/Lisbon", "Europe/London", local(2026, 3, 12, 10)));
    // Mexico City keeps UTC-6 all year since 2022, like Denver's summer time; an
    // older copy of the rules would still put it on summer time.
    const core::Date july2023(1688569200);
    EXPECT_FALSE(foreignAt("America/Denver", "America/Mexico_City", july2023));
    // In summer Chicago is UTC-5, an hour off Mexico City's UTC-6, so the same event counts as
    // foreign there.
    EXPECT_TRUE(foreignAt("America/Chicago", "America/Mexico_City", july2023 + 3600));
}

// --- Saving ------------------------------------------------------------------------------------------

TEST_F(EventEditor, ANewEventIsCreatedAndTheMainScreenOpensOnItsDay) {
    const auto editor = open(std::nullopt, local(2026, 3, 14));
    // Surrounding spaces and the newline are trimmed before saving, as the title match below
    // shows.
    editor->setTitle(u"  Picnic \n"_s);
    // A link typed without a scheme is saved with https added.
    editor->setURLText(u"park.example/map"_s);
    editor->save();

    ASSERT_TRUE(leftEditor());
    ASSERT_EQ(named(u"Picnic"_s).size(), 1u);
    const model::ODEvent created = named(u"Picnic"_s).front();
    EXPECT_EQ(created.start, local(2026, 3, 14, 9));
    EXPECT_EQ(created.url, QUrl(u"https://park.example/map"_s));
    EXPECT_EQ(created.calendarID, home.calendarIdentifier);
    // The main screen selects the event's day and shows the month holding its start.
    EXPECT_EQ(appState.selectedDate(), local(2026, 3, 14));
    EXPECT_EQ(appState.displayedMonth(), local(2026, 3, 14, 9));
}

TEST_F(EventEditor, TheSavedDraftIsNormalised) {
    const auto created = open(std::nullopt, local(2026, 3, 14, 10));
    created->setTitle(u"   "_s);
    // A blank title on a new event is saved as the default title, and a new event with no
    // repetition writes none.
    EXPECT_EQ(created->finalDraft().title, u"New event"_s);
    EXPECT_EQ(created->finalDraft().recurrence, std::nullopt);

    const auto edited = open(addWeekly(u"Review"_s));
    edited->setTitle(QString());
    edited->setRecurrence(RecurrenceOption::daily);
    // Clearing an existing event's title keeps the title it was loaded with.
    EXPECT_EQ(edited->finalDraft().title, u"Review"_s);
    EXPECT_EQ(edited->finalDraft().recurrence, RecurrenceOption::daily);
    edited->setRecurrence(RecurrenceOption::weekly);
    EXPECT_EQ(edited->finalDraft().recurrence, std::nullopt) << "an unchanged repetition is not written";

    EventDraft backwards(u"Backwards"_s, local(2026, 3, 14, 10), local(2026, 3, 14, 9));
    appState.setPendingDraft(backwards);
    // An end before the start is moved up to the start.
    EXPECT_EQ(open(std::nullopt)->finalDraft().end, local(2026, 3, 14, 10));
}

TEST_F(EventEditor, ARepeatingEventAsksOnlyWhenItsRepetitionIsKept) {
    const auto edited = open(addWeekly(u"Standup"_s));
    edited->setTitle(u"Daily standup"_s);
    edited->save();
    // Changing a repeating event while keeping its repetition asks whether the change covers one
    // occurrence or more.
    ASSERT_EQ(edited->prompt(), EventEditorModel::Prompt::save);
    EXPECT_EQ(edited->promptActionTitle(), u"Save"_s);
    // Another save while the prompt is open leaves it waiting, and the editor stays put.
    edited->save();  // waits for the answer
    EXPECT_EQ(appState.route(), editorRoute);

    // Choosing this event changes only the opened occurrence; the rest of the series keeps its old
    // title.
    edited->choosePromptSpan(EditSpan::thisEvent);
    EXPECT_FALSE(edited->prompt());
    EXPECT_TRUE(leftEditor());
    EXPECT_EQ(named(u"Daily standup"_s).size(), 1u);
    EXPECT_GT(named(u"Standup"_s).size(), 1u);

    // The earlier save left the editor, so the route is restored before opening another one.
    appState.setRoute(editorRoute);
    const auto rescheduled = open(named(u"Standup"_s).front().id);
    rescheduled->setRecurrence(RecurrenceOption::daily);
    rescheduled->save();
    // A changed repetition is written for the whole series without asking.
    EXPECT_FALSE(rescheduled->prompt()) << "a new repetition applies to all future events";
    EXPECT_TRUE(leftEditor());
    const auto standups = named(u"Standup"_s);
    EXPECT_TRUE(std::any_of(standups.begin(), standups.end(), [](const model::ODEvent& e) {
        return e.start == local(2026, 3, 18, 10);
    })) << "the series now repeats daily";
}

TEST_F(EventEditor, ARepetitionGivenToASingleEventIsUndoneWhole) {
    const auto editor = open(add(storetest::timedEvent(work, u"Once"_s, local(2026, 3, 11, 9))));
    editor->setRecurrence(RecurrenceOption::weekly);
    editor->save();
    ASSERT_TRUE(leftEditor());
    ASSERT_GT(named(u"Once"_s).size(), 1u);

    // Written for this occurrence only, the undo would restore that one and keep the series.
    store->undo();
    // Undo takes back the whole series, leaving one plain event.
    ASSERT_EQ(named(u"Once"_s).size(), 1u);
    EXPECT_FALSE(named(u"Once"_s).front().isRecurring);
}

TEST_F(EventEditor, SavingDoesNothingWhileAPromptWaitsForItsAnswer) {
    const auto series = open(addWeekly(u"Weekly"_s));
    series->requestDelete();
    ASSERT_EQ(series->prompt(), EventEditorModel::Prompt::deleteEvent);
    // Unchanged, the event would otherwise be left at once; changed, the question would turn into another.
    series->save();
    EXPECT_EQ(series->prompt(), EventEditorModel::Prompt::deleteEvent);
    EXPECT_EQ(appState.route(), editorRoute);

    // Cancelling clears the prompt, then a changed event asks again on delete.
    series->cancelPrompt();
    series->setTitle(u"Biweekly"_s);
    series->requestDelete();
    series->save();
    EXPECT_EQ(series->prompt(), EventEditorModel::Prompt::deleteEvent);
    // Nothing was saved or deleted: every loaded event still has the series title.
    EXPECT_EQ(named(u"Weekly"_s).size(), store->events().size());
}

TEST_F(EventEditor, AStoreFailureKeepsTheEditorOpenWithItsText) {
    const auto editor = open(std::nullopt, local(2026, 3, 14, 10));
    editor->setTitle(u"Concert"_s);
    // Injects a single failure, so the first save fails and the next one reaches the store.
    ek.failNext(platform::FakeEventStore::Operation::SaveEvent,
                platform::EventStoreError(platform::EventStoreError::Code::WriteFailed, u"The disk is full."_s));
    editor->save();
    EXPECT_EQ(editor->errorText(), u"The disk is full."_s);
    EXPECT_EQ(appState.route(), editorRoute);
    EXPECT_EQ(editor->draft().title, u"Concert"_s);

    editor->save();
    // A successful save clears the earlier error and leaves the editor.
    EXPECT_FALSE(editor->errorText());
    EXPECT_TRUE(leftEditor());
}

// The calendar's folder was made read-only: the save fails, the store learns it, and its default moves on to another
// calendar, which the chip does not follow.
TEST_F(EventEditor, AfterAFailedSaveTheChipKeepsItsCalendarAndTheNextSaveGoesThereOrSaysWhyNot) {
    settings.setDefaultCalendarID(home.calendarIdentifier);
    const auto editor = open(std::nullopt, local(2026, 3, 14, 10));
    editor->setTitle(u"Concert"_s);
    ASSERT_EQ(editor->calendarTitle(), u"Home"_s);
    ek.failNext(platform::FakeEventStore::Operation::SaveEvent,
                platform::EventStoreError::withDefaultMessage(platform::EventStoreError::Code::WriteFailed));
    editor->save();
    // Home becomes unwritable after the failure, so the store's idea of a default can move
    // elsewhere while the editor keeps Home.
    ek.setCalendarAllowsModifications(home.calendarIdentifier, false);
    store->reload();
    EXPECT_EQ(editor->errorText(), u"The calendar data could not be written."_s);
    EXPECT_EQ(editor->calendarTitle(), u"Home"_s);
    EXPECT_EQ(editor->draft().calendarID, home.calendarIdentifier);

    editor->save();
    // The editor refuses rather than writing into another calendar.
    EXPECT_TRUE(ek.committedEvents().empty()) << "never into another calendar";
    EXPECT_EQ(editor->errorText(), u"This calendar cannot be changed."_s);

    // Once Home is writable again, the same draft saves into it.
    ek.setCalendarAllowsModifications(home.calendarIdentifier, true);
    store->reload();
    editor->save();
    ASSERT_EQ(ek.committedEvents().size(), 1u);
    EXPECT_EQ(ek.committedEvents()[0].calendar->calendarIdentifier, home.calendarIdentifier);
}

TEST_F(EventEditor, ALoadedLinkSurvivesAnUnrelatedEditByteForByte) {
    // A link with its own scheme, and one written without any (as calendar files
    // hold them), which a fresh reading of its text would turn into "https://...".
    const QString addresses[] = {u"mailto:Ana%20Lima%3Cana@example.com%3E?subject=Hello%2C%20there"_s,
                                 u"www.example.com:8080/agenda"_s};
    int day = 11;
    for (const QString& address : addresses) {
        SCOPED_TRACE(address.toStdString());
        appState.setRoute(editorRoute);
        // Each address gets its own day and is also the title, so named() finds its event.
        PlatformEvent stored = storetest::timedEvent(work, address, local(2026, 3, day++, 9));
        // Tolerant parsing accepts the scheme-less address as written in calendar files.
        stored.url = QUrl(address, QUrl::TolerantMode);
        const auto editor = open(add(stored));
        // A link loaded as it is must not count as a change.
        EXPECT_FALSE(editor->hasChanges());

        editor->setNotes(u"Bring the contract"_s);
        editor->save();
        ASSERT_TRUE(leftEditor());
        ASSERT_EQ(named(address).size(), 1u);
        // The fully encoded link must equal the original text exactly, so an edit elsewhere did
        // not rewrite it.
        EXPECT_EQ(named(address).front().url->toString(QUrl::FullyEncoded), address);
    }
}

TEST_F(EventEditor, ALinkThatFormsNoURLIsRefusedInsteadOfDropped) {
    PlatformEvent stored = storetest::timedEvent(work, u"Webinar"_s, local(2026, 3, 11, 9));
    stored.url = QUrl(u"https://meet.example/webinar"_s);
    const auto editor = open(add(stored));
    // The space inside the path makes the text form no URL.
    editor->setURLText(u"https://meet.example/web inar"_s);
    EXPECT_TRUE(editor->urlTextIsInvalid());
    editor->save();
    EXPECT_TRUE(editor->errorText());
    EXPECT_EQ(appState.route(), editorRoute);
    // The refused save left the stored link as it was.
    EXPECT_EQ(named(u"Webinar"_s).front().url, QUrl(u"https://meet.example/webinar"_s));

    // A blank field clears the link instead of being refused.
    editor->setURLText(u"   "_s);
    editor->save();
    EXPECT_TRUE(leftEditor()) << "a cleared field removes the link";
    EXPECT_EQ(named(u"Webinar"_s).front().url, std::nullopt);
}

// --- Deleting and Escape -------------------------------------------------------------------------------

TEST_F(EventEditor, DeletingAsksOnlyForARepeatingEvent) {
    const auto single = open(add(storetest::timedEvent(work, u"Once"_s, local(2026, 3, 11, 9))));
    single->requestDelete();
    // A single event is deleted at once, with no prompt.
    EXPECT_TRUE(leftEditor());
    EXPECT_TRUE(named(u"Once"_s).empty());

    appState.setRoute(editorRoute);
    const auto series = open(addWeekly(u"Weekly"_s));
    series->requestDelete();
    ASSERT_EQ(series->prompt(), EventEditorModel::Prompt::deleteEvent);
    // Escape dismisses the delete prompt first and is consumed there, so the editor stays open.
    EXPECT_TRUE(appState.offerEscape());
    EXPECT_FALSE(series->prompt());
    EXPECT_EQ(appState.route(), editorRoute);

    series->requestDelete();
    // Deleting future events from the opened occurrence removes every loaded occurrence of the
    // series.
    series->choosePromptSpan(EditSpan::futureEvents);
    EXPECT_TRUE(leftEditor());
    EXPECT_TRUE(named(u"Weekly"_s).empty());
}

TEST_F(EventEditor, EscapeClosesEveryOpenPopOverBeforeItLeaves) {
    const auto editor = open(std::nullopt, local(2026, 3, 14, 10));
    editor->setShowStart(true);
    editor->setShowAttendees(true);
    // One Escape closes every open pop-over at once and is consumed.
    EXPECT_TRUE(appState.offerEscape());
    EXPECT_FALSE(editor->showStart());
    EXPECT_FALSE(editor->showAttendees());
    // With nothing left open, the model no longer consumes Escape, so leaving is up to the
    // popover.
    EXPECT_FALSE(appState.offerEscape());
}

}  // namespace
