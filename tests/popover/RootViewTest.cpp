/*
 * Drives a PopoverRootView on a ScreenEnvironment to check how the root picks, rebuilds or keeps
 * its screen for each route and access state, how it reports its content height, and how it places
 * and times the undo toast. The Root fixture seeds one calendar and a fixed clock, and records
 * every height handed to appState.onContentHeightChange. It builds the root lazily in root(), so a
 * test can set access or add events first. settle() plays the shell by resizing the root to the
 * last reported height, and shown<T>() flushes events and casts the current screen to the type
 * asked for.
 */
#include "EventLoop.h"
#include "PopoverTestSupport.h"
#include "Rendering.h"
#include "ScreenEnvironment.h"
#include "core/Clock.h"
#include "design/widgets/CappedHeightView.h"
#include "design/widgets/KeycapButton.h"
#include "design/widgets/ODButton.h"
#include "design/widgets/TextLine.h"
#include "editor/EventEditView.h"
#include "editor/EventEditorModel.h"
#include "imageimport/review/ImageReviewModel.h"
#include "popover/AccessDeniedView.h"
#include "popover/EventRowView.h"
#include "popover/PermissionsView.h"
#include "popover/PopoverMainView.h"
#include "popover/PopoverRootView.h"
#include "popover/RemindersSectionView.h"
#include "popover/UndoToast.h"
#include "popover/UndoToastModel.h"
#include "popover/UpNextView.h"
#include "quickadd/QuickCreateView.h"
#include "state/Updater.h"

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using app::PopoverRoute;
using platform::AuthorizationStatus;
using platform::EntityType;
using popover::PopoverRootView;
using popovertest::local;

namespace {

// Tuesday 10 March 2026 at noon, with one calendar; the toast moves without
// animation, as when the user asks for reduced motion.
class Root : public ::testing::Test, protected testsupport::ScreenEnvironment {
protected:
    // The clock starts at the fixture's noon. The store reloads only after the default calendar is
    // set, so the first read already sees it.
    Root() : ScreenEnvironment(local(2026, 3, 10, 12)) {
        const auto work = ek.addCalendar(EntityType::Event, u"Work"_s, popovertest::kBlue);
        ek.setDefaultCalendarForNewEvents(work.calendarIdentifier);
        appState.setSelectedDate(local(2026, 3, 10));
        appState.setDisplayedMonth(local(2026, 3, 10));
        // Every call is kept, so a test can count reports as well as read the last one.
        appState.onContentHeightChange = [this](double height) { reported.push_back(height); };
        store.reload();
    }

    void SetUp() override {
        // Failing in SetUp stops the test before any rendering, because the pixel comparisons
        // below depend on these fonts.
        ASSERT_EQ(testsupport::missingFontFamilies(), QStringList());
        // With reduced motion the toast appears and leaves without animation, so visibility can be
        // read right after each step. TearDown restores the default appearance for later tests.
        design::Theme::setAppearance({.reduceMotion = true});
    }
    void TearDown() override { design::Theme::setAppearance({}); }

    // Built on first use at the fixed width and a provisional height of 700; the later settle()
    // call replaces that height. processEvents lets the first screen be created and laid out
    // before anyone reads it.
    PopoverRootView& root() {
        if (!m_root) {
            m_root = std::make_unique<PopoverRootView>(environment);
            m_root->resize(PopoverRootView::kWidth, 700);
            m_root->show();
            QCoreApplication::processEvents();
        }
        return *m_root;
    }
    // The panel follows the reported height, as the shell does.
    void settle() {
        QCoreApplication::processEvents();
        root().resize(PopoverRootView::kWidth, static_cast<int>(appState.popoverContentHeight()));
        QCoreApplication::processEvents();
    }
    template <class Screen>
    Screen* shown() {
        QCoreApplication::processEvents();
        return qobject_cast<Screen*>(root().screen());
    }
    // Each call adds an undoable change at 15:00 on the selected day, which is what brings up the
    // change's toast.
    void create(const QString& title) { store.create(model::EventDraft(title, local(2026, 3, 10, 15))); }
    bool toastShows() { return root().toast()->isVisible(); }

