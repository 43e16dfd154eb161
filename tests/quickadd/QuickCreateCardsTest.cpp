// The cards of the quick-add screen and their pop-overs, on a real X server:
// pop-ups there take the clicks outside them and Escape themselves.

#include "EventLoop.h"
#include "Rendering.h"
#include "ScreenEnvironment.h"
#include "StoreTestSupport.h"
#include "design/widgets/AnchoredPopover.h"
#include "design/widgets/DurationList.h"
#include "design/widgets/FieldCard.h"
#include "design/widgets/MonthPicker.h"
#include "design/widgets/ODButton.h"
#include "design/widgets/ODSwitch.h"
#include "design/widgets/PopupMenu.h"
#include "design/widgets/QuickChoiceRow.h"
#include "design/widgets/TimeCard.h"
#include "design/widgets/TimeField.h"
#include "quickadd/QuickCreateModel.h"
#include "quickadd/QuickCreateView.h"
#include "quickadd/QuickInputField.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using platform::EntityType;
using quickadd::QuickCreateView;
using storetest::local;
using Card = quickadd::QuickCreateModel::Card;

namespace {

// Tuesday 10 March 2026, 14:20; the screen in a window of the popover's width.
class QuickCreateCards : public ::testing::Test, protected testsupport::ScreenEnvironment {
protected:
    // The base clock fixes now at 14:20 on 10 March. Two event calendars are added through ek with
    // Work as the default for new events, and the store is reloaded after they are added, so the
    // view built in SetUp starts from both.
    QuickCreateCards() : ScreenEnvironment(local(2026, 3, 10, 14, 20)) {
        work = ek.addCalendar(EntityType::Event, u"Work"_s, core::Color::rgb(45, 127, 249));
        home = ek.addCalendar(EntityType::Event, u"Home"_s, core::Color::rgb(40, 160, 80));
        ek.setDefaultCalendarForNewEvents(work.calendarIdentifier);
        store.reload();
        appState.setRoute(app::PopoverRoute::quickCreate());
    }

    // Pop-ups grab clicks and keys only on a real X server, so the test stops without one. The
    // window is 364 wide, the width the pictures are drawn at, and the test waits until it is
    // active so key clicks reach the field.
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "needs an X server";
        m_window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        m_view = new QuickCreateView(environment, m_window.get());
        layout->addWidget(m_view, 0, Qt::AlignTop);
        m_window->resize(364, 700);
        m_window->move(200, 40);
        m_window->show();
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }

    QuickCreateView& view() { return *m_view; }
    quickadd::QuickCreateModel& model() { return m_view->model(); }

    // Types into the quick-add field key by key, then runs pending events so that updates queued
    // by the typing land before the test checks anything.
    void type(const QString& text) {
        QTest::keyClicks(view().field(), text);
        QCoreApplication::processEvents();
    }
    // A tap as the user makes it: on the window, through the window system, so
    // that an open pop-over sees it first (a click sent to the widget itself
    // would pass the pop-over by).
    void tap(QWidget* widget) {
        QWidget* window = widget->window();
        // The click goes to the window handle, so the widget's centre is mapped into window
        // coordinates.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, widget->rect().center()));
        QCoreApplication::processEvents();
    }
    bool popoverShown() {
        // Runs pending events first, because an open or a close may still be queued. A pop-over
        // that exists but is hidden counts as not shown.
        QCoreApplication::processEvents();
        return view().openPopover() != nullptr && view().openPopover()->isVisible();
    }
    design::AnchoredPopover& popover() { return *view().openPopover(); }
    template <class Piece>
    Piece* inPopover() {
        // popover() dereferences the open pop-over, so callers assert popoverShown first. The
        // content may itself be the wanted widget or hold it as a descendant, and the result is
        // null when neither holds.
        QWidget* content = popover().content();
        if (auto* itself = qobject_cast<Piece*>(content))
            return itself;
        return content->findChild<Piece*>();
    }
    QImage shotWithPopover(const QString& name) {
        // Renders the view at 364 wide together with the open pop-over, in the dark or light look
        // chosen by m_dark.
        return testsupport::renderWithPopup(view(), 364, popover(), m_dark, name);
    }

