// How the kit's controls behave: keyboard use, focus rings, accessibility,
// sizes they take, and repainting when the appearance changes.

#include "design/values/AppearanceBinding.h"
#include "design/widgets/CalendarMarks.h"
#include "design/widgets/CountdownSticker.h"
#include "design/widgets/FieldFrame.h"
#include "design/widgets/FocusRing.h"
#include "design/widgets/KitWidget.h"
#include "design/widgets/Keycap.h"
#include "design/widgets/ODButton.h"
#include "design/widgets/ODFont.h"
#include "design/widgets/ODIconButton.h"
#include "design/widgets/SectionHeader.h"
#include "design/widgets/TextLine.h"
#include "platform/appearance/FakeSystemAppearance.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace design;

// A window holding controls, active so that focus and keys reach them.
class Window : public QWidget {
public:
    // The 20-pixel margins leave room outside each control, so a point just left of the first
    // control still lies on the window itself.
    Window() {
        m_row = new QHBoxLayout(this);
        m_row->setContentsMargins(20, 20, 20, 20);
        m_row->setSpacing(12);
    }
    // Adding to the row layout reparents the control to the window; returning it with its own type
    // lets a test create, place and keep a typed pointer in one line.
    template <typename W>
    W* add(W* control) {
        m_row->addWidget(control);
        return control;
    }
    // Focus changes and QTest key clicks only take effect in the active window, so every test
    // waits here; a failed ASSERT_TRUE leaves only this helper, not the calling test.
    void showActive() {
        show();
        activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(this));
    }
    // Counts the presses delivered to the window itself, as when a press lands where no child
    // accepts it.
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }

private:
    QHBoxLayout* m_row;
};

// Looks only at direct children, so a ring belonging to a nested control is not returned;
// findChild gives nullptr when the control has no ring.
FocusRing* ringOf(QWidget* control) {
    return control->findChild<FocusRing*>(QString(), Qt::FindDirectChildrenOnly);
}

// Space, Return and keypad Enter each click the focused text button once, so three clicks are
// counted before the icon button is tried.
TEST(KitButtons, SpaceAndReturnClickAFocusedButton) {
    Window window;
    auto* button = window.add(new ODButton(QStringLiteral("Save")));
    auto* icon = window.add(new ODIconButton(QStringLiteral("xmark"), 24, QStringLiteral("Dismiss")));
    window.showActive();
    QSignalSpy buttonClicks(button, &QAbstractButton::clicked);
    QSignalSpy iconClicks(icon, &QAbstractButton::clicked);
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Space);
    QTest::keyClick(button, Qt::Key_Return);
    // Keypad Enter arrives with KeypadModifier, as a real keypad sends it, so the button must
    // accept Enter with that modifier too.
    QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(buttonClicks.count(), 3);
    icon->setFocus(Qt::TabFocusReason);
    QTest::keyClick(icon, Qt::Key_Return);
    QTest::keyClick(icon, Qt::Key_Space);
    EXPECT_EQ(iconClicks.count(), 2);
    // A modified Return is someone else's shortcut, and a disabled button ignores keys.
    QTest::keyClick(icon, Qt::Key_Return, Qt::ControlModifier);
    button->setEnabled(false);
    QTest::keyClick(button, Qt::Key_Return);
    // The counts are unchanged from before: neither Ctrl+Return on the icon button nor Return on
    // the disabled button adds a click.
    EXPECT_EQ(iconClicks.count(), 2);
    EXPECT_EQ(buttonClicks.count(), 3);
}

// The button reports the click but does not take focus, so the field keeps it and the button shows
// no ring.
TEST(KitButtons, AClickLeavesTheFocusWhereItWas) {
    Window window;
    auto* field = window.add(new QLineEdit);
    auto* button = window.add(new ODButton(QStringLiteral("Save")));
    window.showActive();
    field->setFocus(Qt::TabFocusReason);
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_FALSE(ringOf(button)->isShown());
}