    std::vector<double> reported;

private:
    std::unique_ptr<PopoverRootView> m_root;
};

TEST_F(Root, TheMainRouteShowsOnboardingWhileAccessIsUndecidedAndAccessDeniedWhileRefused) {
    // With both statuses undecided, the main route shows the onboarding screen.
    setAccess(AuthorizationStatus::NotDetermined, AuthorizationStatus::NotDetermined);
    EXPECT_NE(shown<popover::PermissionsView>(), nullptr);
    // Each refused status, paired with full access for the second kind, must show the
    // access-denied screen; the int in the message names the status that failed.
    for (const auto refused :
         {AuthorizationStatus::Denied, AuthorizationStatus::Restricted, AuthorizationStatus::WriteOnly}) {
        setAccess(refused, AuthorizationStatus::FullAccess);
        EXPECT_NE(shown<popover::AccessDeniedView>(), nullptr) << int(refused);
    }
    // The screen follows from access alone, and appState.route() stays main throughout.
    EXPECT_EQ(appState.route(), PopoverRoute::main()) << "the route itself is left as it is";

    // Screens of other routes show whatever the access.
    appState.setRoute(PopoverRoute::quickCreate());
    // Held only as an address, to check below that the same widget is still in place.
    QWidget* quickAdd = root().screen();
    EXPECT_EQ(shown<popover::AccessDeniedView>(), nullptr);
    EXPECT_EQ(shown<popover::PopoverMainView>(), nullptr);
    EXPECT_NE(shown<quickadd::QuickCreateView>(), nullptr);

    setAccess(AuthorizationStatus::FullAccess, AuthorizationStatus::FullAccess);
    // Granting full access while quick-create shows leaves the very same widget in place.
    EXPECT_EQ(root().screen(), quickAdd) << "an access change that changes nothing keeps the screen";
    appState.setRoute(PopoverRoute::main());
    EXPECT_NE(shown<popover::PopoverMainView>(), nullptr);
}

TEST_F(Root, EveryChangeOfScreenMakesItAnewSoThatNothingOfAnEarlierVisitStays) {
    setAccess(AuthorizationStatus::Denied, AuthorizationStatus::FullAccess);
    auto* denied = shown<popover::AccessDeniedView>();
    ASSERT_NE(denied, nullptr);
    // The click changes state held in this screen instance, which the test below must not find
    // again.
    QTest::mouseClick(denied->checkAgainButton(), Qt::LeftButton);
    EXPECT_TRUE(denied->isStillOff());

    // QPointer becomes null once the widget is destroyed, which is how the test sees the old
    // screen is gone.
    QPointer<QWidget> old(denied);
    appState.setRoute(PopoverRoute::eventEdit(u"a"_s));
    QWidget* editA = root().screen();
    // Two edit routes for different events must give two different widgets.
    appState.setRoute(PopoverRoute::eventEdit(u"b"_s));
    EXPECT_NE(root().screen(), editA) << "another event is another screen";
    appState.setRoute(PopoverRoute::main());
    // Screens that were scheduled for deletion are only destroyed when deferred deletes are
    // delivered. Without this call, old could still be alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* again = shown<popover::AccessDeniedView>();
    ASSERT_NE(again, nullptr);
    // A new instance starts without the earlier visit's state.
    EXPECT_FALSE(again->isStillOff());
    EXPECT_TRUE(old.isNull()) << "the old screen is gone";
}

// The editor opened from a busy day and saved: the main screen was kept while the editor showed, so the rows of the
// events the save left alone are the very widgets they were, and it comes back as a new one would, its earlier events
// folded, its reminders collapsed, scrolled to its top, listening to the keys again.
TEST_F(Root, TheMainScreenComesBackFromTheEditorAsANewOneWouldWithTheRowsOfUnchangedEventsKept) {
    // Two events before noon make up the earlier group. The thirty bookings after noon, ten
    // minutes apart, are enough to make the column scroll.
    for (int hour = 9; hour < 11; ++hour)
        store.create(model::EventDraft(u"Early "_s + QString::number(hour), local(2026, 3, 10, hour)));
    for (int i = 0; i < 30; ++i)
        store.create(model::EventDraft(u"Booking "_s + QString::number(i),
                                       local(2026, 3, 10, 12).addingTimeInterval((i + 1) * 10 * 60.0)));
    root();
    settle();
    auto* main = shown<popover::PopoverMainView>();
    ASSERT_NE(main, nullptr);
    // Visible rows keyed by title. The titles here are unique, so no row overwrites another.
    const auto rows = [&] {
        QHash<QString, popover::EventRowView*> byTitle;
        for (popover::EventRowView* row : main->agenda()->findChildren<popover::EventRowView*>())
            if (row->isVisibleTo(main))
                byTitle.insert(row->input().event.title, row);
        return byTitle;
    };
    // Rows are made over several event-loop turns, so the test waits for them rather than reading
    // at once.
    ASSERT_TRUE(testsupport::waitUntil([&] { return rows().size() == 30; }));
    // Opening the earlier group adds its two rows to the thirty.
    main->agenda()->setShowEarlier(true);
    ASSERT_TRUE(testsupport::waitUntil([&] { return rows().size() == 32; }));
    // Tracked with a QPointer to detect whether the reminders section is replaced rather than
    // reset.
    const QPointer<popover::RemindersSectionView> reminders = main->reminders();
    ASSERT_FALSE(reminders.isNull());
    settle();
    QScrollBar* scroll = main->column().scrollArea()->verticalScrollBar();
    // The column must really scroll, or the later check that it returns to the top would prove
    // nothing.
    ASSERT_GT(scroll->maximum(), 0);
    scroll->setValue(scroll->maximum());
    const QHash<QString, popover::EventRowView*> before = rows();

    // Opens the editor on one booking's id. The main screen is hidden and stops taking keys, but
    // it is not destroyed.
    appState.setRoute(PopoverRoute::eventEdit(before.value(u"Booking 7"_s)->input().event.id));
    auto* editor = shown<editor::EventEditView>();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(main->isVisible());
    EXPECT_FALSE(main->isMonitoringKeys());
    editor->model().setTitle(u"Renamed booking"_s);
    editor->model().save();
    // Flushes deferred deletes so the editor screen is gone before the main screen is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The same main widget comes back, yet with the earlier group folded, a new reminders section
    // and the scroll at its top.
    EXPECT_EQ(shown<popover::PopoverMainView>(), main);
    EXPECT_TRUE(main->isMonitoringKeys());
    EXPECT_FALSE(main->agenda()->showsEarlier());
    EXPECT_TRUE(reminders.isNull()) << "the reminders start collapsed in a section of their own";
    EXPECT_NE(main->reminders(), nullptr);
    EXPECT_EQ(scroll->value(), 0);
    const QHash<QString, popover::EventRowView*> after = rows();
    ASSERT_EQ(after.size(), 30);
    EXPECT_TRUE(after.contains(u"Renamed booking"_s));
    // Every row except the renamed one must be the same widget as before the edit.
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (it.key() != u"Renamed booking"_s) {
            EXPECT_EQ(it.value(), before.value(it.key())) << it.key().toStdString();
        }
    }

