// The editor's time rows and its people, offscreen: which rows show for which
// span, what their buttons say on which clock, the zone's chip, and the list of
// the people invited.

#include "EditorScreen.h"
#include "TestEnvironment.h"
#include "design/widgets/AnchoredPopover.h"
#include "design/widgets/Avatar.h"
#include "design/widgets/CappedHeightView.h"
#include "design/widgets/FieldChoiceButton.h"
#include "design/widgets/MonthPicker.h"
#include "design/widgets/ODButton.h"
#include "design/widgets/ODSwitch.h"
#include "design/widgets/Painting.h"
#include "design/widgets/QuickChoiceRow.h"
#include "design/widgets/TextLine.h"
#include "design/widgets/TimeField.h"
#include "editor/AttendeeListView.h"
#include "editor/TimePopovers.h"
#include "editor/TimeRows.h"

#include <QScrollBar>

using namespace Qt::Literals::StringLiterals;
using editor::AttendeeListView;
using editor::TimeRows;
using editortest::EditorScreen;
using editortest::local;
using model::ODAttendee;
using model::ParticipantStatus;
using platform::PlatformEvent;

namespace {

// Fixture for the time rows. Each test reaches the editor, its model and its form through
// EditorScreen's members, and this class adds one shortcut to the rows.
class EditorTimeRows : public EditorScreen {
protected:
    // Dereferences the form's rows without a check, so it is called only after open() has shown an
    // event.
    TimeRows& rows() { return *form().timeRows(); }
};

TEST_F(EditorTimeRows, AOneDayEventHasOneRowAndALengthPastMidnightMakesTwo) {
    // 23:00 plus 45 minutes ends at 23:45 on the same day, so one row holds both times.
    open(add(storetest::timedEvent(work, u"Late show"_s, local(2026, 3, 11, 23), 45)));
    ASSERT_FALSE(rows().showsTwoRows());
    EXPECT_EQ(rows().sameDayButton()->value(), u"Wed, Mar 11 · 11:00\u202FPM → 11:45\u202FPM"_s);
    // The same text as value(), split at the middle dot into the day and the span.
    EXPECT_EQ(rows().sameDayButton()->lines(), (QStringList{u"Wed, Mar 11"_s, u"11:00\u202FPM → 11:45\u202FPM"_s}))
        << "the day above the times";
    EXPECT_EQ(rows().sameDayButton()->length(), u"45m"_s);
    EXPECT_FALSE(rows().allDaySwitch()->isOn());

    // Setting the model's showTime flag, with no click, is enough for the button to draw itself as
    // focused.
    model().setShowTime(true);
    EXPECT_TRUE(rows().sameDayButton()->showsFocused()) << "the box shows its pop-over is open";
    model().setShowTime(false);
    // 23:00 plus 90 minutes is 00:30 on Mar 12, so the end's day differs from the start's.
    model().setLengthInMinutes(90);
    ASSERT_TRUE(rows().showsTwoRows()) << "23:00 plus 90 minutes ends the next day";
    EXPECT_EQ(rows().startButton()->value(), u"Wed, Mar 11 · 11:00\u202FPM"_s);
    EXPECT_EQ(rows().endButton()->value(), u"Thu, Mar 12 · 12:30\u202FAM"_s);
    EXPECT_EQ(rows().startButton()->label(), u"Starts"_s);
    EXPECT_EQ(rows().endButton()->label(), u"Ends"_s);

    // The end pulled back into the day under the open Starts pop-over: one row
    // again once it closes, not under it.
    model().setShowStart(true);
    // 23:00 plus 30 minutes is 23:30 on the 11th, one day again. The rows still keep two while the
    // Starts pop-over is open, so the button it hangs from stays in place.
    model().setLengthInMinutes(30);
    EXPECT_TRUE(rows().showsTwoRows());
    EXPECT_EQ(rows().endButton()->value(), u"Wed, Mar 11 · 11:30\u202FPM"_s);
    ASSERT_NE(rows().openPopover(), nullptr);
    // Closing the pop-over is what lets the rows fold back to one.
    model().setShowStart(false);
    EXPECT_FALSE(rows().showsTwoRows());
    EXPECT_EQ(rows().sameDayButton()->length(), u"30m"_s);
}

TEST_F(EditorTimeRows, TheTimeRowsShowTheirTimesWholeAtThePopoversWidth) {
    // Opens a one-day event and a two-day event and checks that each time button shows its value
    // whole; it runs once per clock.
    const auto expectWhole = [this](const char* hours) {
        open(add(storetest::timedEvent(work, u"Standup"_s, local(2026, 3, 11, 10), 60)));
        ASSERT_FALSE(rows().showsTwoRows());
        EXPECT_TRUE(rows().sameDayButton()->showsWholeValue())
            << hours << ": " << rows().sameDayButton()->value().toStdString();
        // The all-day switch keeps the mini track size and stays visible within the view on both
        // clocks.
        EXPECT_EQ(rows().allDaySwitch()->size(), design::ODSwitch::kMiniTrackSize);
        EXPECT_TRUE(rows().allDaySwitch()->isVisibleTo(&view()));

        // 22:00 plus ten hours ends at 08:00 on Mar 13, which gives the two-row form.
        open(add(storetest::timedEvent(work, u"Night train"_s, local(2026, 3, 12, 22), 10 * 60)));
        ASSERT_TRUE(rows().showsTwoRows());
        for (const editor::TimeButton* button : {rows().startButton(), rows().endButton()})
            EXPECT_TRUE(button->showsWholeValue()) << hours << ": " << button->value().toStdString();
    };
    expectWhole("12-hour");
    // From here to the end of the test the locale is British, whose times use the 24-hour clock.
    testsupport::ScopedLocale british("en_GB");
    expectWhole("24-hour");
}

// Short times and long ones: the switch stays beside the first button, the rows
// as high, every text at one size, and each whole.
TEST_F(EditorTimeRows, TheRowsKeepOneLayoutWhateverTheTimes) {
    // What must stay equal across events: the rows' height, where the switch's container sits
    // within the rows, and the value's font size. The defaulted == compares all three.
    struct Layout {
        int height;
        QPoint toggle;
        qreal size;
        bool operator==(const Layout&) const = default;
    };
    // Opens one event, checks that each button shows its whole value and that the switch sits
    // centred, then returns the measured layout.
    const auto layoutOf = [this](core::Date start, double minutes) {
        open(add(storetest::timedEvent(work, u"Planning"_s, start, minutes)));
        // Lets pending events run, so the geometry read below comes after layout.
        QCoreApplication::processEvents();
        // In the two-row form the first button is Starts, else the one same-day button.
        const editor::TimeButton* first = rows().showsTwoRows() ? rows().startButton() : rows().sameDayButton();
        EXPECT_TRUE(first->showsWholeValue()) << first->value().toStdString();
        if (rows().showsTwoRows()) {
            EXPECT_TRUE(rows().endButton()->showsWholeValue()) << rows().endButton()->value().toStdString();
            EXPECT_EQ(rows().endButton()->valueFontSize(), first->valueFontSize()) << "the two rows alike";
        }
        // Centring is done by integer halves. With a 40-pixel button and a 24-pixel container, the
        // container's top is 8 pixels below the button's.
        EXPECT_EQ(rows().allDaySwitch()->parentWidget()->mapTo(&rows(), QPoint()).y(),
                  first->mapTo(&rows(), QPoint()).y() + (first->height() - rows().allDaySwitch()->parentWidget()->height()) / 2)
            << "the switch beside the first button, in its middle";
        return Layout{rows().height(), rows().allDaySwitch()->parentWidget()->mapTo(&rows(), QPoint()), first->valueFontSize()};
    };
    const auto expectAlike = [&](const char* hours) {
        // The reference for one day: 14:00 to 14:45 on Mar 12.
        const Layout oneDay = layoutOf(local(2026, 3, 12, 14), 45);
        // Every case still ends on Mar 12. For example, 22:15 plus 104 minutes is 23:59, and 9:05
        // plus 835 minutes is 23:00.
        for (const auto& [hour, minute, length] : {std::tuple{16, 0, 90}, {10, 0, 90}, {1, 0, 60}, {0, 0, 60},
                                                    {12, 0, 45}, {22, 15, 104}, {9, 5, 835}})
            EXPECT_EQ(layoutOf(local(2026, 3, 12, hour, minute), length), oneDay) << hours << " " << hour;
        // The reference for two days: 22:00 on Mar 12 to 08:00 on Mar 13.
        const Layout twoDays = layoutOf(local(2026, 3, 12, 22), 10 * 60);
        // Each case starts at :45 and lasts 30 hours, so each spans two days or more. For example,
        // 23:45 on Mar 12 ends at 05:45 on Mar 14.
        for (const auto& [day, hour] : {std::pair{12, 23}, {9, 10}, {11, 12}, {4, 1}})
            EXPECT_EQ(layoutOf(local(2026, 3, day, hour, 45), 30 * 60), twoDays) << hours << " " << hour;
    };
    expectAlike("12-hour");
    testsupport::ScopedLocale british("en_GB");
    expectAlike("24-hour");
}

// Stepping the start from 1:00 to 12:00 AM in the open pop-over: the times are
// wider, the editor no higher and the pop-over where it was.
TEST_F(EditorTimeRows, TheEditorKeepsItsHeightWhileAPopOverIsOpen) {
    // 1:00 to 2:00. One step down on the hour gives 12:00 AM, a wider text than 1:00 AM.
    open(add(storetest::timedEvent(work, u"Night shift"_s, local(2026, 3, 12, 1), 60)));
    rows().sameDayButton()->click();
    ASSERT_NE(rows().openPopover(), nullptr);
    QCoreApplication::processEvents();
    // The form's height and the rows' and pop-over's geometry, read once events have settled, are
    // the baseline after the key.
    const int height = form().sizeHint().height();
    const QRect rowsAt = rows().geometry();
    const QRect popoverAt = rows().openPopover()->geometry();
    auto* day = qobject_cast<editor::SameDayPopover*>(rows().openPopover()->content());
    design::TimeField* start = day->startField()->field();
    // A tab focus selects the hour part, which the assert confirms before the key is sent.
    start->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(start->selectedPart(), design::TimeField::Part::hour);
    // The key goes to the pop-over's window, where the window system would deliver it, rather than
    // straight to the field.
    QTest::keyClick(rows().openPopover()->windowHandle(), Qt::Key_Down);
    ASSERT_EQ(model().draft().start, local(2026, 3, 12, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(form().sizeHint().height(), height);
    EXPECT_EQ(rows().geometry(), rowsAt);
    ASSERT_NE(rows().openPopover(), nullptr);
    EXPECT_EQ(rows().openPopover()->geometry(), popoverAt);
}

TEST_F(EditorTimeRows, TheDaysPopOverMovesTheDayKeepingTheTimesAndALengthPastMidnightMakesTwoRowsOnClosing) {
    // 23:00 to 23:45 on Mar 11.
    open(add(storetest::timedEvent(work, u"Late show"_s, local(2026, 3, 11, 23), 45)));
    rows().sameDayButton()->click();
    ASSERT_TRUE(model().showTime());
    ASSERT_NE(rows().openPopover(), nullptr);
    auto* day = qobject_cast<editor::SameDayPopover*>(rows().openPopover()->content());
    ASSERT_NE(day, nullptr);
    // Picking Mar 13 moves both ends by two days and keeps 23:00 and the 45 minutes.
    day->monthPicker()->pick(local(2026, 3, 13));
    EXPECT_EQ(model().draft().start, local(2026, 3, 13, 23));
    EXPECT_EQ(model().draft().end, local(2026, 3, 13, 23, 45));
    // The same-day pop-over's quick lengths in order; index 4 is 1h 30m.
    EXPECT_EQ(day->quickLengths()->titles(), (QStringList{u"15m"_s, u"30m"_s, u"45m"_s, u"1h"_s, u"1h 30m"_s}));

    // An hour earlier in START takes the end along; a minute off END shortens it.
    design::TimeField* startTime = day->startField()->field();
    // Hour down turns 23:00 into 22:00, and the end follows to 22:45, keeping the 45 minutes.
    startTime->selectPart(design::TimeField::Part::hour);
    QTest::keyClick(startTime, Qt::Key_Down);
    EXPECT_EQ(model().draft().start, local(2026, 3, 13, 22));
    EXPECT_EQ(model().draft().end, local(2026, 3, 13, 22, 45));
    // The end field shows 10 because the 12-hour clock reads 22:45 as 10:45 PM.
    EXPECT_EQ(day->endField()->field()->partText(design::TimeField::Part::hour), u"10"_s)
        << "the pop-over follows the draft";
    // Back up to 23:00 before the end is tried.
    QTest::keyClick(startTime, Qt::Key_Up);
    design::TimeField* endTime = day->endField()->field();
    endTime->selectPart(design::TimeField::Part::minute);
    // Minute down on END turns 23:45 into 23:44 while the start stays, so the length becomes 44
    // minutes.
    QTest::keyClick(endTime, Qt::Key_Down);
    EXPECT_EQ(model().draft().start, local(2026, 3, 13, 23));
    EXPECT_EQ(model().draft().end, local(2026, 3, 13, 23, 44));
    EXPECT_EQ(rows().sameDayButton()->length(), u"44m"_s);

    // Index 4 is 1h 30m, so 23:00 plus 90 minutes ends at 00:30 on Mar 14.
    day->quickLengths()->buttons()[4]->click();
    EXPECT_EQ(model().draft().end, local(2026, 3, 14, 0, 30));
    EXPECT_FALSE(rows().showsTwoRows()) << "the pop-over stays where it hangs";
    // handleEscape closes the pop-over, and only then do the rows split into two.
    model().handleEscape();
    EXPECT_TRUE(rows().showsTwoRows()) << "23:00 plus 1h 30m ends the next day";
    EXPECT_EQ(rows().openPopover(), nullptr);

    // The end's pop-over picks no day before the start.
    rows().endButton()->click();
    ASSERT_NE(rows().openPopover(), nullptr);
    auto* end = qobject_cast<editor::EndpointPopover*>(rows().openPopover()->content());
    ASSERT_NE(end, nullptr);
    // Mar 12 lies before the start's day, so the end's month picker refuses it.
    EXPECT_FALSE(end->monthPicker()->isPickable(local(2026, 3, 12)));
    model().handleEscape();
    EXPECT_EQ(rows().openPopover(), nullptr);
}

TEST_F(EditorTimeRows, TwoDigitsTypedIntoATimeOfThePopOversMakeOneNumber) {
    // No length is given. The asserts below show an hour-long event: after the start moves to
    // 11:45, the end is 12:45.
    open(add(storetest::timedEvent(work, u"Review"_s, local(2026, 3, 12, 10))));
    rows().sameDayButton()->click();
    auto* day = qobject_cast<editor::SameDayPopover*>(rows().openPopover()->content());
    ASSERT_NE(day, nullptr);
    design::TimeField* start = day->startField()->field();
    start->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(start->selectedPart(), design::TimeField::Part::hour);
    // The keys 1 and 1 make the single hour 11, and the minutes keep their 00.
    QTest::keyClicks(start, u"11"_s);
    EXPECT_EQ(model().draft().start, local(2026, 3, 12, 11));
    // After two digits the selection has moved on to the minutes, so 45 lands there. The start
    // becomes 11:45, and the end moves to 12:45.
    QTest::keyClicks(start, u"45"_s);
    EXPECT_EQ(model().draft().start, local(2026, 3, 12, 11, 45));
    EXPECT_EQ(model().draft().end, local(2026, 3, 12, 12, 45)) << "the length kept";

    design::TimeField* end = day->endField()->field();
    end->setFocus(Qt::TabFocusReason);
    // A tab focus selects the hour, and Right moves to the minutes, where 50 makes 12:50.
    QTest::keyClick(end, Qt::Key_Right);
    QTest::keyClicks(end, u"50"_s);
    EXPECT_EQ(model().draft().end, local(2026, 3, 12, 12, 50));

    // The Starts button's pop-over of an event over two days types the same.
    open(add(storetest::timedEvent(work, u"Night train"_s, local(2026, 3, 12, 22), 10 * 60)));
    // 22:00 to 08:00 the next day, so the Starts button exists and opens an EndpointPopover.
    rows().startButton()->click();
    auto* starts = qobject_cast<editor::EndpointPopover*>(rows().openPopover()->content());
    ASSERT_NE(starts, nullptr);
    starts->timeField()->setFocus(Qt::TabFocusReason);
    // The keys 9, 3 and 0 give hour 9 and minutes 30. The PM of 22:00 is kept, so the start
    // becomes 21:30.
    QTest::keyClicks(starts->timeField(), u"930"_s);
    EXPECT_EQ(model().draft().start, local(2026, 3, 12, 21, 30));
}

// --- Typing into the pop-overs, key by key as the keyboard sends them ---------------------------

class EditorTimeTyping : public EditorTimeRows {
protected:
    // The rows' open pop-over, or null when none is open.
    design::AnchoredPopover* popover() { return rows().openPopover(); }
    // Pending events run first, so a pop-over that the last key closed or showed is seen as it now
    // stands. Both null and hidden count as not shown.
    bool popoverShown() {
        QCoreApplication::processEvents();
        return popover() != nullptr && popover()->isVisible();
    }
    // A click on the field's hour, then the keys, each sent to the pop-up's
    // window as the window system does: the pop-up hands them to its focus.
    void typeIntoHour(design::TimeField* field, const QString& keys) {
        // The window holding the field; the click and every key go to its handle.
        QWidget* window = field->window();
        // A click 10 pixels in from the field's left edge, at half its height, is expected to land
        // on the hour part, as the assert below requires.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          field->mapTo(window, QPoint(10, field->height() / 2)));
        ASSERT_EQ(field->selectedPart(), design::TimeField::Part::hour);
        for (const QChar key : keys) {
            // toLatin1 gives the character that QTest sends as a key; the callers pass only
            // digits.
            QTest::keyClick(window->windowHandle(), key.toLatin1());
            // After each digit the pop-over must still be shown and the focus must still be on the
            // field. A digit that closes the pop-over or moves the focus stops the test at that
            // digit.
            ASSERT_TRUE(popoverShown()) << "closed by the digit " << key.toLatin1();
            ASSERT_EQ(QApplication::focusWidget(), field) << "the digit " << key.toLatin1() << " moved the focus";
        }
    }
    // Asserts that a pop-over is open, sends one key to its window, then lets the resulting events
    // run.
    void press(Qt::Key key) {
        ASSERT_NE(popover(), nullptr);
        QTest::keyClick(popover()->windowHandle(), key);
        QCoreApplication::processEvents();
    }
    // qobject_cast yields null if the open pop-over holds other content. Both helpers dereference
    // popover(), so callers open one first.
    editor::SameDayPopover* dayPopover() { return qobject_cast<editor::SameDayPopover*>(popover()->content()); }
    editor::EndpointPopover* endpointPopover() {
        return qobject_cast<editor::EndpointPopover*>(popover()->content());
    }
};

// Fri 13 March 2026, 4:00 to 5:30 PM: 1 then 0 into END's hour is 10:30 PM that
// day, though 1:30 PM alone would have ended the next day.
TEST_F(EditorTimeTyping, AnEndHourTypedDigitByDigitStaysOnTheDayAndInItsField) {
    // 4:00 PM to 5:30 PM on Friday Mar 13.
    open(add(storetest::timedEvent(work, u"Quarterly planning"_s, local(2026, 3, 13, 16), 90)));
    rows().sameDayButton()->click();
    ASSERT_TRUE(popoverShown());
    // The digit 1 alone would give 1:30 PM, before the start. The 0 after it makes 10:30 PM, on
    // the same day.
    ASSERT_NO_FATAL_FAILURE(typeIntoHour(dayPopover()->endField()->field(), u"10"_s));
    EXPECT_EQ(model().draft().start, local(2026, 3, 13, 16));
    EXPECT_EQ(model().draft().end, local(2026, 3, 13, 22, 30));
    press(Qt::Key_Escape);
    EXPECT_FALSE(popoverShown());
    // Escape leaves the editor open.
    EXPECT_FALSE(leftEditor()) << "Escape closes only the pop-over";
    ASSERT_FALSE(rows().showsTwoRows());
    EXPECT_EQ(rows().sameDayButton()->value(), u"Fri, Mar 13 · 4:00\u202FPM → 10:30\u202FPM"_s);

    // In 24-hour time: 1 then 9 after 16:19 is 19:04, not 01:04 the next day.
    testsupport::ScopedLocale british("en_GB");
    // 16:19 plus 45 minutes ends at 17:04. The typed hour keeps those 04 minutes, so the end
    // becomes 19:04.
    open(add(storetest::timedEvent(work, u"Standup"_s, local(2026, 3, 13, 16, 19), 45)));
    rows().sameDayButton()->click();
    ASSERT_NO_FATAL_FAILURE(typeIntoHour(dayPopover()->endField()->field(), u"19"_s));
    EXPECT_EQ(model().draft().end, local(2026, 3, 13, 19, 4));
    press(Qt::Key_Escape);
    EXPECT_FALSE(rows().showsTwoRows());
}

// An end typed before the start is the next day's, and the rows change form
// only once the pop-over closes.
TEST_F(EditorTimeTyping, AnEndTypedBeforeTheStartEndsTheNextDayOnceThePopOverCloses) {
    // 4:00 PM to 5:30 PM. The end's minutes stay at 30 through every digit.
    open(add(storetest::timedEvent(work, u"Quarterly planning"_s, local(2026, 3, 13, 16), 90)));
    rows().sameDayButton()->click();
    design::TimeField* end = dayPopover()->endField()->field();
    // The digit 3 alone is 3:30 PM, before 4:00 PM, so the end jumps to 15:30 on Mar 14.
    ASSERT_NO_FATAL_FAILURE(typeIntoHour(end, u"3"_s));
    EXPECT_EQ(model().draft().end, local(2026, 3, 14, 15, 30));
    EXPECT_FALSE(rows().showsTwoRows()) << "no new form under the open pop-over";
    // Each typeIntoHour clicks the hour again, so 5 replaces the 3. 5:30 PM is after the start,
    // and the end comes back to the 13th.
    ASSERT_NO_FATAL_FAILURE(typeIntoHour(end, u"5"_s));
    EXPECT_EQ(model().draft().end, local(2026, 3, 13, 17, 30)) << "the day follows the time as typed";
    // The digit 2 gives 2:30 PM, before the start again, so the end is on the 14th when Escape
    // closes the pop-over.
    ASSERT_NO_FATAL_FAILURE(typeIntoHour(end, u"2"_s));
    press(Qt::Key_Escape);
    EXPECT_FALSE(popoverShown());
    ASSERT_TRUE(rows().showsTwoRows());
    EXPECT_EQ(rows().endButton()->value(), u"Sat, Mar 14 · 2:30\u202FPM"_s);

    // Two days in 24-hour time: the end moved back to the start's day in the
    // month, then typed: 1 alone is before the start, 18 is not.
    testsupport::ScopedLocale british("en_GB");
    // 16:00 on Mar 12 plus 25 hours ends at 17:00 on Mar 13.
    open(add(storetest::timedEvent(work, u"Offsite"_s, local(2026, 3, 12, 16), 25 * 60)));
    rows().endButton()->click();
    // Picking Mar 12 keeps 17:00 and puts the end on the start's day.
    endpointPopover()->monthPicker()->pick(local(2026, 3, 12));
    ASSERT_TRUE(popoverShown());
    EXPECT_EQ(model().draft().end, local(2026, 3, 12, 17));
    // 18 gives 18:00 on Mar 12, after 16:00, so the day is kept.
    ASSERT_NO_FATAL_FAILURE(typeIntoHour(endpointPopover()->timeField(), u"18"_s));
    EXPECT_EQ(model().draft().end, local(2026, 3, 12, 18));
    // Return closes the pop-over without leaving the editor, and the rows fold to one.
    press(Qt::Key_Return);
    EXPECT_FALSE(popoverShown()) << "Return closes the pop-over on the time typed";
    EXPECT_FALSE(leftEditor());
    EXPECT_FALSE(rows().showsTwoRows());
}

// The Starts pop-over of 11:45 PM: 1 alone would make the event one day's.
TEST_F(EditorTimeTyping, AStartHourTypedIntoTheStartsPopOverOfTwoDaysReachesItsField) {
    // 11:45 PM plus an hour ends at 00:45 on the 14th, so there are two rows.
    open(add(storetest::timedEvent(work, u"Late call"_s, local(2026, 3, 13, 23, 45), 60)));
    ASSERT_TRUE(rows().showsTwoRows());
    // Return on the focused Starts button opens its pop-over from the keyboard.
    rows().startButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(rows().startButton(), Qt::Key_Return);
    ASSERT_TRUE(popoverShown());
    // Hour 10 with PM kept gives 10:45 PM. The end keeps the hour's length and moves to 23:45 on
    // the same day.
    ASSERT_NO_FATAL_FAILURE(typeIntoHour(endpointPopover()->timeField(), u"10"_s));
    EXPECT_EQ(model().draft().start, local(2026, 3, 13, 22, 45));
    EXPECT_EQ(model().draft().end, local(2026, 3, 13, 23, 45));
    EXPECT_TRUE(rows().showsTwoRows()) << "the form stays while the pop-over is open";
    press(Qt::Key_Escape);
    EXPECT_FALSE(popoverShown());
    // With both start and end on Mar 13, closing the pop-over leaves one row.
    EXPECT_FALSE(rows().showsTwoRows());
    EXPECT_EQ(rows().sameDayButton()->value(), u"Fri, Mar 13 · 10:45\u202FPM → 11:45\u202FPM"_s);
    // The Starts button has folded away, yet the focus lands on the same-day button that replaces
    // it.
    EXPECT_TRUE(rows().sameDayButton()->hasFocus()) << "the focus stays on the rows";
}

// Typing the hour and the minutes selects the AM/PM mark, where Escape and
// Return must still close the pop-over; letters choose the mark.
TEST_F(EditorTimeTyping, EscapeAndReturnCloseAPopOverWhoseFieldHasItsMarkSelected) {
    // 10:00 to 11:00 AM.
    open(add(storetest::timedEvent(work, u"Review"_s, local(2026, 3, 13, 10), 60)));
    rows().sameDayButton()->click();
    design::TimeField* start = dayPopover()->startField()->field();
    // The keys 0, 9, 3 and 0 give hour 09 and minutes 30, then the selection moves to the mark.
    ASSERT_NO_FATAL_FAILURE(typeIntoHour(start, u"0930"_s));
    ASSERT_EQ(start->selectedPart(), design::TimeField::Part::meridiem);
    // 'p' on the selected mark turns 9:30 AM into 9:30 PM, which is 21:30.
    QTest::keyClick(popover()->windowHandle(), 'p');
    EXPECT_EQ(model().draft().start, local(2026, 3, 13, 21, 30));
    // Escape on a selected mark still closes the pop-over and clears showTime, without leaving the
    // editor.
    press(Qt::Key_Escape);
    EXPECT_FALSE(popoverShown());
    EXPECT_FALSE(model().showTime());
    EXPECT_FALSE(leftEditor());

    rows().sameDayButton()->click();
    start = dayPopover()->startField()->field();
    // 08:15 is typed, and the mark is still PM from before, so the start becomes 20:15.
    ASSERT_NO_FATAL_FAILURE(typeIntoHour(start, u"0815"_s));
    ASSERT_EQ(start->selectedPart(), design::TimeField::Part::meridiem);
    // Return closes the pop-over in the same way, with the mark selected.
    press(Qt::Key_Return);
    EXPECT_FALSE(popoverShown());
    EXPECT_FALSE(model().showTime());
    EXPECT_EQ(model().draft().start, local(2026, 3, 13, 20, 15));
    EXPECT_FALSE(leftEditor()) << "nor does it save";
}

TEST_F(EditorTimeRows, EveryMonthOfTheEditorStartsTheWeekOnTheGridsDay) {
    // Reads the weekday of the first day shown by the open pop-over's month picker, using the
    // picker's own calendar.
    const auto firstWeekday = [this] {
        const design::MonthPicker* month = rows().openPopover()->content()->findChild<design::MonthPicker*>();
        return month->calendar().component(core::CalendarUnit::Weekday, month->days().front());
    };
    open(add(storetest::timedEvent(work, u"Review"_s, local(2026, 3, 12, 10))));
    rows().sameDayButton()->click();
    EXPECT_EQ(firstWeekday(), 2) << "Monday, as the month grid";

    // Once the setting is Sunday, the first weekday reads 1, in the end pop-over of a two-day
    // event.
    settings.setFirstWeekday(app::FirstWeekday::sunday);
    open(add(storetest::timedEvent(work, u"Night train"_s, local(2026, 3, 12, 22), 10 * 60)));
    rows().endButton()->click();
    EXPECT_EQ(firstWeekday(), 1);
}

TEST_F(EditorTimeRows, TheHourStepsOverTheHourASpringForwardSkips) {
    // Berlin's clocks go from 02:00 to 03:00 on 29 March 2026.
    open(add(storetest::timedEvent(work, u"Early"_s, local(2026, 3, 29, 3))));
    rows().sameDayButton()->click();
    auto* day = qobject_cast<editor::SameDayPopover*>(rows().openPopover()->content());
    ASSERT_NE(day, nullptr);
    design::TimeField* start = day->startField()->field();
    start->setFocus(Qt::TabFocusReason);
    // From 3:00 the hour goes down to 1:00, since 2:00 does not exist that day.
    QTest::keyClick(start, Qt::Key_Down);
    EXPECT_EQ(model().draft().start, local(2026, 3, 29, 1));
    QTest::keyClick(start, Qt::Key_Down);
    EXPECT_EQ(model().draft().start, local(2026, 3, 29, 0));
    // Up twice goes from 0 to 1, then from 1 straight to 3.
    QTest::keyClick(start, Qt::Key_Up);
    QTest::keyClick(start, Qt::Key_Up);
    EXPECT_EQ(model().draft().start, local(2026, 3, 29, 3));
    // The field shows 3, matching the draft's hour.
    EXPECT_EQ(start->partText(design::TimeField::Part::hour), u"3"_s);
}

TEST_F(EditorTimeRows, TheMarkedQuickLengthCountsWholeMinutesWhileTheButtonRounds) {
    // Collects the titles of the quick-length buttons drawn in the primary style, which marks the
    // event's current length.
    const auto marked = [this] {
        QStringList primary;
        const auto* day = qobject_cast<editor::SameDayPopover*>(rows().openPopover()->content());
        for (const design::ODButton* button : day->quickLengths()->buttons())
            if (button->buttonStyle().kind() == design::ODButtonKind::primary)
                primary << button->title();
        return primary;
    };
    // 44.5 minutes. The button rounds this to 45m, but the mark counts whole minutes, 44, which
    // matches no quick length.
    open(add(storetest::timedEvent(work, u"Almost"_s, local(2026, 3, 12, 10), 44.5)));
    EXPECT_EQ(rows().sameDayButton()->length(), u"45m"_s);
    rows().sameDayButton()->click();
    ASSERT_NE(rows().openPopover(), nullptr);
    EXPECT_EQ(marked(), QStringList()) << "44 whole minutes";

    // Index 4, 1h 30m, makes the event 10:00 to 11:30, and that button becomes the one marked.
    qobject_cast<editor::SameDayPopover*>(rows().openPopover()->content())->quickLengths()->buttons()[4]->click();
    EXPECT_EQ(model().draft().end, local(2026, 3, 12, 11, 30));
    ASSERT_NE(rows().openPopover(), nullptr) << "a length leaves the pop-over open";
    EXPECT_EQ(marked(), QStringList{u"1h 30m"_s});
    // 120 minutes is not among the quick lengths, so nothing is marked.
    model().setLengthInMinutes(120);
    EXPECT_EQ(marked(), QStringList()) << "two hours is none of them";
}

TEST_F(EditorTimeRows, AnAllDayEventEndsOnItsLastDayNotTheNextMidnight) {
    // Three days of minutes from Mar 9 end at midnight on Mar 12. That end is exclusive, so the
    // last day shown is Mar 11.
    PlatformEvent trip = storetest::timedEvent(work, u"Trip"_s, local(2026, 3, 9), 3 * 24 * 60);
    trip.isAllDay = true;
    open(add(trip));
    ASSERT_TRUE(rows().showsTwoRows());
    EXPECT_EQ(rows().startButton()->value(), u"Mon, Mar 9"_s);
    EXPECT_EQ(rows().endButton()->value(), u"Wed, Mar 11"_s) << "the last day, not the exclusive end";
    EXPECT_TRUE(rows().allDaySwitch()->isOn());

    // The switch goes through the model: off gives 09:00 on the first day to 10:00 on the last.
    rows().allDaySwitch()->click();
    // Turning the switch off gives timed hours, from the first day to the last.
    EXPECT_FALSE(model().draft().isAllDay);
    EXPECT_EQ(model().draft().start, local(2026, 3, 9, 9));
    EXPECT_EQ(model().draft().end, local(2026, 3, 11, 10));
    EXPECT_FALSE(rows().allDaySwitch()->isOn());

    // A one-day all-day event: one row with the day alone.
    rows().allDaySwitch()->click();
    // chooseEnd with the first day itself makes a one-day all-day event.
    model().chooseEnd(local(2026, 3, 9));
    ASSERT_FALSE(rows().showsTwoRows());
    EXPECT_EQ(rows().sameDayButton()->value(), u"Mon, Mar 9"_s);
    // An all-day single day shows no length.
    EXPECT_EQ(rows().sameDayButton()->length(), QString());
}

TEST_F(EditorTimeRows, AReadOnlyEventShowsItsTimesButOpensNothing) {
    const auto shared = ek.addCalendar(platform::EntityType::Event, u"Team"_s, core::Color::rgb(1, 2, 3), {}, false);
    open(add(storetest::timedEvent(shared, u"All hands"_s, local(2026, 3, 13, 16))));
    // Both controls are disabled, so the click below neither opens a pop-over nor sets showTime.
    EXPECT_FALSE(rows().sameDayButton()->isEnabled());
    EXPECT_FALSE(rows().allDaySwitch()->isEnabled());
    rows().sameDayButton()->click();
    EXPECT_FALSE(model().showTime());
    // The zone chip is hidden as well.
    EXPECT_FALSE(rows().zoneChip()->isVisible());
}

TEST_F(EditorTimeRows, ATokyoEventIsShownOnTokyosClockWithThisComputersTimesInItsChip) {
    // The result is dereferenced without a check, so the system's zone data must know Asia/Tokyo.
    const core::TimeZone tokyo = *core::TimeZone::withIdentifier(u"Asia/Tokyo"_s);
    // 10:00 in Berlin is 18:00 in Tokyo.
    PlatformEvent stored = storetest::timedEvent(work, u"Sync"_s, local(2026, 3, 11, 10));
    stored.timeZone = tokyo;
    open(add(stored));
    // The hour is shown on Tokyo's clock: 6:00 to 7:00 PM.
    EXPECT_EQ(rows().sameDayButton()->value(), u"Wed, Mar 11 · 6:00\u202FPM → 7:00\u202FPM"_s);
    ASSERT_TRUE(rows().zoneChip()->isVisible());
    // The chip names the zone and gives the start on this computer's clock.
    EXPECT_EQ(rows().zoneChip()->text(), u"Tokyo (10:00\u202FAM here)"_s);
    EXPECT_EQ(rows().sameDayButton()->toolTip(), u"Tokyo time · 10:00\u202FAM – 11:00\u202FAM here"_s);
    // It hangs from the button's bottom-left corner, 8 right and 9 below.
    const QPoint corner = rows().sameDayButton()->mapTo(rows().zoneChip()->parentWidget(),
                                                        QPoint(0, rows().sameDayButton()->height()));
    // QRect's bottom() is the last row inside the rectangle, so adding 1 reaches the line just
    // below it.
    EXPECT_EQ(rows().zoneChip()->geometry().bottomLeft() + QPoint(0, 1), corner + editor::TimeZoneChip::kOffset);

    // Only the title changes before saving, so the asserts below show that the zone and the start
    // come back as stored.
    type(title(), u" moved"_s);
    model().save();
    ASSERT_TRUE(leftEditor());
    const std::vector<PlatformEvent> saved = ek.committedEvents();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved.front().title, u"Sync moved"_s);
    EXPECT_EQ(saved.front().timeZone, tokyo) << "the editor edits no zone";
    EXPECT_EQ(saved.front().startDate, local(2026, 3, 11, 10));
}

// New York's evening after Berlin's: the chip hangs below the day button, clear
// of the all-day switch beside it and of the repeat row below.
TEST_F(EditorTimeRows, TheZoneChipStaysClearOfTheAllDaySwitchAndOfTheRowBelow) {
    // 22:30 plus 90 minutes, shown on New York's clock. The asserts need the one-row form.
    PlatformEvent call = storetest::timedEvent(work, u"Call with New York"_s, local(2026, 3, 11, 22, 30), 90);
    call.timeZone = *core::TimeZone::withIdentifier(u"America/New_York"_s);
    open(add(call));
    ASSERT_FALSE(rows().showsTwoRows());
    const editor::TimeZoneChip& chip = *rows().zoneChip();
    ASSERT_TRUE(chip.isVisible());
    const QWidget* parent = chip.parentWidget();
    const QWidget& toggle = *rows().allDaySwitch()->parentWidget();
    // The switch's container is mapped into the chip's parent, so the two rectangles share one set
    // of coordinates.
    const QRect toggleArea(toggle.mapTo(parent, QPoint(0, 0)), toggle.size());
    EXPECT_FALSE(chip.geometry().intersects(toggleArea)) << "the chip covers \"All day\"";
    const QWidget& repeat = *form().repeatButton();
    const QRect repeatArea(repeat.mapTo(parent, QPoint(0, 0)), repeat.size());
    // Since QRect's bottom is inclusive, top minus bottom minus 1 counts the free pixels between
    // them, and at least 4 must remain.
    EXPECT_GE(repeatArea.top() - chip.geometry().bottom() - 1, 4) << "the chip covers the repeat row";
    pin(u"zone-under"_s);
}

// Tab to the day button of a Tokyo event: its focus ring goes round the button and the
// chip that hangs from it as one, never through the chip nor broken off at its sides.
TEST_F(EditorTimeRows, TheDayButtonsFocusRingGoesRoundTheZoneChip) {
    PlatformEvent stored = storetest::timedEvent(work, u"Sync with Tokyo"_s, local(2026, 3, 11, 10));
    stored.timeZone = *core::TimeZone::withIdentifier(u"Asia/Tokyo"_s);
    open(add(stored));
    const editor::TimeZoneChip& chip = *rows().zoneChip();
    ASSERT_TRUE(chip.isVisible());
    rows().sameDayButton()->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    // The check runs once per theme, light then dark.
    for (const bool dark : {false, true}) {
        const QImage whole = shot(u"editor-rows-focus-zone"_s, dark);
        // The focus colour the theme resolves for this mode.
        const QColor ring = design::toQColor(design::Theme::focus().resolve({.isDark = dark}));
        // A pixel counts as ring when the summed difference of its three channels from the ring
        // colour is under 40.
        const auto isRing = [&](int x, int y) {
            const QColor c = whole.pixelColor(x, y);
            return std::abs(c.red() - ring.red()) + std::abs(c.green() - ring.green()) +
                       std::abs(c.blue() - ring.blue()) <
                   40;
        };
        const QRect drawn(chip.mapTo(&view(), QPoint(0, 0)), chip.size());
        // The area 2 pixels in from each edge, so that only the chip's own face is searched.
        const QRect inside = drawn.adjusted(2, 2, -2, -2);
        int ringPixels = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                ringPixels += isRing(x, y) ? 1 : 0;
        EXPECT_EQ(ringPixels, 0) << (dark ? "dark" : "light") << ": the ring runs through the chip";
        // Under the chip, in its middle and below both its ends, 2 pixels out where the ring runs.
        const int under = drawn.bottom() + 2;
        // The three points are the middle and half the chip's height in from each side.
        for (const int x : {drawn.left() + drawn.height() / 2, drawn.center().x(), drawn.right() - drawn.height() / 2})
            EXPECT_TRUE(isRing(x, under)) << (dark ? "dark" : "light") << ": no ring under the chip at " << x;
        // The crop runs from 6 pixels above the rows to just above the repeat row, and is compared
        // with a stored picture for the mode.
        const int top = rows().mapTo(&view(), QPoint()).y() - 6;
        const int bottom = form().repeatButton()->mapTo(&view(), QPoint()).y() - 1;
        EXPECT_TRUE(
            testsupport::matchesReference(whole.copy(0, top, whole.width(), bottom - top),
                                          dark ? u"editor-rows-focus-zone-dark"_s : u"editor-rows-focus-zone-light"_s));
    }
}

TEST_F(EditorTimeRows, AnAllDayEventInAnotherZoneKeepsItsHelpButShowsNoChip) {
    PlatformEvent stored = storetest::timedEvent(work, u"Holiday"_s, local(2026, 3, 11, 10));
    stored.timeZone = *core::TimeZone::withIdentifier(u"America/New_York"_s);
    open(add(stored));
    ASSERT_TRUE(rows().zoneChip()->isVisible());
    EXPECT_TRUE(rows().zoneChip()->text().startsWith(u"New York ("_s));
    // Turning all-day on hides the chip, while the button's tooltip still names the zone.
    rows().allDaySwitch()->click();
    EXPECT_FALSE(rows().zoneChip()->isVisible());
    EXPECT_TRUE(rows().sameDayButton()->toolTip().startsWith(u"New York time · "_s));
}

// --- The people ---------------------------------------------------------------------------------

std::vector<ODAttendee> people(int count) {
    std::vector<ODAttendee> list;
    for (int i = 0; i < count; ++i)
        list.push_back({u"Person "_s + QString::number(i + 1), u"p"_s + QString::number(i) + u"@example.com"_s,
                        ParticipantStatus::accepted, false, false});
    return list;
}

TEST_F(EditorTimeRows, TheAttendeeListOpensAboveItsRow) {
    PlatformEvent meeting = storetest::timedEvent(work, u"Planning"_s, local(2026, 3, 12, 14));
    // Two invited people, so the form has an attendees row.
    meeting.attendees = {{u"Ana Lima"_s, QUrl(u"mailto:ana@example.com"_s), 2, false},
                         {u"Ben Carter"_s, QUrl(u"mailto:ben@example.com"_s), 3, false}};
    open(add(meeting));
    ASSERT_NE(form().attendeesRow(), nullptr);
    // Return on the row opens the list.
    QTest::keyClick(form().attendeesRow(), Qt::Key_Return);
    ASSERT_NE(form().attendeeList(), nullptr);
    const design::AnchoredPopover& list = *form().attendeeList();
    EXPECT_TRUE(list.standsAbove());
    // The list's bottom lies above the row's top, both in screen coordinates.
    EXPECT_LT(list.geometry().bottom(), form().attendeesRow()->mapToGlobal(QPoint(0, 0)).y());
}

TEST(AttendeeList, NineRowsShowWholeAndTheTenthScrolls) {
    // This test builds the list view alone, with no editor around it.
    AttendeeListView nine(people(9));
    nine.adjustSize();
    nine.show();
    EXPECT_FALSE(nine.list()->isScrolling());
    const int rowHeight = nine.rows().front()->height();
    // Nine rows fit without scrolling, so the list is exactly nine rows high.
    EXPECT_EQ(nine.list()->height(), 9 * rowHeight);

    AttendeeListView ten(people(10));
    ten.adjustSize();
    ten.show();
    EXPECT_TRUE(ten.list()->isScrolling());
    // A tenth row adds a scroll bar, not height.
    EXPECT_EQ(ten.list()->height(), 9 * rowHeight) << "still nine rows high";
    EXPECT_TRUE(ten.list()->scrollBar()->isVisible());
    EXPECT_EQ(ten.width(), AttendeeListView::kWidth);
}

TEST(AttendeeList, RowsMarkTheOrganizerTheUserAndEachAnswer) {
    const std::vector<ODAttendee> invited{
        {u"Olga"_s, u"olga@example.com"_s, ParticipantStatus::unknown, true, false},
        {u"Me"_s, u"me@example.com"_s, ParticipantStatus::declined, false, true},
        {u"Nomail"_s, std::nullopt, ParticipantStatus::tentative, false, false},
    };
    AttendeeListView list(invited);
    // The count is in upper case, and the summary counts one of each answer.
    EXPECT_EQ(list.countLine()->text(), u"3 INVITED"_s);
    EXPECT_EQ(list.summaryLine()->text(), u"1 going · 1 no · 1 maybe"_s);
    ASSERT_EQ(list.rows().size(), 3);
    EXPECT_NE(list.rows()[0]->organizerMark(), nullptr);
    // The organizer's unknown answer shows as accepted.
    EXPECT_EQ(list.rows()[0]->statusMark()->status(), ParticipantStatus::accepted);
    EXPECT_TRUE(list.rows()[0]->avatar()->isDimmed()) << "dimmed by the stored status";
    // The user's row adds "(you)" and keeps the address as its tooltip.
    EXPECT_EQ(list.rows()[1]->name()->text(), u"Me (you)"_s);
    EXPECT_EQ(list.rows()[1]->organizerMark(), nullptr);
    EXPECT_EQ(list.rows()[1]->name()->toolTip(), u"me@example.com"_s);
    // With no address, the tooltip falls back to the name.
    EXPECT_EQ(list.rows()[2]->name()->toolTip(), u"Nomail"_s) << "no address: the name";
    EXPECT_FALSE(list.rows()[2]->avatar()->isDimmed());
}

}  // namespace

namespace {

platform::PlatformParticipant participant(const QString& name, int status, bool you = false) {
    return {name, QUrl(u"mailto:"_s + name.section(u' ', 0, 0).toLower() + u"@example.com"_s), status, you};
}

TEST_F(EditorTimeRows, PicturesOfTheTimeRowsAndThePeople) {
    // From Mar 16 for three days, made all-day below.
    PlatformEvent trip = storetest::timedEvent(work, u"Conference"_s, local(2026, 3, 16), 3 * 24 * 60);
    trip.isAllDay = true;
    open(add(trip));
    pin(u"all-day-days"_s);

    PlatformEvent tokyo = storetest::timedEvent(work, u"Sync with Tokyo"_s, local(2026, 3, 11, 10));
    tokyo.timeZone = *core::TimeZone::withIdentifier(u"Asia/Tokyo"_s);
    open(add(tokyo));
    pin(u"foreign-zone"_s);

    // Twelve people: statuses by number, as calendar files give them.
    PlatformEvent meeting = storetest::timedEvent(work, u"Quarterly planning"_s, local(2026, 3, 12, 14), 90);
    meeting.organizer = participant(u"Olga Ivanova"_s, 0);
    const QStringList names{u"Ana Lima"_s,   u"Ben Carter"_s, u"Chloé Dubois"_s, u"Dev Patel"_s,
                            u"Eva Novak"_s,  u"Finn Berg"_s,  u"Grace Ho"_s,     u"Hugo Silva"_s,
                            u"Ines Roth"_s,  u"Jon Park"_s,   u"Kai Müller"_s};
    // Each name takes the status at its own index, and index 4, Eva Novak, is the user. The eleven
    // attendees and the organizer make the 12 rows asserted below.
    for (int i = 0; i < names.size(); ++i)
        meeting.attendees.push_back(participant(names[i], std::array{2, 3, 4, 1, 2, 6, 0, 5, 2, 7, 2}[i], i == 4));
    open(add(meeting));
    ASSERT_NE(form().attendeesRow(), nullptr);
    pin(u"attendees"_s);
    // Clicking the row opens the list and leaves the row drawn as focused.
    form().attendeesRow()->click();
    ASSERT_NE(form().attendeeList(), nullptr) << "the row opens the list";
    EXPECT_TRUE(form().attendeesRow()->showsFocused());

    // The list as it hangs from the row.
    design::AnchoredPopover& list = *form().attendeeList();
    ASSERT_EQ(qobject_cast<AttendeeListView*>(list.content())->rows().size(), 12);
    // The list is rendered at its fixed width in each mode and compared with a stored picture.
    for (const bool dark : {false, true})
        EXPECT_TRUE(testsupport::matchesReference(
            testsupport::renderOnSurface(list, AttendeeListView::kWidth, dark, u"editor-attendee-list"_s),
            dark ? u"editor-attendee-list-dark"_s : u"editor-attendee-list-light"_s));
}

// The pop-over open on the time rows, drawn on its own as it hangs there.
void pinOpenPopover(const TimeRows& rows, const QString& state) {
    // ASSERT_NE returns only from this helper; the calling test carries on.
    ASSERT_NE(rows.openPopover(), nullptr);
    design::AnchoredPopover& popover = *rows.openPopover();
    // The pop-over is drawn at its own preferred width, light then dark, and each drawing is
    // compared with a stored picture.
    const int width = popover.sizeHint().width();
    for (const bool dark : {false, true}) {
        const QString name = u"editor-"_s + state + (dark ? u"-dark"_s : u"-light"_s);
        EXPECT_TRUE(testsupport::matchesReference(
            testsupport::renderOnSurface(popover, width, dark, u"editor-"_s + state), name));
    }
}

TEST_F(EditorTimeRows, PicturesOfTheRowsInTheirStates) {
    // Takes a full shot per mode and crops it to the band of the rows before comparing.
    const auto pinRows = [this](const QString& state) {
        for (const bool dark : {false, true}) {
            const QString name = u"editor-rows-"_s + state + (dark ? u"-dark"_s : u"-light"_s);
            const QImage whole = shot(u"editor-rows-"_s + state, dark);
            // Where the drawing laid them out.
            const int top = rows().mapTo(&view(), QPoint()).y() - 6;
            const int bottom = form().repeatButton()->mapTo(&view(), QPoint()).y() - 1;
            EXPECT_TRUE(testsupport::matchesReference(whole.copy(0, top, whole.width(), bottom - top), name));
        }
    };
    // 45 minutes for the short case; the next event, 90 minutes, is the long one.
    open(add(storetest::timedEvent(work, u"Coffee"_s, local(2026, 3, 12, 14), 45)));
    pinRows(u"short"_s);
    open(add(storetest::timedEvent(work, u"Planning"_s, local(2026, 3, 11, 10), 90)));
    pinRows(u"long"_s);
    // The keyboard's focus on the day button and on the switch: each ring whole.
    rows().sameDayButton()->setFocus(Qt::TabFocusReason);
    pinRows(u"focus-button"_s);
    rows().allDaySwitch()->setFocus(Qt::TabFocusReason);
    pinRows(u"focus-switch"_s);
    // A one-day all-day event, which gives a single row with the day alone.
    PlatformEvent trip = storetest::timedEvent(work, u"Trip"_s, local(2026, 3, 9), 24 * 60);
    trip.isAllDay = true;
    open(add(trip));
    pinRows(u"all-day"_s);
    // An event with a foreign zone, so the chip hangs below the rows.
    PlatformEvent call = storetest::timedEvent(work, u"Call"_s, local(2026, 3, 13, 22, 30), 90);
    call.timeZone = *core::TimeZone::withIdentifier(u"America/New_York"_s);
    open(add(call));
    pinRows(u"zone"_s);
}

TEST_F(EditorTimeRows, PicturesOfTheOpenTimePopOvers) {
    // 45 minutes: the month with its day, the two times and 45m marked.
    open(add(storetest::timedEvent(work, u"Dentist"_s, local(2026, 3, 12, 9, 30), 45)));
    // Clicking the day button opens the same-day pop-over that is pictured.
    rows().sameDayButton()->click();
    pinOpenPopover(rows(), u"day-popover"_s);

    // The end of a night across two days: the days before the start cannot be picked.
    open(add(storetest::timedEvent(work, u"Night train"_s, local(2026, 3, 12, 22), 10 * 60)));
    // The end is 08:00 on Mar 13, so the end pop-over is pictured with Mar 12 as its earliest day.
    rows().endButton()->click();
    pinOpenPopover(rows(), u"end-popover"_s);
}

}  // namespace