    platform::PlatformCalendar work;
    platform::PlatformCalendar home;
    // Read by shotWithPopover; only the picture test sets it.
    bool m_dark = false;

private:
    std::unique_ptr<QWidget> m_window;
    // Parented to m_window's widget, which deletes it along with itself; hence a plain pointer.
    QuickCreateView* m_view = nullptr;
};

TEST_F(QuickCreateCards, ASecondTapOnTheOpenCardOnlyClosesItAndATapOnAnotherMovesThePopOverThere) {
    // The line fills the date, time and duration, so every card has a value before it is tapped.
    type(u"Standup tomorrow 9:30 for 15m"_s);
    tap(view().card(Card::date));
    ASSERT_TRUE(popoverShown());
    EXPECT_EQ(model().openCard(), Card::date);
    EXPECT_TRUE(view().card(Card::date)->isFocused());

    // The pop-up takes the click that closes it, and nothing replays it onto
    // the card under it: that click only closes.
    tap(view().card(Card::date));
    EXPECT_FALSE(popoverShown());
    EXPECT_EQ(model().openCard(), std::nullopt);
    EXPECT_FALSE(view().card(Card::date)->isFocused());

    // Reopen the date, then tap the time card while the pop-over is still open: the single
    // pop-over moves there, and the date card loses its focus.
    tap(view().card(Card::date));
    ASSERT_TRUE(popoverShown());
    tap(view().card(Card::time));
    EXPECT_EQ(model().openCard(), Card::time);
    ASSERT_TRUE(popoverShown());
    EXPECT_NE(inPopover<design::TimeCard>(), nullptr);
    EXPECT_FALSE(view().card(Card::date)->isFocused());
}

TEST_F(QuickCreateCards, EscapeOrAClickElsewhereClosesOnlyThePopOverAndTheNextEscapeIsThePopovers) {
    type(u"Standup tomorrow 9:30 for 15m"_s);
    tap(view().card(Card::time));
    ASSERT_TRUE(popoverShown());
    // The field lies outside the pop-up, so tapping it closes the pop-up and leaves nothing open
    // to take the next Escape.
    tap(view().field());
    EXPECT_FALSE(popoverShown());
    EXPECT_EQ(model().openCard(), std::nullopt);
    EXPECT_FALSE(appState.offerEscape()) << "one Escape leaves the screen, not two";

    tap(view().card(Card::duration));
    ASSERT_TRUE(popoverShown());
    // Escape goes to the pop-over's own window, since the pop-up holds the keyboard while it is
    // open.
    QTest::keyClick(popover().windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(popoverShown());
    EXPECT_EQ(model().openCard(), std::nullopt);
    EXPECT_FALSE(appState.offerEscape());
}

TEST_F(QuickCreateCards, ADayFromTheMonthKeepsTheTimeAndThePopOverStays) {
    type(u"Standup tomorrow 9:30 for 15m"_s);
    tap(view().card(Card::date));
    ASSERT_TRUE(popoverShown());
    design::MonthPicker* picker = inPopover<design::MonthPicker>();
    ASSERT_NE(picker, nullptr);
    // "tomorrow 9:30" is 11 March, and the picker shows that day with its time.
    EXPECT_EQ(picker->date(), local(2026, 3, 11, 9, 30));
    const auto& days = picker->days();
    // The grid's day list is searched for the 20th, and its distance from the first grid day is
    // the index that dayRect takes.
    const auto twentieth = std::find(days.begin(), days.end(), local(2026, 3, 20));
    ASSERT_NE(twentieth, days.end());
    QWidget* window = picker->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      picker->mapTo(window, picker->dayRect(int(twentieth - days.begin())).center()));
    // Only the day changes: 9:30 and the 15-minute length are kept.
    EXPECT_EQ(model().draft().start, local(2026, 3, 20, 9, 30));
    EXPECT_EQ(model().draft().end, local(2026, 3, 20, 9, 45));
    EXPECT_TRUE(popoverShown());
    EXPECT_TRUE(view().card(Card::date)->isActive());
    EXPECT_EQ(view().card(Card::date)->value(), u"Fri, Mar 20"_s);
}