    // Nothing of the earlier visit shows: pixel for pixel what a main screen made now draws.
    popover::PopoverMainView fresh(environment, app::Updater::shared());
    fresh.resize(PopoverRootView::kWidth, 680);
    fresh.show();
    // Waits until the fresh screen has as many rows as the kept one before both are rendered.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return fresh.findChildren<popover::EventRowView*>().size() ==
               main->findChildren<popover::EventRowView*>().size();
    }));
    settle();
    // The kept screen and the fresh one must render identically in both light and dark
    // appearances.
    for (const bool dark : {false, true})
        EXPECT_EQ(testsupport::renderOnSurface(*main, PopoverRootView::kWidth, dark, u"root-main-after-editor"_s),
                  testsupport::renderOnSurface(fresh, PopoverRootView::kWidth, dark, u"root-main-made-anew"_s))
            << (dark ? "dark" : "light");
}

TEST_F(Root, TheHeightIsTheScreensOwnAndReportedOnceForEachChange) {
    root();
    settle();
    // The first settle gives exactly one report. The screen then takes that height and the root's
    // fixed width.
    ASSERT_EQ(reported.size(), 1U);
    const double mainHeight = reported.back();
    EXPECT_EQ(root().screen()->height(), static_cast<int>(mainHeight));
    EXPECT_EQ(root().screen()->width(), PopoverRootView::kWidth);

    // The edit screen reports once, with a height under 200.
    appState.setRoute(PopoverRoute::eventEdit(u"a"_s));
    settle();
    ASSERT_EQ(reported.size(), 2U);
    EXPECT_LT(reported.back(), 200);
    for (const bool dark : {false, true})
        EXPECT_FALSE(testsupport::renderOnSurface(root(), PopoverRootView::kWidth, dark, u"root-edit"_s).isNull());
    // These two edit routes lead to screens of equal height, so moving from one to the other must
    // add no report.
    appState.setRoute(PopoverRoute::eventEdit(u"a|1"_s));
    settle();
    const size_t editing = reported.size();
    appState.setRoute(PopoverRoute::eventEdit(u"b|1"_s));
    settle();
    EXPECT_EQ(reported.size(), editing) << "a screen of the same height reports nothing";
    appState.setRoute(PopoverRoute::main());
    settle();
    // Returning to main reports exactly once more, with the same height as before.
    ASSERT_EQ(reported.size(), editing + 1);
    EXPECT_EQ(reported.back(), mainHeight);

    // A taller day: the screen asks again, and only that is reported.
    for (int hour = 13; hour < 19; ++hour)
        create(u"Meeting "_s + QString::number(hour));
    settle();
    settle();
    ASSERT_EQ(reported.size(), editing + 2);
    EXPECT_GT(reported.back(), mainHeight);
}

