// The editor's screen over its model, offscreen: what each state shows, that
// every control reaches the model once, and the pictures of its states.

#include "AnimationClock.h"
#include "EditorScreen.h"
#include "EventLoop.h"
#include "FocusRings.h"
#include "MenuResponder.h"
#include "Rendering.h"
#include "TestEnvironment.h"
#include "design/values/Theme.h"
#include "design/widgets/CalendarChip.h"
#include "design/widgets/CappedHeightView.h"
#include "design/widgets/FieldChoiceButton.h"
#include "design/widgets/KeycapButton.h"
#include "design/widgets/ODButton.h"
#include "design/widgets/ODSwitch.h"
#include "design/widgets/Painting.h"
#include "design/widgets/SymbolButton.h"
#include "design/widgets/SymbolView.h"
#include "design/widgets/TextBlock.h"
#include "design/widgets/TextField.h"
#include "design/widgets/TextLine.h"
#include "editor/EditorFooter.h"
#include "editor/EditorRows.h"
#include "editor/EventEditForm.h"
#include "editor/EventEditView.h"
#include "editor/EventEditorModel.h"
#include "editor/MissingEventView.h"
#include "editor/RecurringPromptView.h"
#include "editor/TimeRows.h"
#include "popover/PopoverRootView.h"

#include <QApplication>
#include <QCursor>
#include <QGraphicsOpacityEffect>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using editor::EventEditForm;
using editor::EventEditorModel;
using editor::EventEditView;
using editortest::EditorScreen;
using editortest::kBlue;
using editortest::kGreen;
using editortest::local;
using model::RecurrenceOption;
using platform::EntityType;
using platform::PlatformEvent;
using testsupport::MenuResponder;

namespace {

// --- What each state shows ------------------------------------------------------------------

// A read-only event's fields, boxes and all, and the "All day" label beside its
// switch wear the kit's disabled look, as its pickers do: an editable one does not.
TEST_F(EditorScreen, EveryControlOfAReadOnlyEventLooksDisabled) {
    // The Team calendar is made by the same call that the read-only tests below use, so its event
    // is the one that refuses edits here.
    const auto shared = ek.addCalendar(EntityType::Event, u"Team"_s, kBlue, {}, false);
    PlatformEvent stored = storetest::timedEvent(shared, u"All hands"_s, local(2026, 3, 11, 16));
    stored.location = u"Main hall"_s;
    // The editable copy keeps every stored field, location included, and changes only its calendar
    // and its times, so a difference between the two looks comes from editability and not from
    // content.
    PlatformEvent mine = stored;
    mine.calendar = work;
    mine.startDate = local(2026, 3, 12, 16);
    mine.endDate = local(2026, 3, 12, 17);
    const QString readOnly = add(stored);
    const QString editable = add(mine);
    // One sample per box, in the order the loop below visits them, plus one lightness value for
    // the "All day" label.
    struct Look {
        std::vector<QColor> fills;
        int labelInk;
    };
    // Opens the event, takes one picture of the whole view in the asked appearance and reads
    // colours from it; the picture's pixels line up with view coordinates, which is why every
    // sample point is mapped to the view first.
    const auto lookOf = [this](const QString& id, bool dark) {
        open(id);
        const QImage picture = shot(u"editor-looks"_s, dark);
        // Filled in two passes over the same picture: first the four box fills, then the label's
        // ink.
        Look look;
        // Each box just inside its left edge, half way down, where no text is.
        for (QWidget* box : std::initializer_list<QWidget*>{
                 form().titleField(), form().locationRow()->field()->parentWidget()->parentWidget(),
                 form().videoRow()->field()->parentWidget()->parentWidget(), form().notesField()})
            look.fills.push_back(picture.pixelColor(box->mapTo(&view(), QPoint(4, box->height() / 2))));
        // The strongest ink of the label: the darkest pixel on light, the lightest on dark.
        const QWidget* label = form().timeRows()->allDaySwitch()->parentWidget()->findChild<design::TextLine*>();
        // The label's rectangle in view coordinates, since the picture covers the whole view and
        // not the label alone.
        const QRect area(label->mapTo(&view(), QPoint()), label->size());
        // The search starts at the far end of the lightness range so the first pixel already beats
        // it: 0 when the largest value is wanted on dark, 255 when the smallest is wanted on
        // light. For instance, label pixels spanning 90 to 240 on light leave 90.
        look.labelInk = dark ? 0 : 255;
        // QRect::bottom() and right() are inclusive, hence the <= bounds; every pixel of the label
        // is visited, so the result does not depend on where the glyphs fall.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                // Lightness runs from 0 to 255, the same scale as the starting values above.
                const int lightness = picture.pixelColor(x, y).lightness();
                // Text is the darkest thing in a light label and the lightest in a dark one, so
                // this keeps its strongest ink rather than the background.
                look.labelInk = dark ? std::max(look.labelInk, lightness) : std::min(look.labelInk, lightness);
            }
        // Returned by value; each call reopens the editor, so the two looks come from two separate
        // openings.
        return look;
    };
    // Each appearance compares the editable event's look with the read-only one, taken one after
    // the other.
    for (const bool dark : {false, true}) {
        // Taken first, so the read-only picture that follows is the last one shot in this
        // appearance.
        const Look open = lookOf(editable, dark);
        const Look refused = lookOf(readOnly, dark);
        // Computes what the card colour looks like painted at the kit's disabled opacity over the
        // surface, one channel at a time as top times a plus below times one minus a. For
        // instance, with a at 0.5, a card channel of 1.0 over a surface channel of 0.8 gives 0.9.
        const auto blend = [dark](const design::DynamicColor& token) {
            // Both tokens are resolved while this appearance is set and before it is reset, so
            // they come out in dark or light as asked; the reset leaves only reduceMotion set.
            design::Theme::setAppearance({.isDark = dark, .reduceMotion = true});
            const QColor top = design::toQColor(token);
            const QColor below = design::toQColor(design::Theme::surface());
            design::Theme::setAppearance({.reduceMotion = true});
            // The same opacity the placeholder check further down uses, so fields and pickers are
            // held to one dimming.
            const qreal a = design::ODButtonStyle::kDisabledOpacity;
            return QColor::fromRgbF(static_cast<float>(top.redF() * a + below.redF() * (1 - a)),
                                    static_cast<float>(top.greenF() * a + below.greenF() * (1 - a)),
                                    static_cast<float>(top.blueF() * a + below.blueF() * (1 - a)));
        };
        // Only the card token is blended: each of the four boxes is expected to show the dimmed
        // card colour when its event is read-only.
        const QColor dimmedCard = blend(design::Theme::card());
        // Both looks hold the same four samples, since lookOf always visits the same boxes in the
        // same order.
        for (size_t i = 0; i < refused.fills.size(); ++i) {
            // The editable box must differ from the dimmed colour, so the test cannot pass if
            // disabling a field leaves its fill unchanged.
            EXPECT_NE(open.fills[i], dimmedCard) << "box " << i << (dark ? " dark" : " light");
            // Red and blue must land within 2 levels of the blend, which leaves room for rounding
            // between the computed colour and the rendered one; green is left unchecked.
            EXPECT_NEAR(refused.fills[i].red(), dimmedCard.red(), 2) << "box " << i << (dark ? " dark" : " light");
            EXPECT_NEAR(refused.fills[i].blue(), dimmedCard.blue(), 2) << "box " << i << (dark ? " dark" : " light");
        }
        // The label's strongest ink must move by more than 20 lightness levels between the two
        // events, in whichever direction the appearance makes it go.
        EXPECT_GT(std::abs(refused.labelInk - open.labelInk), 20) << "\"All day\" dims with its switch";
    }
}