TEST_F(QuickCreateCards, AQuickHourMovesTheStartKeepingTheLengthAndCloses) {
    type(u"Standup tomorrow 9:30 for 15m"_s);
    tap(view().card(Card::time));
    ASSERT_TRUE(popoverShown());
    design::TimeCard* time = inPopover<design::TimeCard>();
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->quickTimes()->titles(), (QStringList{u"9:00\u202fAM"_s, u"12:00\u202fPM"_s, u"1:00\u202fPM"_s,
                                                         u"3:00\u202fPM"_s, u"6:00\u202fPM"_s}));
    // Index 3 of the titles is 3:00 PM. It moves the start to 15:00 on the draft's day, keeps the
    // 15 minutes, and closes the pop-over.
    tap(time->quickTimes()->buttons()[3]);
    EXPECT_EQ(model().draft().start, local(2026, 3, 11, 15));
    EXPECT_EQ(model().draft().end, local(2026, 3, 11, 15, 15));
    EXPECT_FALSE(popoverShown());
    EXPECT_EQ(view().card(Card::time)->value(), u"3:00\u202fPM"_s);
}

TEST_F(QuickCreateCards, SwitchingAllDayOffStartsAtNineAndALengthMakesAnAllDayLineTimed) {
    type(u"Trip 12 nov all day"_s);
    // A date with "all day" shows on the cards as All day lasting 1 day.
    EXPECT_EQ(view().card(Card::time)->value(), u"All day"_s);
    EXPECT_EQ(view().card(Card::duration)->value(), u"1 day"_s);
    tap(view().card(Card::time));
    ASSERT_TRUE(popoverShown());
    design::TimeCard* time = inPopover<design::TimeCard>();
    EXPECT_TRUE(time->allDaySwitch()->isOn());
    EXPECT_FALSE(time->field()->isVisible()) << "all day: the switch alone";
    // Switching all day off puts the start at 9:00 on the same date, and the pop-over stays open
    // with the time field now visible.
    tap(time->allDaySwitch());
    EXPECT_FALSE(model().draft().isAllDay);
    EXPECT_EQ(model().draft().start, local(2026, 11, 12, 9));
    EXPECT_TRUE(popoverShown());
    EXPECT_TRUE(time->field()->isVisible());

    tap(time->allDaySwitch());
    EXPECT_TRUE(model().draft().isAllDay);
    tap(view().card(Card::duration));
    ASSERT_TRUE(popoverShown());
    design::DurationList* list = inPopover<design::DurationList>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->selected(), std::nullopt) << "an all-day event has no length of the list";
    // Row 120 gives 9:00 to 11:00, so here it is a length in minutes; picking it makes the all-day
    // event timed and closes the list.
    tap(list->row(120));
    EXPECT_FALSE(model().draft().isAllDay);
    EXPECT_EQ(model().draft().start, local(2026, 11, 12, 9));
    EXPECT_EQ(model().draft().end, local(2026, 11, 12, 11));
    EXPECT_FALSE(popoverShown());
}

TEST_F(QuickCreateCards, TwoDigitsTypedIntoTheTimeFieldMakeOneHourAndOneMinute) {
    type(u"Lunch with Sam tomorrow 12:30"_s);
    tap(view().card(Card::time));
    ASSERT_TRUE(popoverShown());
    design::TimeField* field = inPopover<design::TimeField>();
    ASSERT_NE(field, nullptr);
    // After the tap, two Left keys move the selection back to the hour part.
    tap(field);
    for (int part = 0; part < 2; ++part)
        QTest::keyClick(field, Qt::Key_Left);
    ASSERT_EQ(field->selectedPart(), design::TimeField::Part::hour);
    // "11" replaces the 12 of 12:30 but keeps PM, giving 23:30, and two digits move the selection
    // on to the minutes.
    QTest::keyClicks(field, u"11"_s);
    EXPECT_EQ(model().draft().start, local(2026, 3, 11, 23, 30)) << "the afternoon mark stays, as the field shows it";
    EXPECT_EQ(field->selectedPart(), design::TimeField::Part::minute) << "two digits fill the hour";
    QTest::keyClicks(field, u"45"_s);
    EXPECT_EQ(model().draft().start, local(2026, 3, 11, 23, 45));
    EXPECT_TRUE(popoverShown());
}