// Whether a ring shows depends on the focus reason: activation and mouse reasons hide it, while
// Tab, Backtab and shortcut reasons show it.
TEST(KitFocusRing, ShowsForKeyboardFocusOnly) {
    Window window;
    auto* first = window.add(new ODButton(QStringLiteral("One")));
    auto* second = window.add(new ODIconButton(QStringLiteral("plus"), 28, QStringLiteral("Add")));
    window.showActive();
    // The focus a window hands out by itself when it opens shows no ring...
    ASSERT_TRUE(first->hasFocus());
    EXPECT_FALSE(ringOf(first)->isShown());
    // ...until the keyboard is used.
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_TRUE(second->hasFocus());
    EXPECT_FALSE(ringOf(first)->isShown());
    EXPECT_TRUE(ringOf(second)->isShown());
    QTest::keyClick(second, Qt::Key_Backtab);
    EXPECT_TRUE(ringOf(first)->isShown());
    first->clearFocus();
    EXPECT_FALSE(ringOf(first)->isShown());
    first->setFocus(Qt::ShortcutFocusReason);
    EXPECT_TRUE(ringOf(first)->isShown());
    // Tab moves focus back to the second control, so the press below lands on the control that is
    // already focused.
    QTest::keyClick(first, Qt::Key_Tab);
    // Clicking the focused control puts its ring away.
    QTest::mousePress(second, Qt::LeftButton);
    QTest::mouseRelease(second, Qt::LeftButton);
    EXPECT_FALSE(ringOf(second)->isShown());
    first->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(ringOf(first)->isShown());
}

TEST(KitFocusRing, LetsClicksThroughToWhatLiesUnder) {
    Window window;
    auto* button = window.add(new ODButton(QStringLiteral("Save")));
    window.showActive();
    // The button already has focus from the window opening, so focus is cleared first; the
    // focus-in that follows then carries the tab reason.
    button->clearFocus();
    button->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(ringOf(button)->isShown());
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    // Two pixels left of the button: on the ring, over the window.
    const QPoint onRing = button->geometry().topLeft() + QPoint(-2, button->height() / 2);
    // Clicking through the window handle routes the press to whatever lies under the point, as a
    // real click would, instead of sending it straight to one widget.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, onRing);
    // The press reached the window and the button got no click, so the ring's overlay lets presses
    // through.
    EXPECT_EQ(window.presses, 1);
    EXPECT_EQ(clicks.count(), 0);
}

// Showing a ring lays out the widgets round it, which may move the control under the ring
// being shown (a layout still to be done re-placing it): the ring must go where it now has
// room without pulling the ring being shown from under its own showing.
TEST(KitFocusRing, AControlMovedWhileItsRingShowsGetsItsRingWhereItNowStands) {
    // Re-places its control when a new child (the ring) is polished, as a pending layout does.
    class Holder : public QWidget {
    public:
        QWidget* control = nullptr;
        QPoint movedTo;

    protected:
        // The position check makes the move happen once only; the button keeps (10, 10) through
        // its own polishing, because control is still null until the test sets it.
        bool event(QEvent* e) override {
            if (e->type() == QEvent::ChildPolished && control != nullptr && control->pos() != movedTo)
                control->move(movedTo);
            return QWidget::event(e);
        }
    };
    Window window;
    auto* holder = window.add(new Holder);
    holder->setFixedSize(120, 50);
    // Parented straight to the holder, outside any layout, so only move() places it.
    auto* button = new ODButton(QStringLiteral("Save"), std::nullopt, ODButtonKind::secondary,
                                ODButtonSize::medium, false, holder);
    button->move(10, 10);
    window.showActive();
    button->clearFocus();
    // Room for the whole ring where it stands; none at the holder's corner it is moved to.
    holder->control = button;
    button->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(ringOf(button)->isShown());
    EXPECT_EQ(button->pos(), QPoint(0, 0));
    const QWidget* overlay = ringOf(button)->overlay();
    EXPECT_EQ(overlay->parentWidget(), &window) << "drawn where the whole ring has room";
    // Expected: the button's rectangle at the holder's origin in window coordinates, grown by
    // kOutset on each side. For a button of w by h, that is a rectangle w + 2·kOutset by h +
    // 2·kOutset.
    EXPECT_EQ(overlay->geometry(), QRect(holder->mapTo(&window, QPoint(0, 0)), button->size())
                                       .adjusted(-FocusRing::kOutset, -FocusRing::kOutset, FocusRing::kOutset,
                                                 FocusRing::kOutset));
    // Running the pending events lets any deferred layout happen; the ring must still be shown
    // once it has.
    QApplication::processEvents();
    EXPECT_TRUE(ringOf(button)->isShown());
}