// One existing event fills every row of the form, then a new event is opened in the same screen to
// compare what differs.
TEST_F(EditorScreen, AnExistingEventFillsTheFormAndANewOneWaitsInItsTitle) {
    PlatformEvent stored = storetest::timedEvent(home, u"Dentist"_s, local(2026, 3, 11, 9), 45);
    stored.location = u"Smile Clinic, Torstraße 1"_s;
    stored.notes = u"Bring the card"_s;
    // Two alarms: the alert button names one of them and counts the other as "+1", as the
    // expectation below shows.
    stored.alarms = {{-3600, std::nullopt}, {-900, std::nullopt}};
    // add stores the event and returns its id, which open then shows in the editor.
    open(add(stored));
    ASSERT_NE(view().form(), nullptr);
    EXPECT_EQ(view().missingView(), nullptr);
    EXPECT_EQ(title()->text(), u"Dentist"_s);
    // The back button is titled with the event's own day, not with today.
    EXPECT_EQ(form().backButton()->title(), u"Wed, Mar 11"_s);
    EXPECT_EQ(form().calendarChip()->text(), u"Home"_s);
    // The chip carries both the calendar's name and its colour.
    EXPECT_EQ(form().calendarChip()->color(), kGreen);
    EXPECT_TRUE(form().calendarChip()->isChangeable());
    EXPECT_EQ(form().repeatButton()->text(), u"Never"_s);
    EXPECT_EQ(form().alertButton()->text(), u"1 hour before +1"_s);
    EXPECT_EQ(form().locationRow()->field()->text(), u"Smile Clinic, Torstraße 1"_s);
    // The map button only shows when the location has text; the new event below checks the
    // opposite.
    EXPECT_TRUE(form().locationRow()->mapButton()->isVisibleTo(&view()));
    EXPECT_EQ(form().notesField()->editor()->toPlainText(), u"Bring the card"_s);
    EXPECT_EQ(footer().saveButton()->title(), u"Save"_s);
    ASSERT_NE(footer().deleteButton(), nullptr);
    EXPECT_FALSE(footer().showsError());
    // Queued events run first so that any focus handed over late has arrived before the check;
    // otherwise an existing event could seem unfocused only because it was checked too early.
    QCoreApplication::processEvents();
    EXPECT_FALSE(model().titleFocused()) << "an existing event opens without the title's focus";

    // With no id the editor makes a new event on the given day: Save reads "Add event", there is
    // no Delete and the calendar chip shows Work.
    open(std::nullopt, local(2026, 3, 12));
    EXPECT_EQ(footer().saveButton()->title(), u"Add event"_s);
    EXPECT_EQ(footer().deleteButton(), nullptr);
    EXPECT_EQ(form().calendarChip()->text(), u"Work"_s);
    // Empty notes show the placeholder instead of text.
    EXPECT_TRUE(form().notesField()->showsPlaceholder());
    EXPECT_FALSE(form().locationRow()->mapButton()->isVisibleTo(&view()));
    // The new event's title focus arrives through the event loop, so it is only visible after
    // processing it.
    QCoreApplication::processEvents();
    EXPECT_TRUE(model().titleFocused());
    // The model, the view's focus widget and the field's own focused look must all agree.
    EXPECT_EQ(view().focusWidget(), title());
    EXPECT_TRUE(form().titleField()->isFocused()) << "the title's border shows the focus";
}

// A read-only event: its values still show, but every control that would change them is disabled.
TEST_F(EditorScreen, AReadOnlyEventShowsItsValuesButTakesNoEdit) {
    const auto shared = ek.addCalendar(EntityType::Event, u"Team"_s, kBlue, {}, false);
    PlatformEvent stored = storetest::timedEvent(shared, u"All hands"_s, local(2026, 3, 11, 16));
    stored.location = u"Main hall"_s;
    // A link is stored so that the video row has a Join button to test.
    stored.url = QUrl(u"https://zoom.us/j/123456789"_s);
    open(add(stored));

    // A chip that is not changeable shows no chevron and opens no menu; it is disabled as well.
    EXPECT_FALSE(form().calendarChip()->isChangeable()) << "no chevron, no menu";
    EXPECT_FALSE(form().calendarChip()->isEnabled());
    // The accessible name printed with a failure tells which control took edits.
    for (QWidget* refusing : std::initializer_list<QWidget*>{
             title(), form().repeatButton(), form().alertButton(), form().locationRow()->field(),
             form().videoRow()->field(), form().notesField()->editor()})
        EXPECT_FALSE(refusing->isEnabled()) << refusing->accessibleName().toStdString();
    // Dimmed as the pickers are, their placeholders too.
    const qreal placeholder = design::toQColor(design::Theme::text3()).alphaF();
    // Disabled placeholders use the theme's placeholder alpha times the kit's disabled opacity,
    // within 0.01. For instance, an alpha of 0.6 and an opacity of 0.5 give 0.3.
    for (QWidget* dimmed : std::initializer_list<QWidget*>{title(), form().videoRow()->field(),
                                                           form().notesField()->editor()})
        EXPECT_NEAR(dimmed->palette().color(QPalette::Disabled, QPalette::PlaceholderText).alphaF(),
                    placeholder * design::ODButtonStyle::kDisabledOpacity, 0.01);
    // Map and Join change nothing in the event, so they stay enabled on a read-only one.
    EXPECT_TRUE(form().locationRow()->mapButton()->isEnabled());
    EXPECT_TRUE(form().videoRow()->joinButton()->isEnabled());
    // The footer offers Close only: no Save and no Delete.
    EXPECT_EQ(footer().saveButton(), nullptr);
    EXPECT_EQ(footer().deleteButton(), nullptr);
    ASSERT_NE(footer().closeButton(), nullptr);

    // Each click records the opened address in order: the map first, then the stored meeting link
    // exactly as stored.
    form().locationRow()->mapButton()->click();
    form().videoRow()->joinButton()->click();
    ASSERT_EQ(workspace.opened.size(), 2);
    EXPECT_EQ(workspace.opened[0].host(), u"www.openstreetmap.org"_s);
    EXPECT_EQ(workspace.opened[1], QUrl(u"https://zoom.us/j/123456789"_s));
    // Close leaves the editor without saving anything.
    footer().closeButton()->click();
    EXPECT_TRUE(leftEditor());
}