// Typing the hour and the minutes lands on the AM/PM mark, and Escape and
// Return come with a character of their own: only letters choose the mark.
TEST_F(QuickCreateCards, EscapeAndReturnCloseTheTimePopOverWhereTypingTheTimeLeftTheField) {
    type(u"Lunch with Sam tomorrow 12:30"_s);
    // Opens the time card, moves the selection to the hour, and types the digits through the
    // pop-over's window; four digits fill the hour and minute and leave the selection on the AM/PM
    // part.
    const auto typeTime = [this](const QString& keys) {
        tap(view().card(Card::time));
        ASSERT_TRUE(popoverShown());
        design::TimeField* field = inPopover<design::TimeField>();
        ASSERT_NE(field, nullptr);
        tap(field);
        while (field->selectedPart() != design::TimeField::Part::hour)
            QTest::keyClick(popover().windowHandle(), Qt::Key_Left);
        for (const QChar key : keys)
            QTest::keyClick(popover().windowHandle(), key.toLatin1());
        ASSERT_EQ(field->selectedPart(), design::TimeField::Part::meridiem);
    };

    typeTime(u"1145"_s);
    EXPECT_EQ(model().draft().start, local(2026, 3, 11, 23, 45));
    QTest::keyClick(popover().windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(popoverShown()) << "Escape closes the pop-over";
    EXPECT_EQ(model().openCard(), std::nullopt);
    EXPECT_EQ(model().draft().start, local(2026, 3, 11, 23, 45)) << "the time typed stays";
    EXPECT_FALSE(appState.offerEscape()) << "and goes no further";

    typeTime(u"1015"_s);
    // At the AM/PM part, "a" turns 22:15 into 10:15.
    QTest::keyClick(popover().windowHandle(), 'a');
    EXPECT_EQ(model().draft().start, local(2026, 3, 11, 10, 15)) << "a letter still picks the mark";
    QTest::keyClick(popover().windowHandle(), Qt::Key_Return);
    EXPECT_FALSE(popoverShown()) << "Return closes the pop-over on the time typed";
    EXPECT_EQ(model().openCard(), std::nullopt);
    EXPECT_EQ(model().draft().start, local(2026, 3, 11, 10, 15));
}

TEST_F(QuickCreateCards, TheTimePopOverFitsWithinThePopoversWidth) {
    type(u"Lunch with Sam tomorrow 12:30"_s);
    tap(view().card(Card::time));
    ASSERT_TRUE(popoverShown());
    // The pop-over must lie within the window frame horizontally, and each of the five quick-time
    // buttons must be visible, at least as wide as its size hint, and inside the pop-over.
    const QRect window = view().window()->frameGeometry();
    EXPECT_GE(popover().x(), window.left()) << "over the popover, not beside it";
    EXPECT_LE(popover().geometry().right(), window.right());
    design::QuickChoiceRow* quick = inPopover<design::TimeCard>()->quickTimes();
    ASSERT_EQ(quick->buttons().size(), 5u);
    for (const design::ODButton* button : quick->buttons()) {
        EXPECT_TRUE(button->isVisible());
        EXPECT_GE(button->width(), button->sizeHint().width()) << "no time is cut";
        EXPECT_LE(button->mapTo(&popover(), QPoint(button->width(), 0)).x(), popover().width());
    }
}

TEST_F(QuickCreateCards, TheTimePopOverShrinksToItsSwitchWhenAllDayGoesOn) {
    type(u"Lunch with Sam tomorrow 12:30"_s);
    tap(view().card(Card::time));
    ASSERT_TRUE(popoverShown());
    // The timed size is kept so the all-day size can be compared with it.
    const QSize timed = popover().size();
    tap(inPopover<design::TimeCard>()->allDaySwitch());
    ASSERT_TRUE(model().draft().isAllDay);
    ASSERT_TRUE(popoverShown());
    EXPECT_EQ(popover().size(), popover().sizeHint());
    EXPECT_LT(popover().width(), timed.width());
    EXPECT_LT(popover().height(), timed.height());
    const QRect screen = view().screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(popover().frameGeometry())) << "the frame stays on the screen";
    const QWidget* card = view().card(Card::time);
    const int cardMiddle = card->mapToGlobal(card->rect().center()).x();
    // The arrow's x comes from arrowX, measured from the pop-over's left edge, and must fall
    // within 2 px of the card's centre.
    EXPECT_LE(std::abs(popover().x() + design::AnchoredPopover::arrowX(QRect(card->mapToGlobal(QPoint()), card->size()),
                                                                      popover().geometry()) -
                       cardMiddle),
              2)
        << "its arrow still points at the card";
}