TEST(KitButtons, FullWidthStretchesAndOtherwiseHugsTheLabel) {
    Window window;
    window.resize(500, 80);
    auto* wide = window.add(new ODButton(QStringLiteral("Wide"), std::nullopt, ODButtonKind::primary,
                                         ODButtonSize::medium, true));
    auto* hugging = window.add(new ODButton(QStringLiteral("Hug")));
    window.showActive();
    EXPECT_EQ(hugging->width(), hugging->sizeHint().width());
    // In the 500-wide window the full-width button takes well over three times its own hint, while
    // the other keeps exactly its hint.
    EXPECT_GT(wide->width(), 3 * wide->sizeHint().width());
    // An icon alone keeps the full paddings round it.
    const ODButton iconOnly(QString(), QStringLiteral("gearshape"), ODButtonKind::secondary, ODButtonSize::large);
    // With no label, the large icon-only button's hint is the 18-pixel icon plus 20 on each side
    // across and 10 on each side down.
    EXPECT_EQ(iconOnly.sizeHint(), QSize(20 + 18 + 20, 10 + 18 + 10));
    const ODButton empty(QString(), std::nullopt, ODButtonKind::secondary, ODButtonSize::small);
    EXPECT_EQ(empty.sizeHint(), QSize(20, 10));
}

TEST(KitAccessibility, ControlsSayWhatTheyAre) {
    Window window;
    auto* button = window.add(new ODButton(QStringLiteral("Add event"), QStringLiteral("plus")));
    auto* symbolOnly = window.add(new ODButton(QString(), QStringLiteral("trash")));
    auto* labelled = window.add(new ODIconButton(QStringLiteral("chevron.left"), 28, QStringLiteral("Previous month")));
    auto* unlabelled = window.add(new ODIconButton(QStringLiteral("link"), 30));
    auto* keycap = window.add(new Keycap(QStringLiteral("Ctrl")));
    auto* soon = window.add(new CountdownSticker(QStringLiteral("in 5 min")));
    auto* capital = window.add(new CountdownSticker(QStringLiteral("In 5 min")));
    auto* dot = window.add(new CalendarDot(Theme::sky()));
    auto* header = window.add(new SectionHeader(QStringLiteral("Reminders")));
    window.showActive();
    // Pairing role and name lets EXPECT_EQ print both when either one differs.
    auto describe = [](QWidget* w) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        return std::make_pair(a->role(), a->text(QAccessible::Name));
    };
    EXPECT_EQ(describe(button), std::make_pair(QAccessible::Button, QStringLiteral("Add event")));
    EXPECT_EQ(describe(symbolOnly), std::make_pair(QAccessible::Button, QStringLiteral("trash")));
    EXPECT_EQ(describe(labelled), std::make_pair(QAccessible::Button, QStringLiteral("Previous month")));
    EXPECT_EQ(describe(unlabelled), std::make_pair(QAccessible::Button, QStringLiteral("link")));
    EXPECT_EQ(describe(keycap), std::make_pair(QAccessible::StaticText, QStringLiteral("Ctrl")));
    // The sticker's name gains "Starts " only when its text begins in lower case, so "In 5 min" is
    // read unchanged.
    EXPECT_EQ(describe(soon), std::make_pair(QAccessible::StaticText, QStringLiteral("Starts in 5 min")));
    EXPECT_EQ(describe(capital), std::make_pair(QAccessible::StaticText, QStringLiteral("In 5 min")));
    EXPECT_EQ(describe(dot).first, QAccessible::Graphic);
    EXPECT_EQ(header->title(), u"REMINDERS");
}

TEST(KitSizes, PiecesTakeTheRoomTheirMetricsGive) {
    EXPECT_EQ(Keycap(QStringLiteral("I")).sizeHint().width(), 20);
    const QFontMetricsF metrics(ODFont::body(11, FontWeight::semibold));
    // The "Shift" keycap is as wide as its text advance in the 11-point semibold body font, plus
    // 12.
    EXPECT_EQ(Keycap::sizeFor(QStringLiteral("Shift")).width(), metrics.horizontalAdvance(QStringLiteral("Shift")) + 12);
    EXPECT_EQ(ODIconButton(QStringLiteral("chevron.right"), 28).size(), QSize(28, 28));
    EXPECT_EQ(CalendarDot(Theme::sky(), 8).size(), QSize(8, 8));
    EXPECT_EQ(CalendarPill(Theme::sky(), 3, 14).size(), QSize(3, 14));
    QWidget large;
    large.resize(100, 40);
    // odSquare also shrinks a widget that is already larger, here from 100 by 40 down to 12 by 12.
    design::odSquare(&large, 12);
    EXPECT_EQ(large.size(), QSize(12, 12));
}