// The calendar takes changes but the event's own file does not: the footer says
// so, with the longest reason wrapped beside Close rather than pushing it out.
TEST_F(EditorScreen, AReadOnlyFooterGivesTheEventsOwnReasonElseNamesTheCalendar) {
    // With the first flag false the footer states no reason at all; with it true and no reason
    // passed, it names the calendar.
    EXPECT_EQ(editor::EditorFooter(true, true).readOnlyText(), u"Read-only calendar"_s);
    EXPECT_EQ(editor::EditorFooter(false, true).readOnlyText(), QString());
    // A reason of the event's own is wrapped into a full sentence, with a prefix before it and a
    // full stop after it.
    editor::EditorFooter footer(true, true, u"part of its file could not be read, and saving would lose it"_s);
    EXPECT_EQ(footer.readOnlyText(),
              u"This event cannot be changed: part of its file could not be read, and saving would lose it."_s);
    // The event's own reason keeps the same Close-only footer as a read-only calendar.
    EXPECT_EQ(footer.saveButton(), nullptr);
    EXPECT_EQ(footer.deleteButton(), nullptr);
    ASSERT_NE(footer.closeButton(), nullptr);
    for (const bool dark : {false, true}) {
        // Rendered at a width of 364 in each appearance and compared with a reference picture of
        // that name.
        EXPECT_TRUE(testsupport::rendersAsReference(footer, 364, dark, u"editor-footer-file-read-only"_s));
        // right() is inclusive, so one is added to get the edge; Close must end at least 16 pixels
        // before the 364-wide footer does, which fails if the long reason pushes it aside instead
        // of wrapping.
        EXPECT_LE(footer.closeButton()->geometry().right() + 1, 364 - 16) << "Close pushed out";
    }
}

TEST_F(EditorScreen, AnUnknownEventShowsOnlyThatItIsGone) {
    // An id that was never added, so the store finds no event for it.
    open(u"gone|1773133200"_s);
    ASSERT_NE(view().missingView(), nullptr);
    EXPECT_EQ(view().form(), nullptr);
    // The missing view takes no Escape of its own, so offerEscape reports that it did nothing.
    EXPECT_FALSE(appState.offerEscape()) << "nothing of its own to close";
    // Its back button is the only way out and leaves the editor.
    view().missingView()->backButton()->click();
    EXPECT_TRUE(leftEditor());
}

// --- Keys ---------------------------------------------------------------------------------------

TEST_F(EditorScreen, OneReturnInTheTitleGivesOneSaveOrOneQuestion) {
    // A new event at a set time, titled by typing.
    open(std::nullopt, local(2026, 3, 12, 10));
    type(title(), u"Lunch"_s);
    // One Return must save once: exactly one event named Lunch, not two from a repeated save.
    QTest::keyClick(title(), Qt::Key_Return);
    EXPECT_TRUE(leftEditor());
    EXPECT_EQ(named(u"Lunch"_s).size(), 1u);

    // An edit to a weekly series must ask which events it applies to before saving.
    open(add(editortest::weekly(work, u"Standup"_s, local(2026, 3, 10, 10))));
    type(title(), u" daily"_s);
    QTest::keyClick(title(), Qt::Key_Return);
    // The same Return that saved must not also answer the question it raised.
    ASSERT_EQ(model().prompt(), EventEditorModel::Prompt::save) << "asked, and not answered by the same Return";
    // The route is unchanged, so the editor is still shown.
    EXPECT_EQ(appState.route(), route);
    // The form is disabled and the title loses focus while the question shows, so the next key
    // goes to the question and not to the title.
    EXPECT_FALSE(form().isEnabled());
    EXPECT_FALSE(model().titleFocused());

    // The next Return answers: all future events.
    QTest::keyClick(view().focusWidget() ? view().focusWidget() : &view(), Qt::Key_Return);
    EXPECT_TRUE(leftEditor());
    EXPECT_FALSE(named(u"Standup daily"_s).empty());
    EXPECT_TRUE(named(u"Standup"_s).empty());
}