TEST_F(Root, TheToastFloatsOverTheMainScreenOnlyAndGoesWhenItsTimeIsOut) {
    root();
    settle();
    create(u"Lunch"_s);
    ASSERT_TRUE(toastShows());
    // The toast sits 20 px in from each side and 76 px above the bottom. QRect's right() and
    // bottom() are the last pixel inside the rect, hence the -1.
    const QRect toast = root().toast()->geometry();
    EXPECT_EQ(toast.left(), 20);
    EXPECT_EQ(toast.right(), PopoverRootView::kWidth - 20 - 1);
    EXPECT_EQ(toast.bottom(), root().height() - 76 - 1);
    // The heading comes from the label of the create, and the accessible text adds the undo
    // shortcut.
    EXPECT_EQ(root().toast()->shownText(), u"Event added"_s);
    EXPECT_EQ(root().toast()->accessibleDescription(), u"Event added. Control Z to undo."_s);
    for (const bool dark : {false, true})
        EXPECT_TRUE(testsupport::rendersAsReference(root(), PopoverRootView::kWidth, dark, u"root-toast"_s));
    settle();

    // The time counts since the create: 1 s, then the toast is hidden off main, then 1 s more, and
    // it shows again on main. At 5 s in all it is gone, so a change's time runs off the main
    // screen too.
    clock.advance(1);
    appState.setRoute(PopoverRoute::eventEdit(u"x"_s));
    EXPECT_FALSE(toastShows());
    clock.advance(1);
    appState.setRoute(PopoverRoute::main());
    EXPECT_TRUE(toastShows()) << "back within its time";
    clock.advance(3);
    EXPECT_FALSE(toastShows());
}