TEST(KitSizes, ASectionHeaderKeepsItsGapWhenNarrow) {
    SectionHeader header(QStringLiteral("Calendars"));
    header.setTrailingText(QStringLiteral("12 shown"));
    header.resize(header.minimumSizeHint().width(), 20);
    // Showing the header and running the events lays out its children, so their geometries are
    // final.
    header.show();
    QApplication::processEvents();
    auto* title = header.findChildren<TextLine*>().first();
    // QRect::right() is left + width − 1, so left − right − 1 counts the empty pixels between
    // title and trailing text. For example, title right at 49 and trailing left at 58 leaves 58 −
    // 49 − 1 = 8.
    EXPECT_GE(header.trailing()->geometry().left() - title->geometry().right() - 1, SectionHeader::kMinimumGap);
}

// The whole chain: a desktop change reported by the platform reaches the Theme
// and a shown control repaints in the new colours, without a restart.
TEST(KitAppearanceChange, AShownButtonRepaintsInTheNewColours) {
    platform::FakeSystemAppearance desktop;
    // The binding connects the desktop's reports to Theme; it lives until the test ends.
    design::AppearanceBinding binding(desktop);

    Window window;
    auto* button = window.add(new ODButton(QStringLiteral("Join")));
    window.showActive();
    int paints = 0;
    struct PaintCounter : QObject {
        int* count;
        explicit PaintCounter(int* c) : count(c) {}
        // Returning false only counts each paint and lets it go on to the button.
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint)
                ++*count;
            return false;
        }
    } counter(&paints);
    button->installEventFilter(&counter);
    // Above the title, inside the capsule.
    auto capsuleFill = [button] { return button->grab().toImage().pixelColor(button->width() / 2, 2).rgb(); };
    EXPECT_EQ(capsuleFill(), toQColor(Theme::primary().light()).rgb());

    desktop.set({false, true, false});
    // The repaint is scheduled rather than immediate, so the test polls the event loop until a
    // paint is counted.
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints > 0; }));
    EXPECT_EQ(capsuleFill(), toQColor(Theme::primary().lightHighContrast()).rgb());

    // The count is reset so that the next wait needs a paint caused by the dark choice.
    paints = 0;
    binding.setChosenDark(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints > 0; }));
    EXPECT_TRUE(Theme::appearance().isDark);
    // Theme is read through static calls, so the shared appearance is reset here: the choice is
    // cleared and the desktop report emptied, and Theme returns to the default Appearance{}.
    binding.setChosenDark(std::nullopt);
    desktop.set({});
    EXPECT_EQ(Theme::appearance(), Appearance{});
}

// A label and the frame round a field wear the disabled look of the control they belong to, are repainted
// when it changes, and follow only the last control they were given.
TEST(KitDimming, ALabelAndAFrameFollowTheControlTheyBelongTo) {
    Window window;
    auto* control = window.add(new QLineEdit);
    auto* other = window.add(new QLineEdit);
    auto* label = window.add(new TextLine(QStringLiteral("All day"), ODFont::body(12), Theme::text2()));
    auto* frame = window.add(fieldBox(new QLineEdit, false, Theme::card()));
    // dimWith ties the label and the frame to control; while it is enabled both stay at full
    // opacity.
    dimWith(label, control);
    dimWith(frame, control);
    window.showActive();
    EXPECT_EQ(dimmedOpacity(label), 1.0);
    EXPECT_EQ(dimmedOpacity(frame), 1.0);

    int paints = 0;
    struct PaintCounter : QObject {
        int* count;
        explicit PaintCounter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint)
                ++*count;
            return false;
        }
    } counter(&paints);
    label->installEventFilter(&counter);
    frame->installEventFilter(&counter);
    control->setEnabled(false);
    // One filter counts paints for both widgets, so at least two paints are needed, one from each.
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints >= 2; })) << "both repaint";
    EXPECT_EQ(dimmedOpacity(label), ODButtonStyle::kDisabledOpacity);
    EXPECT_EQ(dimmedOpacity(frame), ODButtonStyle::kDisabledOpacity);

    // Rebinding the label drops control; the label now takes its look from other, which is
    // enabled.
    dimWith(label, other);
    EXPECT_EQ(dimmedOpacity(label), 1.0) << "the control it follows now is enabled";
    other->setEnabled(false);
    // No event loop runs between these lines, so dimmedOpacity reflects the change at once.
    EXPECT_EQ(dimmedOpacity(label), ODButtonStyle::kDisabledOpacity);
    dimWith(label, nullptr);
    EXPECT_EQ(dimmedOpacity(label), 1.0);
    // The frame is still bound to control, and deleting control must return the frame to full
    // opacity.
    delete control;
    EXPECT_EQ(dimmedOpacity(frame), 1.0) << "a control gone dims nothing";
}

}  // namespace