TEST_F(EditorScreen, ReturnOnAFocusedButtonOfTheQuestionPressesThatButton) {
    // Tabs at most six times until the wanted widget has the focus and reports whether it got
    // there; the bound turns a control Tab never reaches into a failure instead of an endless
    // loop.
    const auto tabTo = [this](QWidget* wanted) {
        for (int tabs = 0; tabs < 6 && QApplication::focusWidget() != wanted; ++tabs)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &view(), Qt::Key_Tab);
        return QApplication::focusWidget() == wanted;
    };
    open(add(editortest::weekly(work, u"Standup"_s, local(2026, 3, 10, 10))));
    // Deleting one event of a series opens the question.
    footer().deleteButton()->click();
    // Cancel must be reachable by Tab inside the question card.
    ASSERT_TRUE(tabTo(view().promptOverlay()->card()->cancelButton()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Return on the focused Cancel closes the question without an answer.
    EXPECT_FALSE(model().prompt());
    EXPECT_EQ(appState.route(), route) << "Cancel had the focus: nothing deleted";

    // The question is opened again to try its other answer.
    footer().deleteButton()->click();
    ASSERT_TRUE(tabTo(view().promptOverlay()->card()->thisEventButton()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Return on the focused "this event" button deletes only that occurrence and leaves the
    // editor.
    ASSERT_TRUE(leftEditor());
    const auto rest = named(u"Standup"_s);
    EXPECT_FALSE(rest.empty()) << "the rest of the series stays";
    // No remaining Standup starts at the deleted occurrence's time, while others remain.
    EXPECT_TRUE(std::none_of(rest.begin(), rest.end(),
                             [](const model::ODEvent& e) { return e.start == local(2026, 3, 10, 10); }));
}

// Every control Tab reaches, its ring drawn whole: the time button and the
// all-day switch stand in rows cut to their height.
TEST_F(EditorScreen, EveryFocusRingTabReachesIsWhole) {
    // Location, link and an attendee are filled so that the optional rows are shown and reached by
    // Tab.
    PlatformEvent stored = storetest::timedEvent(work, u"Planning"_s, local(2026, 3, 11, 9));
    stored.location = u"Room 3"_s;
    stored.url = QUrl(u"https://meet.google.com/abc-defg-hij"_s);
    stored.attendees = {{u"Ana Lima"_s, QUrl(u"mailto:ana@example.com"_s), 2, false}};
    open(add(stored));
    // cutFocusRings returns a list of problems for the view at width 364; an empty list is the
    // pass.
    EXPECT_EQ(testsupport::cutFocusRings(view(), 364, u"editor-ring"_s), QStringList());
    // An event that runs past its day, so the time rows show as two.
    open(add(storetest::timedEvent(work, u"Night train"_s, local(2026, 3, 12, 22), 10 * 60)));
    EXPECT_EQ(testsupport::cutFocusRings(view(), 364, u"editor-ring-two-days"_s), QStringList());
}

TEST_F(EditorScreen, TabGoesThroughTheFormTopToBottomAndBackToTheTop) {
    PlatformEvent stored = storetest::timedEvent(work, u"Review"_s, local(2026, 3, 11, 9));
    stored.location = u"Room 3"_s;
    open(add(stored));
    // Tab order is traced from the back button, the first control.
    form().backButton()->setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> visited{QApplication::focusWidget()};
    // At most 20 Tabs, stopping as soon as the focus comes back to the back button; the bound
    // makes a chain that never wraps fail instead of loop.
    for (int tabs = 0; tabs < 20; ++tabs) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == form().backButton())
            break;
        visited.push_back(QApplication::focusWidget());
    }
    // Reaching the back button again proves the chain wraps from the last control.
    ASSERT_EQ(QApplication::focusWidget(), form().backButton()) << "past the last control Tab comes back";
    // Top to bottom as the form is laid out, ending with the footer's Delete, Cancel and Save.
    const std::vector<QWidget*> expected{form().backButton(),
                                         form().calendarChip(),
                                         title(),
                                         form().timeRows()->sameDayButton(),
                                         form().timeRows()->allDaySwitch(),
                                         form().repeatButton(),
                                         form().locationRow()->field(),
                                         form().locationRow()->mapButton(),
                                         form().videoRow()->field(),
                                         form().alertButton(),
                                         form().notesField()->editor(),
                                         footer().deleteButton(),
                                         footer().cancelButton(),
                                         footer().saveButton()};
    EXPECT_EQ(visited, expected);

    // Shift+Tab goes the other way, and the rows built anew for two days keep their place.
    model().setLengthInMinutes(26 * 60);
    // Confirms the rebuild happened before the order is checked.
    ASSERT_TRUE(form().timeRows()->showsTwoRows());
    // Lets the rebuilt rows settle into the focus chain before Shift+Tab is pressed.
    QCoreApplication::processEvents();
    form().repeatButton()->setFocus(Qt::TabFocusReason);
    // Backward from Repeat the end time comes first, then the all-day switch: the new rows sit
    // where the old ones were.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), form().timeRows()->endButton());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), form().timeRows()->allDaySwitch());
}

TEST_F(EditorScreen, LongNotesScrollUnderTheKitsThinBar) {
    PlatformEvent stored = storetest::timedEvent(work, u"Review"_s, local(2026, 3, 11, 9));
    // Six lines, more than the notes box shows, so it must scroll.
    stored.notes = u"One\nTwo\nThree\nFour\nFive\nSix"_s;
    open(add(stored));
    design::TextArea* notes = form().notesField()->editor();
    QCoreApplication::processEvents();
    // Qt's own vertical bar stays hidden inside the rounded field.
    EXPECT_FALSE(notes->verticalScrollBar()->isVisible()) << "no bar with arrows in the rounded field";
    ASSERT_TRUE(notes->scrollBar()->isVisible());
    // The kit's overlay bar keeps its fixed width.
    EXPECT_EQ(notes->scrollBar()->width(), design::OverlayScrollBar::kWidth);
    // The viewport keeps the field's full width because the bar floats over the text instead of
    // taking room from it.
    EXPECT_EQ(notes->viewport()->width(), notes->width()) << "the bar floats over the text";

    // One short line does not overflow, so no bar shows.
    PlatformEvent brief = storetest::timedEvent(work, u"Call"_s, local(2026, 3, 12, 9));
    brief.notes = u"Short"_s;
    open(add(brief));
    QCoreApplication::processEvents();
    EXPECT_FALSE(form().notesField()->editor()->scrollBar()->isVisible());
}

TEST_F(EditorScreen, CtrlReturnSavesFromAnyField) {
    open(add(storetest::timedEvent(work, u"Review"_s, local(2026, 3, 11, 9))));
    type(form().locationRow()->field(), u"Room 3"_s);
    // Return in the location field saves nothing, and the route stays on the editor.
    QTest::keyClick(form().locationRow()->field(), Qt::Key_Return);
    EXPECT_EQ(appState.route(), route) << "Return in the place saves nothing";
    // Ctrl+Return from the notes saves, as from any field.
    QTest::keyClick(form().notesField()->editor(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(leftEditor());
    ASSERT_EQ(named(u"Review"_s).size(), 1u);
    EXPECT_EQ(named(u"Review"_s).front().location, u"Room 3"_s);
    // The notes are still empty after saving, so the Ctrl+Return was not typed into them.
    EXPECT_FALSE(named(u"Review"_s).front().notes) << "the Ctrl+Return wrote no line break";
}

TEST_F(EditorScreen, EscapeClosesTheQuestionBeforeTheEditorLeaves) {
    open(add(editortest::weekly(work, u"Standup"_s, local(2026, 3, 10, 10))));
    // Deleting from a series raises the delete question.
    footer().deleteButton()->click();
    ASSERT_EQ(model().prompt(), EventEditorModel::Prompt::deleteEvent);
    ASSERT_NE(view().promptOverlay()->card(), nullptr);
    EXPECT_TRUE(view().promptOverlay()->isVisible());
    // The first Escape is taken by the question: it closes the question and enables the form
    // again.
    EXPECT_TRUE(appState.offerEscape());
    EXPECT_FALSE(model().prompt());
    EXPECT_FALSE(view().promptOverlay()->isVisible());
    EXPECT_TRUE(form().isEnabled());
    // The second Escape is not taken by the editor and falls through to the popover.
    EXPECT_FALSE(appState.offerEscape()) << "then the popover's own Escape leads back";
    // Closing the question by Escape deletes nothing.
    EXPECT_FALSE(named(u"Standup"_s).empty());
}

// --- The question -------------------------------------------------------------------------------

TEST_F(EditorScreen, TheQuestionNamesTheEventAndActsOnTheAnswer) {
    open(add(editortest::weekly(work, u"Standup"_s, local(2026, 3, 10, 10))));
    footer().deleteButton()->click();
    // The card is the question shown over the editor.
    editor::RecurringPromptView* card = view().promptOverlay()->card();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->title(), u"Delete a repeating event"_s);
    // The subtitle quotes the event's title and says how often it repeats.
    EXPECT_EQ(card->subtitle(), u"“Standup” repeats every week. Which ones should be deleted?"_s);
    // The button that deletes all future events is styled as dangerous.
    EXPECT_EQ(card->futureEventsButton()->buttonStyle().kind(), design::ODButtonKind::danger);

    // A click on the dimmed editor dismisses it; one on the card does not.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(model().prompt());
    // A click on the overlay outside the card dismisses the question.
    QTest::mouseClick(view().promptOverlay(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(model().prompt());

    footer().deleteButton()->click();
    // The question is asked again and answered for this event only.
    view().promptOverlay()->card()->thisEventButton()->click();
    EXPECT_TRUE(leftEditor());
    const auto rest = named(u"Standup"_s);
    // The rest of the series remains; only the occurrence at the opened time is gone.
    EXPECT_FALSE(rest.empty());
    EXPECT_TRUE(std::none_of(rest.begin(), rest.end(), [](const model::ODEvent& e) {
        return e.start == local(2026, 3, 10, 10);
    })) << "only this one went";
}

TEST_F(EditorScreen, TheQuestionStaysWholeOnAShortPopover) {
    // The popover is capped at 300 pixels, less than the form needs.
    appState.setPopoverMaxHeight(300);
    open(add(editortest::weekly(work, u"Standup"_s, local(2026, 3, 10, 10))));
    // The view takes the height it asks for at width 364, which the cap holds to 300 while the
    // form scrolls inside.
    view().resize(364, view().heightForWidth(364));
    ASSERT_EQ(view().height(), 300) << "the form scrolls within the cap";
    footer().deleteButton()->click();
    // The card must lie wholly inside the short view: top at or below 0, bottom at or above the
    // last row.
    const QRect card = view().promptOverlay()->card()->geometry();
    EXPECT_GE(card.top(), 0);
    EXPECT_LE(card.bottom(), view().height() - 1);

    // With a cap of 680 there is room, and the card goes back to its fixed top offset.
    appState.setPopoverMaxHeight(680);
    view().resize(364, view().heightForWidth(364));
    EXPECT_EQ(view().promptOverlay()->card()->y(), editor::RecurringPromptOverlay::kCardTop);
}

TEST_F(EditorScreen, TheQuestionFadesInAndOut) {
    // No reduceMotion here, unlike the other tests, so the fade actually animates.
    design::Theme::setAppearance({});
    // Time only moves when the test advances it, which makes the fade steps exact.
    testsupport::AnimationClock animation;
    open(add(editortest::weekly(work, u"Standup"_s, local(2026, 3, 10, 10))));
    footer().deleteButton()->click();
    auto* overlay = view().promptOverlay();
    // While the effect is on its opacity is read; once it is off, a visible overlay counts as
    // fully shown and a hidden one as gone.
    const auto opacity = [&] {
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(overlay->graphicsEffect());
        return effect->isEnabled() ? effect->opacity() : (overlay->isVisible() ? 1.0 : 0.0);
    };
    // 60 into the fade the overlay is partly shown; 140 in all it is fully shown.
    animation.advance(60);
    EXPECT_GT(opacity(), 0.3);
    EXPECT_LT(opacity(), 1.0);
    animation.advance(80);
    EXPECT_EQ(opacity(), 1.0);

    // Cancelling starts the fade out: 60 later it is still visible but below 0.7.
    model().cancelPrompt();
    animation.advance(60);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_LT(opacity(), 0.7);
    // A point on the Repeat button still finds the button, not the fading overlay, so clicks reach
    // the editor during the fade.
    const QPoint repeat = form().repeatButton()->mapToGlobal(QPoint(20, 10));
    EXPECT_EQ(QApplication::widgetAt(repeat), form().repeatButton()) << "clicks reach the editor as it fades out";
    // 140 after the cancel the overlay is hidden.
    animation.advance(80);
    EXPECT_FALSE(overlay->isVisible());
}

// --- Rows -----------------------------------------------------------------------------------------

TEST_F(EditorScreen, TheMenusOfferTheirChoicesWithTheCurrentOneChecked) {
    // A Holidays calendar is added with one more flag than the others and the store reloads to see
    // it; it is absent from the calendar menu below.
    const auto subscribed = ek.addCalendar(EntityType::Event, u"Holidays"_s, kBlue, {}, false, true);
    store.reload();
    open(add(storetest::timedEvent(work, u"Review"_s, local(2026, 3, 11, 9))));
    {
        // The responder plays its keys into the menu when it opens and records the titles and
        // checked items; these keys land on Home, as the checks after the block show.
        MenuResponder responder({Qt::Key_Down, Qt::Key_Return});
        form().calendarChip()->click();
        EXPECT_EQ(responder.titles, (QStringList{u"Home"_s, u"Work"_s})) << "only calendars that take changes";
        EXPECT_EQ(responder.checked, QStringList{u"Work"_s});
    }
    // The choice reaches both the model's draft and the chip's text.
    EXPECT_EQ(model().draft().calendarID, home.calendarIdentifier);
    EXPECT_EQ(form().calendarChip()->text(), u"Home"_s);
    {
        // Four Downs and Return land on "Every week" among the 7 repeat choices.
        MenuResponder responder({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
        form().repeatButton()->click();
        EXPECT_EQ(responder.titles.size(), 7);
        EXPECT_EQ(responder.checked, QStringList{u"Never"_s});
    }
    EXPECT_EQ(model().recurrence(), RecurrenceOption::weekly);
    EXPECT_EQ(form().repeatButton()->text(), u"Every week"_s);
    {
        // Up and Return land on "1 day before" among the 9 alert choices.
        MenuResponder responder({Qt::Key_Up, Qt::Key_Return});
        form().alertButton()->click();
        EXPECT_EQ(responder.titles.size(), 9);
        EXPECT_EQ(responder.checked, QStringList{u"No alert"_s});
    }
    // The draft stores alarm offsets in seconds before the start: one day before is minus 86400.
    EXPECT_EQ(model().draft().alarmOffsets, std::vector<double>{-86400});
    EXPECT_EQ(form().alertButton()->text(), u"1 day before"_s);
    {
        // Escape closes the menu with "1 day before" now checked and chooses nothing.
        MenuResponder responder({Qt::Key_Escape});
        form().alertButton()->click();
        EXPECT_EQ(responder.checked, QStringList{u"1 day before"_s});
    }
    EXPECT_EQ(model().draft().alarmOffsets, std::vector<double>{-86400}) << "dismissed, nothing changes";
    // The left-out calendar really exists, so its absence from the menu was a choice of the menu.
    EXPECT_FALSE(subscribed.calendarIdentifier.isEmpty());
}

// Where a row's menu stands against the row: its left edge on the row's, 4 under
// it, or 4 above it where the screen leaves no room under it; whole on the screen.
::testing::AssertionResult opensAt(const QRect& menu, const QWidget& row) {
    // The row's rectangle in screen coordinates, the same ones the menu geometry uses.
    const QRect at(row.mapToGlobal(QPoint(0, 0)), row.size());
    // The available area leaves out what the desktop reserves, so a menu must fit inside it.
    const QRect screen = row.screen()->availableGeometry();
    // The menu's left edge must match the row's exactly.
    if (menu.left() != at.left())
        return ::testing::AssertionFailure()
               << "the menu's left edge at " << menu.left() << ", the row's at " << at.left();
    // Under means the menu's top sits 4 pixels below the row's last line. For instance, a row at
    // 100 that is 30 high ends at 129, so the menu must start at 134.
    const bool under = menu.top() == at.bottom() + 1 + 4;
    // Over means the menu ends 4 pixels above the row, and is only accepted when a menu opened
    // under the row would have run past the screen's bottom edge.
    const bool over = menu.bottom() + 1 == at.top() - 4 && at.bottom() + 1 + 4 + menu.height() > screen.bottom() + 1;
    if (!under && !over)
        return ::testing::AssertionFailure() << "the menu stands from " << menu.top() << " to " << menu.bottom()
                                             << ", the row from " << at.top() << " to " << at.bottom();
    // Either way the whole menu must be on the screen.
    if (!screen.contains(menu))
        return ::testing::AssertionFailure() << "the menu leaves the screen";
    return ::testing::AssertionSuccess();
}

// Tabbed to with the pointer far away, or clicked where the value is: each row's
// menu opens at the row, never at the pointer and never over the row's value.
TEST_F(EditorScreen, EachRowsMenuOpensAtTheRowFromTheKeyboardAndByAClick) {
    // The three rows that open menus are each opened twice, by Space and by a click.
    open(add(storetest::timedEvent(work, u"Review"_s, local(2026, 3, 11, 9))));
    const QRect screen = view().screen()->availableGeometry();
    for (QAbstractButton* row :
         std::initializer_list<QAbstractButton*>{form().calendarChip(), form().repeatButton(), form().alertButton()}) {
        // Names the row in any failure inside the loop.
        SCOPED_TRACE(row->accessibleName().toStdString());
        // The pointer is parked near the bottom right corner, far from the row, so a menu placed
        // at the pointer would fail the position check.
        QCursor::setPos(screen.bottomRight() - QPoint(2, 2));
        row->setFocus(Qt::TabFocusReason);
        {
            MenuResponder responder({Qt::Key_Escape});
            QTest::keyClick(row, Qt::Key_Space);
            // Exactly one menu opened per key press.
            ASSERT_EQ(responder.opened, 1);
            EXPECT_TRUE(opensAt(responder.geometry, *row));
        }
        {
            MenuResponder responder({Qt::Key_Escape});
            // The click lands 12 pixels in from the row's right end, over the value, so a menu
            // placed at the click would cover the value and fail.
            QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() - 12, row->height() / 2));
            ASSERT_EQ(responder.opened, 1);
            EXPECT_TRUE(opensAt(responder.geometry, *row));
        }
    }
}

// The alert menu as it opens from the keyboard, over the editor in either appearance.
TEST_F(EditorScreen, PicturesOfTheAlertMenuOpenAtItsRow) {
    open(add(storetest::timedEvent(work, u"Review"_s, local(2026, 3, 11, 9))));
    for (const bool dark : {false, true}) {
        // Each pass sets its appearance without motion before anything is drawn.
        design::Theme::setAppearance({.isDark = dark, .reduceMotion = true});
        // Laid out as the picture lays it out, so that the menu opens where the row is drawn.
        shot(u"editor-alert-menu-under"_s, dark);
        // The pointer goes to the screen's top right, away from the alert row.
        QCursor::setPos(view().screen()->availableGeometry().topRight());
        // The view is made active so that focus and the menu behave as in a real window.
        QApplication::setActiveWindow(&view());
        // Clearing and setting the focus again with TabFocusReason makes it arrive fresh, as by
        // Tab, on both passes.
        form().alertButton()->clearFocus();
        form().alertButton()->setFocus(Qt::TabFocusReason);
        MenuResponder responder({Qt::Key_Escape});
        QImage picture;
        // The picture is rendered from inside onShown, while the menu is on screen.
        responder.onShown = [&](design::KitMenu& menu) {
            picture = testsupport::renderWithPopup(view(), 364, menu, dark, u"editor-alert-menu"_s);
        };
        QTest::keyClick(form().alertButton(), Qt::Key_Space);
        // One menu opened, so the picture holds it.
        ASSERT_EQ(responder.opened, 1);
        EXPECT_TRUE(
            testsupport::matchesReference(picture, dark ? u"editor-alert-menu-dark"_s : u"editor-alert-menu-light"_s));
    }
}

// Opened scrolled to its end, a long title read "…with the EMEA sales team".
TEST_F(EditorScreen, ALongTitleShowsItsBeginningAndOneHandedOverTakesTypingAtItsEnd) {
    // A title too long for the field.
    const QString long_ = u"Quarterly business review with the EMEA sales team"_s;
    open(add(storetest::timedEvent(work, long_, local(2026, 3, 11, 9))));
    EXPECT_EQ(title()->text(), long_);
    // The cursor sits at 0, on the title's first character.
    EXPECT_EQ(title()->cursorPosition(), 0) << "the field shows the title's end";

    // From quick add: the title has the keyboard and what is typed goes on at its end.
    appState.setPendingDraft(model::EventDraft(long_, local(2026, 3, 14, 12)));
    open(std::nullopt, local(2026, 3, 14, 12));
    // The focus reaches the title later, so the test waits for it.
    ASSERT_TRUE(testsupport::waitUntil([&] { return title()->hasFocus(); }));
    // Typed text goes on after the handed-over title.
    QTest::keyClicks(title(), u" 2"_s);
    EXPECT_EQ(title()->text(), long_ + u" 2"_s);
}

TEST_F(EditorScreen, AMeetingLinkAnywhereBringsJoinAndAPlaceBringsTheMap) {
    open(add(storetest::timedEvent(work, u"Sync"_s, local(2026, 3, 11, 9))));
    // No link yet, so no Join button.
    EXPECT_FALSE(form().videoRow()->joinButton()->isVisibleTo(&view()));
    // Typing a meeting link into the video field updates the model's link and brings Join, the
    // meeting mark and a tooltip naming the service.
    type(form().videoRow()->field(), u"https://meet.google.com/abc-defg-hij"_s);
    EXPECT_EQ(model().urlText(), u"https://meet.google.com/abc-defg-hij"_s);
    EXPECT_TRUE(form().videoRow()->joinButton()->isVisibleTo(&view()));
    EXPECT_TRUE(form().videoRow()->meetingMark()->isVisibleTo(&view()));
    EXPECT_TRUE(form().videoRow()->joinButton()->toolTip().contains(u"Join Google Meet"_s));

    // Emptying the field hides Join again.
    form().videoRow()->field()->selectAll();
    QTest::keyClick(form().videoRow()->field(), Qt::Key_Backspace);
    EXPECT_FALSE(form().videoRow()->joinButton()->isVisibleTo(&view()));
    // A meeting address typed as the place: Join, and no map.
    type(form().locationRow()->field(), u"https://zoom.us/j/987654321"_s);
    EXPECT_TRUE(form().videoRow()->joinButton()->isVisibleTo(&view()));
    EXPECT_FALSE(form().locationRow()->mapButton()->isVisibleTo(&view()));
    // Selecting all before typing replaces the link with a plain place.
    form().locationRow()->field()->selectAll();
    type(form().locationRow()->field(), u"Café Olé, Berlin"_s);
    EXPECT_TRUE(form().locationRow()->mapButton()->isVisibleTo(&view()));
    // The map opens an address whose decoded query holds the place as typed, accents included.
    form().locationRow()->mapButton()->click();
    ASSERT_EQ(workspace.opened.size(), 1);
    EXPECT_TRUE(workspace.opened[0].query(QUrl::FullyDecoded).contains(u"Café Olé, Berlin"_s));
}

TEST_F(EditorScreen, EmptiedNotesAreNoNotesAndSpacesStayAsTyped) {
    PlatformEvent stored = storetest::timedEvent(work, u"Plan"_s, local(2026, 3, 11, 9));
    stored.notes = u"x"_s;
    open(add(stored));
    // The notes start as one letter.
    QPlainTextEdit* notes = form().notesField()->editor();
    notes->setFocus();
    notes->selectAll();
    // Deleting it all leaves no notes in the draft, not an empty string, and the placeholder
    // shows.
    QTest::keyClick(notes, Qt::Key_Backspace);
    EXPECT_EQ(model().draft().notes, std::nullopt);
    EXPECT_TRUE(form().notesField()->showsPlaceholder());
    // A single space counts as notes and is kept as typed.
    QTest::keyClick(notes, Qt::Key_Space);
    EXPECT_EQ(model().draft().notes, u" "_s);
    EXPECT_FALSE(form().notesField()->showsPlaceholder());
}

// The text box turns a no-break space into a space and CR LF into a line break: none of that may reach the
// event unless the user edits the notes.
TEST_F(EditorScreen, NotesTheTextBoxWouldConvertStayAsStoredUntilEdited) {
    // A no-break space and a CR LF, both of which the text box would change on display.
    const QString stored = u"Bring\u00A0slides\r\nand the plan"_s;
    PlatformEvent single = storetest::timedEvent(work, u"Plan"_s, local(2026, 3, 11, 9));
    single.notes = stored;
    open(add(single));
    // The draft keeps the stored text, and opening alone counts as no change.
    EXPECT_EQ(model().draft().notes, stored);
    EXPECT_FALSE(model().hasChanges());
    // Return on an unchanged event leaves the editor; the empty undo stack shows nothing was
    // written.
    QTest::keyClick(title(), Qt::Key_Return);
    EXPECT_TRUE(leftEditor());
    EXPECT_TRUE(store.undoStack().empty()) << "an unedited event saves nothing";

    // A series with the same notes: unchanged, so Return asks no question.
    PlatformEvent series = editortest::weekly(work, u"Standup"_s, local(2026, 3, 10, 10));
    series.notes = stored;
    open(add(series));
    QTest::keyClick(title(), Qt::Key_Return);
    EXPECT_EQ(model().prompt(), std::nullopt) << "nothing to ask about";
    EXPECT_TRUE(leftEditor());

    // A letter typed and taken back is no change; one kept is, and keeps the no-break space.
    open(add(single));
    QPlainTextEdit* notes = form().notesField()->editor();
    notes->setFocus();
    // The cursor moves to the end so the letter goes after the stored text.
    notes->moveCursor(QTextCursor::End);
    QTest::keyClick(notes, Qt::Key_S);
    EXPECT_TRUE(model().hasChanges());
    // Taking the letter back restores the stored text exactly, and with it no change.
    QTest::keyClick(notes, Qt::Key_Backspace);
    EXPECT_EQ(model().draft().notes, stored);
    EXPECT_FALSE(model().hasChanges());
    // A kept letter makes the draft take the box's text: CR LF becomes a line break, but the
    // no-break space stays.
    QTest::keyClick(notes, Qt::Key_S);
    EXPECT_EQ(model().draft().notes, u"Bring\u00A0slides\nand the plans"_s);
}

// Another program writes the event while the editor is open; the store reloads as its folder watch would make it.
TEST_F(EditorScreen, ASaveKeepsWhatAnotherProgramWroteMeanwhile) {
    // changeOutside loads the stored event by the identifier inside the id, applies a change,
    // saves it for this event only and reloads the store.
    const QString id = add(storetest::timedEvent(work, u"Budget sync"_s, local(2026, 3, 11, 9)));
    const auto changeOutside = [&](const auto& change) {
        PlatformEvent stored = *ek.event(model::ODEvent::parseID(id).identifier);
        change(stored);
        ek.saveEvent(stored, platform::Span::ThisEvent, true);
        store.reload();
    };
    // The editor is open before the outside change.
    open(id);
    changeOutside([](PlatformEvent& e) {
        e.location = u"Room 4"_s;
        e.notes = u"Bring the Q1 numbers"_s;
    });
    // Fields the user has not touched follow the outside change.
    EXPECT_EQ(form().locationRow()->field()->text(), u"Room 4"_s) << "the form shows the event as it now is";
    EXPECT_EQ(form().notesField()->editor()->toPlainText(), u"Bring the Q1 numbers"_s);
    type(title(), u" (moved)"_s);
    // A save that only adds to the title keeps the outside location and notes.
    QTest::keyClick(title(), Qt::Key_Return);
    ASSERT_TRUE(leftEditor()) << footer().errorLine()->text().toStdString();
    ASSERT_EQ(named(u"Budget sync (moved)"_s).size(), 1u);
    EXPECT_EQ(named(u"Budget sync (moved)"_s).front().location, u"Room 4"_s);
    EXPECT_EQ(named(u"Budget sync (moved)"_s).front().notes, u"Bring the Q1 numbers"_s);

    // Both changed the place: the first save says so, with what the other program wrote, and writes nothing; the
    // second keeps the user's.
    open(named(u"Budget sync (moved)"_s).front().id);
    QLineEdit* place = form().locationRow()->field();
    place->selectAll();
    type(place, u"Room 9"_s);
    // The outside change hits the same field the user just edited.
    changeOutside([](PlatformEvent& e) { e.location = u"Room 5"_s; });
    // What the user typed is not overwritten by the reload.
    EXPECT_EQ(place->text(), u"Room 9"_s) << "what the user typed stays";
    // The first save finds the conflict, stays in the editor and writes nothing.
    QTest::keyClick(place, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(leftEditor());
    EXPECT_TRUE(footer().showsError());
    EXPECT_EQ(footer().errorLine()->text(),
              u"Another program changed this event while you edited it: the location is "
              "now \u201CRoom 5\u201D. Save again to keep yours."_s);
    place->clearFocus();
    // A picture of the conflict state with the error line, focus cleared first.
    pin(u"conflict"_s);
    // The store still holds the other program's value.
    EXPECT_EQ(named(u"Budget sync (moved)"_s).front().location, u"Room 5"_s);
    // Saving again keeps the user's value.
    QTest::keyClick(place, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(leftEditor());
    EXPECT_EQ(named(u"Budget sync (moved)"_s).front().location, u"Room 9"_s);
}

TEST_F(EditorScreen, ABadLinkShowsItsErrorAndTheEditorStaysWithTheText) {
    open(add(storetest::timedEvent(work, u"Webinar"_s, local(2026, 3, 11, 9))));
    // A space inside the link makes it invalid.
    type(form().videoRow()->field(), u"https://meet.example/web inar"_s);
    // Save stays on the editor with the error and keeps the text.
    footer().saveButton()->click();
    EXPECT_EQ(appState.route(), route);
    ASSERT_TRUE(footer().showsError());
    EXPECT_EQ(footer().errorLine()->text(), u"The video link is not a valid URL."_s);
    EXPECT_EQ(form().videoRow()->field()->text(), u"https://meet.example/web inar"_s);

    // The link is replaced with a valid one.
    form().videoRow()->field()->selectAll();
    type(form().videoRow()->field(), u"https://meet.example/webinar"_s);
    footer().saveButton()->click();
    // Now the save leaves the editor and stores the link.
    EXPECT_TRUE(leftEditor());
    EXPECT_EQ(named(u"Webinar"_s).front().url, QUrl(u"https://meet.example/webinar"_s));
}

// --- In the popover ---------------------------------------------------------------------------

TEST_F(EditorScreen, ThePopoverMakesTheEditorForItsRoutesAndItHoldsEscapeOnlyWhileShown) {
    const QString id = add(storetest::timedEvent(work, u"Review"_s, local(2026, 3, 11, 9)));
    // The popover root builds its screen from the app state's route.
    popover::PopoverRootView root(environment);
    root.resize(popover::PopoverRootView::kWidth, 700);
    root.show();
    // The route change is handled in the event loop, hence the processing before the check.
    appState.setRoute(app::PopoverRoute::eventEdit(id));
    QCoreApplication::processEvents();
    // root.screen() is the current screen; the cast fails unless it is the editor.
    auto* editing = qobject_cast<EventEditView*>(root.screen());
    ASSERT_NE(editing, nullptr);
    ASSERT_NE(editing->form(), nullptr);
    EXPECT_EQ(editing->form()->titleField()->field()->text(), u"Review"_s);
    // The popover grows to the whole form, more than 400 pixels.
    EXPECT_GT(appState.popoverContentHeight(), 400) << "the whole form";
    EXPECT_TRUE(appState.hasEscapeHandler());
    // Hiding the popover releases Escape; showing it takes Escape again.
    root.hide();
    EXPECT_FALSE(appState.hasEscapeHandler()) << "a hidden editor leaves Escape alone";
    root.show();
    EXPECT_TRUE(appState.hasEscapeHandler());

    // A pending draft with a create route opens the editor titled from the draft.
    appState.setPendingDraft(model::EventDraft(u"Picnic"_s, local(2026, 3, 14, 12)));
    appState.setRoute(app::PopoverRoute::eventCreate(local(2026, 3, 14, 12)));
    QCoreApplication::processEvents();
    auto* creating = qobject_cast<EventEditView*>(root.screen());
    ASSERT_NE(creating, nullptr);
    EXPECT_EQ(creating->form()->titleField()->field()->text(), u"Picnic"_s) << "the draft handed over";
    // Opening the editor takes the draft, so none is left pending.
    EXPECT_FALSE(appState.pendingDraft());
}

// --- Pictures -----------------------------------------------------------------------------------

TEST_F(EditorScreen, PicturesOfEachState) {
    // Each state is opened and pinned to a picture under its own name.
    PlatformEvent simple = storetest::timedEvent(home, u"Dentist"_s, local(2026, 3, 11, 9), 45);
    simple.location = u"Smile Clinic"_s;
    open(add(simple));
    // An event in a home calendar with a place.
    pin(u"simple"_s);

    // A weekly event with a link, two lines of notes and one alert.
    PlatformEvent repeating = editortest::weekly(work, u"Design review"_s, local(2026, 3, 12, 10));
    repeating.url = QUrl(u"https://meet.google.com/abc-defg-hij"_s);
    repeating.notes = u"Bring the printed mock-ups.\nAsk about the launch date."_s;
    repeating.alarms = {{-900, std::nullopt}};
    const QString repeatingID = add(repeating);
    open(repeatingID);
    pin(u"repeating"_s);

    // A calendar that takes no changes gives the read-only picture.
    const auto shared = ek.addCalendar(EntityType::Event, u"Team"_s, kBlue, {}, false);
    open(add(storetest::timedEvent(shared, u"All hands"_s, local(2026, 3, 13, 16))));
    pin(u"read-only"_s);

    open(repeatingID);
    // Changing a repeating event and saving raises the question for its picture.
    type(title(), u" (moved)"_s);
    footer().saveButton()->click();
    ASSERT_TRUE(model().prompt());
    pin(u"prompt"_s);

    // An id never added gives the missing picture.
    open(u"gone|1773133200"_s);
    pin(u"missing"_s);

    // A new event on a day.
    open(std::nullopt, local(2026, 3, 14));
    pin(u"new"_s);
}

TEST_F(EditorScreen, PicturesOfTheTimeRowsOnEachClock) {
    // One event within a day and one that runs overnight into the next.
    const QString oneDay = add(storetest::timedEvent(work, u"Quarterly planning"_s, local(2026, 3, 11, 10), 90));
    const QString twoDays = add(storetest::timedEvent(work, u"Night train to Vienna"_s, local(2026, 3, 12, 22), 600));
    open(oneDay);
    pin(u"one-day"_s);
    open(twoDays);
    pin(u"two-days"_s);
    // The British locale makes the same events show on a 24-hour clock; each is opened again so
    // the form is built under it.
    testsupport::ScopedLocale british("en_GB");
    open(oneDay);
    pin(u"one-day-24h"_s);
    open(twoDays);
    pin(u"two-days-24h"_s);
}

}  // namespace
