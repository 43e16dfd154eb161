/*
 * Checks UndoToastModel, which watches a CalendarStore's undo stack to decide which change the
 * toast offers and for how long. It also checks undoToastSymbol and undoToastTitle, which map an
 * undo label to an icon name and a heading. The UndoToastTiming fixture runs a real store over a
 * FakeEventStore under a ScopedTestClock, so clock.advance fires the model's timers
 * deterministically. The tests cover the five-second lifetime, a restart on each new change,
 * pausing on hover, hiding off the main screen, hiding on any undo, and what a failed or refused
 * undo leaves.
 */
#include "PopoverTestSupport.h"
#include "core/Clock.h"
#include "popover/UndoToastModel.h"
#include "store/CalendarStore.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using platform::EntityType;
using platform::FakeEventStore;
using popover::UndoToastModel;
using popovertest::local;

namespace {

// Each label maps to a symbol and a title. Any label that matches no known opening keeps the
// fallback symbol and comes back unchanged as its own title.
TEST(UndoToastWords, TheFirstOfTheFiveWordsTheLabelBeginsWithNamesTheChange) {
    struct Case {
        QString label;
        QString symbol;
        QString title;
    };
    // The unmatched cases show the rules: "Added" alone is not "Added reminder", lower-case does
    // not match, a leading space does not match, and an empty label gives an empty title.
    const Case cases[] = {
        {u"Deleted \u201CLunch\u201D"_s, u"trash"_s, u"Event deleted"_s},
        {u"Created \u201CLunch\u201D"_s, u"plus"_s, u"Event added"_s},
        {u"Edited \u201CLunch\u201D"_s, u"pencil"_s, u"Event updated"_s},
        {u"Completed \u201CCall Mum\u201D"_s, u"checkmark"_s, u"Reminder done"_s},
        {u"Added reminder \u201CCall Mum\u201D"_s, u"plus"_s, u"Reminder added"_s},
        // Only the exact words, in their letter case, count.
        {u"Added \u201CLunch\u201D"_s, u"arrow.uturn.backward"_s, u"Added \u201CLunch\u201D"_s},
        {u"deleted \u201CLunch\u201D"_s, u"arrow.uturn.backward"_s, u"deleted \u201CLunch\u201D"_s},
        {u" Created"_s, u"arrow.uturn.backward"_s, u" Created"_s},
        {QString(), u"arrow.uturn.backward"_s, QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(popover::undoToastSymbol(c.label), c.symbol) << c.label.toStdString();
        EXPECT_EQ(popover::undoToastTitle(c.label), c.title) << c.label.toStdString();
    }
}

// Tuesday 10 March 2026 at noon; changes go into the one calendar.
class UndoToastTiming : public ::testing::Test {
protected:
    // The store is reloaded after the default calendar is set, so changes made through it land in
    // that calendar.
    UndoToastTiming() {
        const auto work = ek.addCalendar(EntityType::Event, u"Work"_s);
        ek.setDefaultCalendarForNewEvents(work.calendarIdentifier);
        store.reload();
    }

    void create(const QString& title) { store.create(model::EventDraft(title, local(2026, 3, 10, 15))); }

    // The declaration order matters. Members are built in that order, so the clock exists first,
    // and ek exists before store takes it by reference.
    core::ScopedTestClock clock{local(2026, 3, 10, 12)};
    FakeEventStore ek;
    store::CalendarStore store{ek};
};

TEST_F(UndoToastTiming, ANewChangeTakesTheToastOverAndCountsFiveSecondsFromItself) {
    create(u"Before the popover"_s);
    // The model is created after the first change, so it counts the stack from its length at
    // construction and ignores the change that came before.
    UndoToastModel toast(store);
    EXPECT_FALSE(toast.label()) << "a change from before the toast existed shows nothing";
    QSignalSpy shown(&toast, &UndoToastModel::toastShown);

    create(u"Lunch"_s);
    EXPECT_EQ(toast.label(), u"Created \u201CLunch\u201D"_s);
    EXPECT_TRUE(toast.isShown());
    clock.advance(1);
    // A new change replaces the shown one and emits toastShown again with its own label.
    create(u"Dinner"_s);
    EXPECT_EQ(toast.label(), u"Created \u201CDinner\u201D"_s);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.at(1).at(0).toString(), u"Created \u201CDinner\u201D"_s);

    // The second change was made 1 s after the first. At 5.5 s since the first it has 0.5 s left,
    // and that last half second ends it.
    clock.advance(4.5);
    EXPECT_TRUE(toast.isShown()) << "5 s after the first change, the second still has half a second";
    clock.advance(0.5);
    EXPECT_FALSE(toast.label());
    EXPECT_FALSE(toast.isShown());
}

TEST_F(UndoToastTiming, ThePointerOverTheToastStopsTheCountAndLeavingItGoesOnWhereItStopped) {
    UndoToastModel toast(store);
    create(u"Lunch"_s);
    // After 2 s of the 5, hovering freezes the count: ten seconds later 3 s still remain, and
    // leaving resumes from there.
    clock.advance(2);
    toast.setHovering(true);
    clock.advance(10);
    EXPECT_TRUE(toast.isShown()) << "hovered for 10 s";
    EXPECT_DOUBLE_EQ(toast.remaining(), 3);
    toast.setHovering(false);
    clock.advance(2.9);
    EXPECT_TRUE(toast.isShown());
    clock.advance(0.1);
    EXPECT_FALSE(toast.isShown());

    // A change made while the pointer rests where the toast is starts paused.
    toast.setHovering(true);
    create(u"Dinner"_s);
    clock.advance(30);
    EXPECT_TRUE(toast.isShown());
    toast.setHovering(false);
    clock.advance(5);
    EXPECT_FALSE(toast.isShown());
}

TEST_F(UndoToastTiming, AnotherScreenHidesTheToastAndMainShowsItAgainWhileItsTimeLasts) {
    UndoToastModel toast(store);
    create(u"Lunch"_s);
    clock.advance(1);
    // Off the main screen the toast hides but keeps its label, and its time keeps running: 1 s
    // plus 2 s leaves 2 s when it shows again.
    toast.setOnMain(false);
    EXPECT_FALSE(toast.isShown());
    EXPECT_TRUE(toast.label()) << "the toast waits, hidden";
    clock.advance(2);
    toast.setOnMain(true);
    EXPECT_TRUE(toast.isShown());

    // Hovering ends when the toast is hidden: time goes on off the main screen.
    toast.setHovering(true);
    // Leaving main clears hovering, so the last 2 s run while it is hidden and the toast does not
    // come back.
    toast.setOnMain(false);
    EXPECT_FALSE(toast.isHovering());
    clock.advance(2);
    toast.setOnMain(true);
    EXPECT_FALSE(toast.isShown()) << "5 s are over";
}

TEST_F(UndoToastTiming, AnUndoFromAnywhereHidesTheToastAtOnce) {
    UndoToastModel toast(store);
    create(u"Lunch"_s);
    create(u"Dinner"_s);
    // An undo made through the store, not the toast, clears the label and leaves only the Lunch
    // entry.
    store.undo();  // as Ctrl+Z on the main screen does
    EXPECT_FALSE(toast.label());
    EXPECT_EQ(store.undoStack().size(), 1U);

    // The stack is counted again from its new length: the next change shows.
    create(u"Tea"_s);
    EXPECT_EQ(toast.label(), u"Created \u201CTea\u201D"_s);
    toast.undo();
    EXPECT_FALSE(toast.label());
    // Undoing through the toast reverts the latest change, and the model leaves no pending timer
    // behind.
    EXPECT_EQ(store.undoLabel(), u"Created \u201CLunch\u201D"_s);
    EXPECT_EQ(clock.clock().pendingTimers(), 0);
}

TEST_F(UndoToastTiming, AFailedUndoKeepsItsEntryAndTheToastWhichShowsTheStoresMessageUntilItsTimeIsOut) {
    UndoToastModel toast(store);
    create(u"Lunch"_s);
    clock.advance(1);
    const QString message = u"The disk is full."_s;
    ek.failNext(FakeEventStore::Operation::RemoveEvent,
                platform::EventStoreError(platform::EventStoreError::Code::WriteFailed, message));
    // The failed removal keeps the entry and the label and adds the store's message as the error.
    // The count is not restarted.
    toast.undo();
    EXPECT_EQ(toast.label(), u"Created \u201CLunch\u201D"_s);
    EXPECT_EQ(toast.error(), message);
    EXPECT_EQ(store.lastError(), message);
    EXPECT_EQ(store.undoStack().size(), 1U);

    // The toast appeared 1 s before the undo, so 3.9 s later it has 0.1 s left. Then both label
    // and error clear.
    clock.advance(3.9);
    EXPECT_TRUE(toast.isShown());
    clock.advance(0.1);
    EXPECT_FALSE(toast.label());
    EXPECT_FALSE(toast.error());

    // A later change starts a toast without the old message.
    create(u"Dinner"_s);
    EXPECT_FALSE(toast.error());
}

// The in-memory store counts any change another program made since as one nothing can be laid back over.
TEST_F(UndoToastTiming, AnUndoThatCouldNotBeDoneSaysSoAsTheStoresMessageAndGoes) {
    UndoToastModel toast(store);
    create(u"Lunch"_s);
    const model::ODEvent lunch = store.events().front();
    model::EventDraft moved = model::EventDraft::fromEvent(lunch);
    moved.location = u"Canteen"_s;
    // The location edit is made through the store, so it is the entry the undo will try first.
    store.update(lunch.id, moved, model::EditSpan::thisEvent, model::EventDraft::fromEvent(lunch));
    platform::PlatformEvent elsewhere = *ek.event(lunch.eventIdentifier);
    elsewhere.location = u"Garden"_s;
    // The same event is changed again through ek, outside the store, and re-read, so the store's
    // edit can no longer be laid back.
    ek.saveEvent(elsewhere, platform::Span::ThisEvent, true);
    store.reload();

    toast.undo();
    EXPECT_EQ(store.lastError(), u"Not undone: another program changed this event since."_s);
    // No error is kept, so the toast offers no retry, and the label goes. One entry is left on the
    // stack, and the location the other program set stays.
    EXPECT_FALSE(toast.error()) << "no Undo to try again: it would undo the change before";
    EXPECT_FALSE(toast.label());
    EXPECT_EQ(store.undoStack().size(), 1U);
    EXPECT_EQ(store.events().front().location, u"Garden"_s);
}

}  // namespace