TEST_F(Root, TheToastGoesWhenTheMainRouteShowsTheAccessDeniedScreen) {
    root();
    settle();
    create(u"Lunch"_s);
    ASSERT_TRUE(toastShows());
    // The route stays main, yet the access-denied screen takes over and the toast hides.
    setAccess(AuthorizationStatus::Denied, AuthorizationStatus::FullAccess);
    ASSERT_NE(shown<popover::AccessDeniedView>(), nullptr);
    EXPECT_EQ(appState.route(), PopoverRoute::main());
    EXPECT_FALSE(toastShows());
}

TEST_F(Root, UndoOnTheToastRevertsTheChangeOrShowsWhyItCouldNot) {
    root();
    settle();
    create(u"Lunch"_s);
    // Makes the next event removal fail. The undo of a create must remove the event, so this first
    // Undo fails with the disk message.
    ek.failNext(platform::FakeEventStore::Operation::RemoveEvent,
                platform::EventStoreError(platform::EventStoreError::Code::WriteFailed, u"The disk is full."_s));
    QTest::mouseClick(root().toast()->undoButton(), Qt::LeftButton);
    EXPECT_TRUE(toastShows());
    EXPECT_EQ(root().toast()->shownText(), u"The disk is full."_s);
    EXPECT_EQ(store.lastError(), u"The disk is full."_s);
    // A failure of the toast's own undo shows in place of its title and keeps Undo, and it does
    // not become a notice.
    EXPECT_FALSE(root().toastModel().notice()) << "the toast's own failure keeps its Undo to try again";
    EXPECT_TRUE(root().toast()->undoButton()->isVisible());
    ASSERT_EQ(store.events().size(), 1U);

    // The second attempt succeeds: the event and its undo entry are gone, and so is the toast.
    QTest::mouseClick(root().toast()->undoButton(), Qt::LeftButton);
    EXPECT_FALSE(toastShows());
    EXPECT_TRUE(store.events().empty());
    EXPECT_TRUE(store.undoStack().empty());
}

// A reminder added from a review that is gone by the time the access question is
// refused: nothing on screen is left to say why it was not saved.
TEST_F(Root, AFailureNoScreenToldIsNoticedOverMainWithoutUndoAndWaitsWhileThePopoverIsClosed) {
    root();
    settle();
    create(u"Lunch"_s);
    const QString refused = imageimport::ImageReviewModel::remindersAccessMessage();
    // The popover is closed when the store gets a message that no screen showed. A minute passes
    // and the notice is still held.
    root().hide();
    store.setLastError(refused);
    clock.advance(60);
    ASSERT_EQ(root().toastModel().notice(), refused) << "unread, it waits";

    // Opened again, the notice shows over main without Undo, and its accessible text is the bare
    // message.
    root().show();
    settle();
    ASSERT_TRUE(toastShows());
    EXPECT_EQ(root().toast()->shownText(), refused);
    EXPECT_FALSE(root().toast()->undoButton()->isVisible()) << "it is not the change's toast";
    EXPECT_EQ(root().toast()->accessibleDescription(), refused);
    const QRect toast = root().toast()->geometry();
    // Being taller than its size hint shows the message wrapped onto more lines, while the bottom
    // inset stays the same.
    EXPECT_GT(toast.height(), root().toast()->sizeHint().height()) << "a long message wraps, uncut";
    EXPECT_EQ(toast.bottom(), root().height() - 76 - 1);
    for (const bool dark : {false, true})
        EXPECT_TRUE(testsupport::rendersAsReference(root(), PopoverRootView::kWidth, dark, u"root-notice"_s));
    settle();

    // An undo of the earlier create does not dismiss the notice.
    store.undo();
    EXPECT_TRUE(toastShows()) << "an undo elsewhere is not what the notice is about";
    // Thirty seconds on quick-create do not count. Back on main, 4.9 s keep the notice and 0.2 s
    // more pass its 5 s.
    appState.setRoute(PopoverRoute::quickCreate());
    clock.advance(30);
    appState.setRoute(PopoverRoute::main());
    EXPECT_TRUE(toastShows()) << "its time runs only over the main screen";
    clock.advance(4.9);
    EXPECT_TRUE(toastShows());
    clock.advance(0.2);
    EXPECT_FALSE(toastShows());
}

}  // namespace
