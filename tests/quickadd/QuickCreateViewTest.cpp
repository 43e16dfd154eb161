/*
 * Drives the quick-create screen as a user would, with key and mouse clicks on a QuickCreateView
 * placed inside a KeyWitness window. Each test then checks what lands in the fake event store
 * (ek), the app state's route and pending draft, or the drawn pictures. The fixture adds a Work
 * calendar, makes it the default for new events and routes the app to quick create. The window is
 * created lazily on the first view() call, so a test can seed app state or events before the
 * screen exists. The type() and addEvent() helpers pump the event loop after each change, so the
 * view has updated before the checks run.
 */
#include "FocusRings.h"
#include "Rendering.h"
#include "ScreenEnvironment.h"
#include "StoreTestSupport.h"
#include "design/values/Theme.h"
#include "design/widgets/FieldCard.h"
#include "design/widgets/KeycapButton.h"
#include "platform/eventstore/EventStoreError.h"
#include "quickadd/QuickCreateModel.h"
#include "quickadd/QuickCreatePreview.h"
#include "quickadd/QuickCreateView.h"
#include "quickadd/QuickInputField.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using platform::EntityType;
using quickadd::QuickCreateView;
using storetest::local;

namespace {

// Counts the key presses that reach the widget around the screen.
class KeyWitness : public QWidget {
public:
    // Return and keypad Enter presses that got past the view to this window; the tests expect
    // zero.
    int returns = 0;
    // Tab presses that got past the view to this window; the tests expect zero.
    int tabs = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            ++returns;
        if (event->key() == Qt::Key_Tab)
            ++tabs;
        // Hands the event to QWidget's own handling, so the witness only counts keys and takes
        // none of them.
        QWidget::keyPressEvent(event);
    }
};

// Tuesday 10 March 2026, 14:20, the screen in a window of the popover's width.
class QuickCreateScreen : public ::testing::Test, protected testsupport::ScreenEnvironment {
protected:
    // The Work calendar is added and made the default, and the store is reloaded, before the route
    // is set. This way the screen opens with a calendar ready to save into.
    QuickCreateScreen() : ScreenEnvironment(local(2026, 3, 10, 14, 20)) {
        work = ek.addCalendar(EntityType::Event, u"Work"_s, core::Color::rgb(45, 127, 249));
        ek.setDefaultCalendarForNewEvents(work.calendarIdentifier);
        store.reload();
        appState.setRoute(app::PopoverRoute::quickCreate());
    }

    // Stops each test at once if a font family the pictures depend on is missing, since any render
    // would then differ from its reference.
    void SetUp() override { ASSERT_EQ(testsupport::missingFontFamilies(), QStringList()); }

    // Builds the window on the first call only; every later call returns the same view.
    QuickCreateView& view() {
        if (!m_window) {
            m_window = std::make_unique<KeyWitness>();
            auto* layout = new QVBoxLayout(m_window.get());
            layout->setContentsMargins(0, 0, 0, 0);
            m_view = new QuickCreateView(environment, m_window.get());
            // Top alignment keeps the layout from stretching the view to the window's 700 pixel
            // height.
            layout->addWidget(m_view, 0, Qt::AlignTop);
            // Width 364 is the width every render in this file uses.
            m_window->resize(364, 700);
            m_window->show();
            // The window is made active so that focus, and with it key events, reach the field.
            QApplication::setActiveWindow(m_window.get());
            // Lets the show and layout events run before any test inspects the view.
            QCoreApplication::processEvents();
        }
        return *m_view;
    }
    KeyWitness& window() { return *m_window; }

    void type(const QString& text) {
        // Sends each character as its own key press to the field, as typing would. Calling view()
        // here also builds the window if it does not exist yet.
        QTest::keyClicks(view().field(), text);
        QCoreApplication::processEvents();
    }
    void addEvent(const QString& title, core::Date start, double minutes) {
        // The store is reloaded so it sees the new event, and the event loop runs so the preview
        // and the conflict row can update.
        ek.addEvent(storetest::timedEvent(work, title, start, minutes));
        store.reload();
        QCoreApplication::processEvents();
    }

    QImage render(bool dark, const QString& name) { return testsupport::renderOnSurface(view(), 364, dark, name); }