TEST_F(QuickCreateCards, TheDateCardsMonthStartsTheWeekOnTheGridsDay) {
    type(u"Lunch tomorrow"_s);
    tap(view().card(Card::date));
    ASSERT_TRUE(popoverShown());
    const design::MonthPicker* month = inPopover<design::MonthPicker>();
    ASSERT_NE(month, nullptr);
    // The first day shown falls on weekday 2, which the message names as Monday.
    EXPECT_EQ(month->calendar().component(core::CalendarUnit::Weekday, month->days().front()), 2)
        << "Monday, as the month grid";
}

TEST_F(QuickCreateCards, TheCalendarChosenInTheMenuStaysWhenTheLineChanges) {
    type(u"Lunch tomorrow"_s);
    EXPECT_EQ(view().calendarCard()->value(), u"Work"_s);
    EXPECT_FALSE(view().calendarCard()->isActive());
    // The menu lists Home, then Work, with Work checked as the default; running Home's action
    // gives the card Home's name and colour and marks it active.
    std::vector<design::PopupMenuItem> items = view().calendarMenuItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].title, u"Home"_s);
    EXPECT_FALSE(items[0].checked);
    EXPECT_TRUE(items[1].checked);
    items[0].action();
    EXPECT_EQ(view().calendarCard()->value(), u"Home"_s);
    EXPECT_EQ(view().calendarCard()->valueDot(), home.color);
    EXPECT_TRUE(view().calendarCard()->isActive());

    // "/work" typed after the menu choice does not override it, and the calendar card never takes
    // focus because it opens no pop-over.
    type(u" at noon /work"_s);
    EXPECT_EQ(view().calendarCard()->value(), u"Home"_s) << "the menu's choice beats the line";
    EXPECT_TRUE(view().calendarMenuItems()[0].checked);
    EXPECT_FALSE(view().calendarCard()->isFocused()) << "the calendar card has no pop-over";
}

// --- Pictures -------------------------------------------------------------------------------------

TEST_F(QuickCreateCards, EachOpenCardLooksAsDrawn) {
    // The pictures are compared with references, so every font they use must be installed.
    ASSERT_EQ(testsupport::missingFontFamilies(), QStringList());
    type(u"Standup tomorrow 9:30 for 15m"_s);
    // The field is drawn without focus in every picture.
    view().field()->clearFocus();
    for (const bool dark : {false, true}) {
        m_dark = dark;
        for (const auto& [which, name] : {std::pair(Card::date, u"date"_s), std::pair(Card::time, u"time"_s),
                                          std::pair(Card::duration, u"duration"_s)}) {
            // setOpenCard opens each card's pop-over directly without taps, and each picture's
            // reference name ends in -dark or -light.
            model().setOpenCard(which);
            ASSERT_TRUE(popoverShown());
            const QString picture = u"quick-create-card-"_s + name;
            EXPECT_TRUE(
                testsupport::matchesReference(shotWithPopover(picture), picture + (dark ? u"-dark"_s : u"-light"_s)));
            // Closes the pop-over before the next card opens.
            model().setOpenCard(std::nullopt);
        }
    }
}

}  // namespace