    // The calendar that every event seeded through addEvent is put into.
    platform::PlatformCalendar work;

private:
    // Owns the window. The view is parented to it, so it is held below only as a raw pointer.
    std::unique_ptr<KeyWitness> m_window;
    QuickCreateView* m_view = nullptr;
};

TEST_F(QuickCreateScreen, OneReturnAddsExactlyOneEventAndNeverReachesTheScreensAround) {
    type(u"Dentist fri 2-3pm"_s);
    EXPECT_TRUE(view().field()->hasFocus());
    QTest::keyClick(view().field(), Qt::Key_Return);
    EXPECT_EQ(ek.committedEvents().size(), 1u);
    EXPECT_EQ(window().returns, 0);
    EXPECT_EQ(appState.route(), app::PopoverRoute::main());
    // The clock reads Tuesday 10 March, so "fri" resolves to Friday 13 March, and adding the event
    // selects that day.
    EXPECT_EQ(appState.selectedDate(), local(2026, 3, 13));

    // Keypad Enter commits a second event, while Shift+Return commits nothing, which is why the
    // count goes only from 1 to 2.
    QTest::keyClick(view().field(), Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(view().field(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(ek.committedEvents().size(), 2u) << "Enter adds too; Shift+Return adds nothing";
    EXPECT_EQ(window().returns, 0);
    // The line keeps its text after each add, and none of the keys put a character into it.
    EXPECT_EQ(view().field()->text(), u"Dentist fri 2-3pm"_s) << "no line break went into the line";
}

TEST_F(QuickCreateScreen, TabHandsTheLineToTheEditorAndKeepsTheFocusInTheField) {
    type(u"Standup tomorrow 9:30 for 15m"_s);
    QTest::keyClick(view().field(), Qt::Key_Tab);
    EXPECT_EQ(window().tabs, 0);
    EXPECT_TRUE(view().field()->hasFocus());
    ASSERT_TRUE(appState.pendingDraft());
    EXPECT_EQ(appState.pendingDraft()->title, u"Standup"_s);
    // "tomorrow" from 10 March gives 11 March, so the editor opens at 9:30 that day. The draft's
    // title keeps only the word outside the recognised parts.
    EXPECT_EQ(appState.route(), app::PopoverRoute::eventCreate(local(2026, 3, 11, 9, 30)));
}

TEST_F(QuickCreateScreen, TypingColoursTheRecognisedPartsAndSwapsTheExamplesForThePreview) {
    view();
    for (QAbstractButton* example : view().exampleButtons())
        EXPECT_TRUE(example->isVisible());
    EXPECT_FALSE(view().addButton()->isEnabled());
    EXPECT_FALSE(view().preview()->isVisible());

    type(u"Dentist fri 2-3pm at Smile Clinic"_s);
    const auto& coloured = view().field()->appliedHighlights();
    // Three coloured ranges come from this line; index 1 is the time span.
    ASSERT_EQ(coloured.size(), 3u);
    EXPECT_EQ(view().field()->text().mid(coloured[1].range.location, coloured[1].range.length), u"2-3pm"_s);
    EXPECT_EQ(coloured[1].color, design::Theme::flame());
    EXPECT_EQ(view().field()->text(), u"Dentist fri 2-3pm at Smile Clinic"_s) << "colouring leaves the text alone";
    EXPECT_FALSE(view().exampleButtons().front()->isVisible());
    EXPECT_TRUE(view().preview()->isVisible());
    EXPECT_TRUE(view().addButton()->isEnabled());
    EXPECT_EQ(view().preview()->heading(), u"FRI, MAR 13"_s);
    EXPECT_EQ(view().preview()->closingLine(), u"Nothing else that day. Free as a bird."_s);

    // Something the model cannot have taken in yet colours nothing.
    view().field()->setHighlights(u"something else"_s, view().model().highlights());
    EXPECT_TRUE(view().field()->appliedHighlights().empty());

    // Selecting all and then typing only blanks replaces the line with whitespace, which the
    // screen treats as empty. The examples return, Add is disabled and Return commits nothing.
    view().field()->selectAll();
    type(u"  \t"_s);
    EXPECT_TRUE(view().exampleButtons().front()->isVisible());
    EXPECT_FALSE(view().addButton()->isEnabled());
    QTest::keyClick(view().field(), Qt::Key_Return);
    EXPECT_TRUE(ek.committedEvents().empty());
}

TEST_F(QuickCreateScreen, AnExampleReplacesTheLineAndTheHandedOverTextStartsIt) {
    // The text is handed over before view() first runs, so the screen starts with it and typing
    // continues after it.
    appState.setQuickCreateText(u"D"_s);
    EXPECT_EQ(view().field()->text(), u"D"_s);
    EXPECT_EQ(view().field()->cursorPosition(), 1) << "the caret after the handed-over letter";
    type(u"inner"_s);
    EXPECT_EQ(view().model().text(), u"Dinner"_s);

    // The second example replaces the whole line instead of inserting at the caret, and leaves the
    // caret at the end.
    QTest::mouseClick(view().exampleButtons()[1], Qt::LeftButton);
    EXPECT_EQ(view().field()->text(), u"Dentist fri 2-3pm at Smile Clinic"_s);
    EXPECT_EQ(view().field()->cursorPosition(), view().field()->text().size());
}

// The calendar's folder was made read-only: the save fails, the store learns it, and its default moves on to another
// calendar, which the calendar card does not follow.
TEST_F(QuickCreateScreen, AFailedAddShowsTheErrorLineUnderThePreviewAndKeepsTheLineAndTheCalendar) {
    // A second calendar becomes the settings default, so the calendar card shows Personal rather
    // than Work.
    const QString personal =
        ek.addCalendar(EntityType::Event, u"Personal"_s, core::Color::rgb(52, 168, 83)).calendarIdentifier;
    settings.setDefaultCalendarID(personal);
    store.reload();
    type(u"Dentist fri 2pm"_s);
    ASSERT_EQ(view().calendarCard()->value(), u"Personal"_s);
    // Makes only the next save fail, with a write error.
    ek.failNext(platform::FakeEventStore::Operation::SaveEvent,
                platform::EventStoreError::withDefaultMessage(platform::EventStoreError::Code::WriteFailed));
    QTest::mouseClick(view().addButton(), Qt::LeftButton);
    // Once the add has failed, the calendar is made read-only and the store reloaded. The card
    // must still show Personal after that.
    ek.setCalendarAllowsModifications(personal, false);
    store.reload();
    QCoreApplication::processEvents();
    EXPECT_EQ(view().errorLine(), u"The calendar data could not be written."_s);
    EXPECT_EQ(view().field()->text(), u"Dentist fri 2pm"_s);
    EXPECT_EQ(view().calendarCard()->value(), u"Personal"_s);
    EXPECT_EQ(appState.route(), app::PopoverRoute::quickCreate());
    // A blinking caret is no part of the look.
    view().field()->clearFocus();
    for (const bool dark : {false, true})
        EXPECT_TRUE(testsupport::rendersAsReference(view(), 364, dark, u"quick-create-failed-add"_s));
}

TEST_F(QuickCreateScreen, TheCloseKeyAndMoreDetailsLeaveTheScreen) {
    QTest::mouseClick(view().moreDetailsButton(), Qt::LeftButton);
    ASSERT_TRUE(appState.pendingDraft()) << "more details works with an empty line";
    EXPECT_EQ(appState.pendingDraft()->title, u""_s);

    // More details left the quick-create route, so it is set back before the close button is
    // tested.
    appState.setRoute(app::PopoverRoute::quickCreate());
    QTest::mouseClick(view().closeButton(), Qt::LeftButton);
    EXPECT_EQ(appState.route(), app::PopoverRoute::main());
    EXPECT_EQ(view().closeButton()->accessibleName(), u"Close"_s);
}

TEST_F(QuickCreateScreen, TheOverlapLineNamesTheFirstClashAndShowRevealsItForAMoment) {
    // Review runs 13:30 to 14:30 and Sync runs 14:30 to 14:45, and both overlap the typed 14:00 to
    // 15:00 on Friday. The line names the earlier one, and "+1" counts the other.
    addEvent(u"Review"_s, local(2026, 3, 13, 13, 30), 60);
    addEvent(u"Sync"_s, local(2026, 3, 13, 14, 30), 15);
    type(u"Dentist fri 2-3pm"_s);
    ASSERT_TRUE(view().conflictRow()->isVisible());
    EXPECT_EQ(view().conflictRow()->text(), u"Overlaps “Review” 1:30\u202fPM – 2:30\u202fPM +1"_s);

    QTest::mouseClick(view().conflictRow()->showButton(), Qt::LeftButton);
    const std::vector<quickadd::PreviewRow*> rows = view().preview()->rows();
    // Friday's preview lists three rows, with Review first and marked as overlapping.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->item().title, u"Review"_s);
    EXPECT_TRUE(rows[0]->item().overlaps);
    // Moving the test clock forward by the flash length ends the highlight, so the model holds no
    // flashed ID.
    clock.advance(quickadd::QuickCreateModel::kFlashSeconds);
    EXPECT_FALSE(view().model().flashID());
}

TEST_F(QuickCreateScreen, ThePlaceholderShowsWholeAtThePopoversWidth) {
    EXPECT_EQ(view().field()->shownPlaceholder(), u"Try: Lunch with Sam tomorrow 1pm 90m /work"_s);
    // The placeholder may be drawn in a smaller font to fit its full text into 364 pixels, but
    // never below 11 pixels.
    EXPECT_GE(view().field()->shownPlaceholderFont().pixelSize(), 11) << "shrunk only a little";
}

TEST_F(QuickCreateScreen, ALongClashingTitleGivesWayAndTheTimesStayWhole) {
    // A 9:00 to 9:30 event on Friday whose title is far too long for the conflict row.
    addEvent(u"Meeting with the whole platform team about the quarterly roadmap"_s, local(2026, 3, 13, 9), 30);
    type(u"Call fri 9am"_s);
    ASSERT_TRUE(view().conflictRow()->isVisible());
    const QString shown = view().conflictRow()->shownText();
    EXPECT_TRUE(shown.startsWith(u"Overlaps “"_s)) << shown.toStdString();
    // The title is cut with an ellipsis inside its quotes, while both times are still shown whole.
    EXPECT_TRUE(shown.endsWith(u"…” 9:00\u202fAM – 9:30\u202fAM"_s)) << shown.toStdString();
}

// --- Pictures -------------------------------------------------------------------------------------

// Every control Tab reaches, with the cards and a clash shown, its ring whole.
TEST_F(QuickCreateScreen, EveryFocusRingTabReachesIsWhole) {
    // An event at 9:00 on 11 March clashes with the typed standup, so the conflict row and its
    // button are among the controls that Tab reaches.
    addEvent(u"Design review"_s, local(2026, 3, 11, 9), 60);
    type(u"Standup tomorrow 9:30 for 15m"_s);
    // An empty list means no focus ring was found cut at this width.
    EXPECT_EQ(testsupport::cutFocusRings(view(), 364, u"quick-create-ring"_s), QStringList());
}

TEST_F(QuickCreateScreen, LooksAsDrawnEmptyTypedAndWithAClash) {
    // Without the focus: a blinking caret would make every picture another.
    view().field()->clearFocus();
    for (const bool dark : {false, true}) {
        const QString appearance = dark ? u"dark"_s : u"light"_s;
        EXPECT_TRUE(testsupport::matchesReference(render(dark, u"quick-create-empty"_s),
                                                  u"quick-create-empty-"_s + appearance));
    }
    // Sets the line through the model, without typing, so the field stays without focus for the
    // pictures.
    view().model().setText(u"Lunch tomorrow 1pm 90m /work"_s);
    for (const bool dark : {false, true}) {
        const QString appearance = dark ? u"dark"_s : u"light"_s;
        EXPECT_TRUE(testsupport::matchesReference(render(dark, u"quick-create-typed"_s),
                                                  u"quick-create-typed-"_s + appearance));
    }
    // Three events on 11 March, the day "tomorrow" resolves to. Of these, only Team lunch at 13:30
    // overlaps the typed 1pm for 90 minutes.
    addEvent(u"Design review"_s, local(2026, 3, 11, 9), 60);
    addEvent(u"Team lunch"_s, local(2026, 3, 11, 13, 30), 60);
    addEvent(u"Call with the bank"_s, local(2026, 3, 11, 16), 30);
    // Show reveals the clash in the preview before it is drawn.
    QTest::mouseClick(view().conflictRow()->showButton(), Qt::LeftButton);
    for (const bool dark : {false, true}) {
        const QString appearance = dark ? u"dark"_s : u"light"_s;
        EXPECT_TRUE(testsupport::matchesReference(render(dark, u"quick-create-clash"_s),
                                                  u"quick-create-clash-"_s + appearance));
    }
}

}  // namespace
