/*
 * Drives the meeting alert card widget, and the floating window that carries it, against the
 * clock, settings and workspace of the screen environment. The view takes an event and a set of
 * action callbacks, draws its face from them, and redraws as the clock or the join shortcut
 * changes. The panel presents, replaces and withdraws that view, places it under a tray anchor it
 * asks a callback for, and moves it off a watched popover. Rendering tests compare each look with
 * reference images in light and dark. The last panel tests count timers, paints and posted events
 * to pin down how often a shown card may wake the process.
 */
#include "Rendering.h"
#include "ScreenEnvironment.h"
#include "StoreTestSupport.h"
#include "alerts/CardPlacement.h"
#include "alerts/MeetingCardPanel.h"
#include "alerts/MeetingCardView.h"
#include "design/widgets/ODButton.h"

#include <QAbstractButton>
#include <QEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using alerts::MeetingCardView;

namespace {

// The email is the lowercased name plus a fixed domain, and any spaces in the name are kept.
model::ODAttendee person(const QString& name, bool organizer = false) {
    model::ODAttendee attendee;
    attendee.name = name;
    attendee.email = name.toLower() + u"@example.com"_s;
    attendee.isOrganizer = organizer;
    return attendee;
}

// Tuesday 10 March 2026; the meeting starts at 9:30 in Berlin.
class MeetingCard : public ::testing::Test, protected testsupport::ScreenEnvironment {
protected:
    // The clock starts 247.4 s before the meeting, which rounds up to a face of 4:08.
    MeetingCard() : ScreenEnvironment(storetest::local(2026, 3, 10, 9, 30) - 247.4) {}

    // The organizer also appears in the attendee list. The link's query holds a percent escape, so
    // the copy test can check that the address is copied untouched.
    static model::ODEvent meeting(bool withLink = true) {
        model::ODEvent event;
        event.id = u"design-review|1773131400"_s;
        event.title = u"Design review: onboarding flow and the new settings window"_s;
        event.start = storetest::local(2026, 3, 10, 9, 30);
        event.end = storetest::local(2026, 3, 10, 10, 15);
        event.calendarTitle = u"Work"_s;
        event.organizer = person(u"Ada Lovelace"_s, true);
        event.attendees = {person(u"Ada Lovelace"_s, true), person(u"Grace Hopper"_s), person(u"Alan Turing"_s),
                           person(u"Edsger Dijkstra"_s)};
        if (withLink)
            event.meeting = model::MeetingLink{model::MeetingProvider::zoom, QUrl(u"https://zoom.us/j/5551234?pwd=a%20b"_s)};
        return event;
    }

    // Each press of a card button, by name.
    alerts::MeetingCardActions recording() {
        // Each callback appends its own word, so the list shows which actions fired and in what
        // order.
        return {[this] { pressed << u"join"_s; }, [this] { pressed << u"remind"_s; }, [this] { pressed << u"snooze"_s; },
                [this] { pressed << u"close"_s; }};
    }

    // Visibility is judged relative to the card, so the check works even when the card was never
    // shown on screen.
    static bool shown(QWidget* widget, QWidget& root) { return widget->isVisibleTo(&root); }

    QStringList pressed;
};

TEST_F(MeetingCard, BeforeTheStartCountsDownAndOffersEveryAction) {
    MeetingCardView card(settings, workspace);
    card.setEvent(meeting(), recording());
    EXPECT_EQ(card.face().clockText, u"4:08"_s);
    EXPECT_TRUE(shown(card.joinButton(), card));
    EXPECT_TRUE(shown(card.remindAtStartButton(), card));
    EXPECT_TRUE(shown(card.copyLinkButton(), card));
    EXPECT_EQ(card.joinButton()->accessibleName(), u"Join Zoom"_s);
    EXPECT_EQ(card.joinButton()->accessibleDescription(), u"Shortcut: Ctrl+Alt+J"_s);
    EXPECT_EQ(card.joinButton()->toolTip(), u"Join Zoom"_s);
    EXPECT_EQ(card.copyLinkButton()->toolTip(), u"Copy meeting link"_s);
    EXPECT_EQ(card.dismissButton()->accessibleName(), u"Dismiss"_s);

    // The buttons are clicked in the order the callbacks were built, so any crossed wiring would
    // reorder the recorded list.
    for (QAbstractButton* button : {card.joinButton(), card.remindAtStartButton(), card.snoozeButton(),
                                    card.dismissButton()})
        button->click();
    EXPECT_EQ(pressed, (QStringList{u"join"_s, u"remind"_s, u"snooze"_s, u"close"_s}));
}

TEST_F(MeetingCard, CountsEachSecondAndAtTheStartTurnsToCountingUpWithoutRemindAtStart) {
    MeetingCardView card(settings, workspace);
    card.setEvent(meeting(), recording());
    card.show();
    // After 0.4 s the remaining 247 s read 4:07, and each further second drops one. After 246 s
    // more the remaining time is zero, and the face flips to started.
    clock.advance(0.4);
    EXPECT_EQ(card.face().clockText, u"4:07"_s);
    clock.advance(1);
    EXPECT_EQ(card.face().clockText, u"4:06"_s);
    clock.advance(246);
    EXPECT_TRUE(card.face().started);
    EXPECT_EQ(card.face().header, u"STARTED"_s);
    EXPECT_EQ(card.face().clockText, u"0:00"_s);
    EXPECT_FALSE(shown(card.remindAtStartButton(), card));
    EXPECT_TRUE(shown(card.snoozeButton(), card));
    // At 61 s past the start the clock reads +1:01, and the accessible name keeps that plus.
    clock.advance(61);
    EXPECT_EQ(card.face().clockText, u"+1:01"_s);
    EXPECT_EQ(card.face().clockAccessibleName, u"Started +1:01 ago"_s);
}

TEST_F(MeetingCard, CopyingTheLinkPutsExactlyItsAddressOnTheClipboardAndLeavesTheCard) {
    MeetingCardView card(settings, workspace);
    card.setEvent(meeting(), recording());
    // Copying goes to the workspace and calls none of the four action callbacks, so nothing is
    // recorded.
    card.copyLinkButton()->click();
    EXPECT_EQ(workspace.copied, QStringList{u"https://zoom.us/j/5551234?pwd=a%20b"_s});
    EXPECT_TRUE(pressed.isEmpty());
}

TEST_F(MeetingCard, WithoutALinkThereIsNothingToJoinOrCopy) {
    MeetingCardView card(settings, workspace);
    card.setEvent(meeting(false), recording());
    EXPECT_FALSE(shown(card.joinButton(), card));
    EXPECT_FALSE(shown(card.copyLinkButton(), card));
    EXPECT_TRUE(shown(card.snoozeButton(), card));
}

TEST_F(MeetingCard, AChangedJoinShortcutShowsAtOnceAndAClearedOneLeavesNoHint) {
    MeetingCardView card(settings, workspace);
    card.setEvent(meeting(), recording());
    // Changing the setting is enough, and the card picks it up without a new setEvent. The test
    // expects this combo to read Ctrl+N.
    settings.setHotKeyJoinMeeting(app::HotKeyCombo{45, 0x100});
    EXPECT_EQ(card.face().joinShortcut, u"Ctrl+N"_s);
    EXPECT_EQ(card.joinButton()->accessibleDescription(), u"Shortcut: Ctrl+N"_s);
    // Clearing the shortcut empties both the face's shortcut and the button's description.
    settings.setHotKeyJoinMeeting(std::nullopt);
    EXPECT_FALSE(card.face().joinShortcut);
    EXPECT_EQ(card.joinButton()->accessibleDescription(), QString());
}

TEST_F(MeetingCard, LooksAsDesignedBeforeAndAfterTheStartWithAndWithoutALink) {
    // The image comparisons depend on the exact fonts, so a missing family would fail them for
    // reasons unrelated to the card.
    ASSERT_TRUE(testsupport::missingFontFamilies().isEmpty());
    struct Case {
        QString name;
        bool withLink;
        double afterStart;
    };
    // Each case sets the clock relative to the start: 247.4 s before it, 125 s after it, and 30 s
    // before it without a link.
    for (const Case& c : {Case{u"meeting-card-before"_s, true, -247.4}, Case{u"meeting-card-started"_s, true, 125},
                          Case{u"meeting-card-no-link"_s, false, -30}}) {
        clock.set(meeting().start + c.afterStart);
        MeetingCardView card(settings, workspace);
        model::ODEvent event = meeting(c.withLink);
        if (!c.withLink) {
            // Nobody invited either: the details stand centred beside the tile.
            event.title = u"Lunch with Sam"_s;
            event.organizer.reset();
            event.attendees.clear();
        }
        card.setEvent(event, recording());
        // Each case is drawn in light and in dark, and in both the image keeps the card's fixed
        // width.
        for (const bool dark : {false, true}) {
            const QImage image = testsupport::renderOnSurface(card, MeetingCardView::kWidth, dark, c.name);
            EXPECT_EQ(image.width(), MeetingCardView::kWidth);
            EXPECT_TRUE(testsupport::matchesReference(image, c.name + (dark ? u"-dark"_s : u"-light"_s)));
        }
    }
}

TEST_F(MeetingCard, ALongTitleTakesTwoLinesAtMostAndKeepsItsWholeTextInTheTooltip) {
    MeetingCardView card(settings, workspace);
    model::ODEvent event = meeting();
    // The height with a one-word title is the baseline for the comparison below.
    const int oneLine = [&] {
        event.title = u"Sync"_s;
        card.setEvent(event, recording());
        return card.sizeHint().height();
    }();
    // At full length six repeats would fill many lines, so growth of less than 40 px shows the
    // title is cut to two lines at most.
    event.title = QString(u"A very long meeting title that goes on and on "_s).repeated(6);
    card.setEvent(event, recording());
    const int longest = card.sizeHint().height();
    EXPECT_GT(longest, oneLine);
    EXPECT_LT(longest, oneLine + 40);
    const QImage image = testsupport::renderOnSurface(card, MeetingCardView::kWidth, false, u"meeting-card-long"_s);
    EXPECT_TRUE(testsupport::matchesReference(image, u"meeting-card-long-title-light"_s));
}

class CardPanel : public MeetingCard {
protected:
    // The anchor is declared before the panel, so it is already set when the panel is built. The
    // callback captures this, so later changes to the anchor move the card at the next present.
    std::optional<QRectF> anchor = QRectF(1200, 0, 24, 24);
    alerts::MeetingCardPanel panel{settings, workspace, [this] { return anchor; }};
};

TEST_F(CardPanel, IsAFramelessWindowAboveOthersThatTakesTheKeyboardOnlyWhenClicked) {
    // The panel is a frameless tool window kept on top. It shows without being activated, yet it
    // still accepts focus, so a click can give it the keyboard.
    const Qt::WindowFlags flags = panel.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_EQ(panel.windowType(), Qt::Tool);
    EXPECT_TRUE(panel.testAttribute(Qt::WA_ShowWithoutActivating));
}

TEST_F(CardPanel, ShowsTheCardUnderTheTrayItemOrInTheCornerAndReplacesItInPlace) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    panel.present(meeting(), recording());
    ASSERT_TRUE(panel.isShowingCard());
    ASSERT_NE(panel.card(), nullptr);
    EXPECT_EQ(panel.width(), MeetingCardView::kWidth);
    // With an anchor, the panel's top-left is exactly the placement function's result for the
    // screen's available geometry.
    EXPECT_EQ(panel.pos(), alerts::cardTopLeft(anchor, screen, panel.size()).toPoint());
    EXPECT_EQ(panel.pos().y(), screen.top() + 8);

    // A second present without an anchor reuses the same view and only swaps its event, while the
    // window moves to the corner.
    MeetingCardView* first = panel.card();
    anchor.reset();
    model::ODEvent other = meeting(false);
    other.title = u"Lunch"_s;
    panel.present(other, recording());
    EXPECT_EQ(panel.card(), first);
    EXPECT_EQ(panel.card()->event().title, u"Lunch"_s);
    // QRect's right() is inclusive, hence the +1 on both sides; the test expects a 12 px gap to
    // the screen's right edge.
    EXPECT_EQ(panel.geometry().right() + 1, screen.right() + 1 - 12);

    // After a withdraw, presenting again must bring the window back.
    panel.withdraw();
    EXPECT_FALSE(panel.isShowingCard());
    EXPECT_FALSE(panel.isVisible());
    panel.present(meeting(), recording());
    EXPECT_TRUE(panel.isVisible());
}

// A card's clock ticks only while someone can see it: a withdrawn card must
// not wake the process every second for the rest of its life.
TEST_F(CardPanel, NeverStandsOverThePopoverAndGoesBackUnderTheTrayOnceItCloses) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget popover(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    popover.setGeometry(screen.right() + 1 - 8 - 364, screen.top() + 8, 364, 300);
    // The panel watches the popover, so showing, resizing and hiding the popover move the card
    // without another present.
    panel.keepClearOf(&popover);
    panel.present(meeting(), recording());
    const QPoint underTheTray = panel.pos();
    // The guard stops the test if the screen leaves the two apart, since nothing would then be
    // checked.
    ASSERT_TRUE(panel.geometry().intersects(popover.geometry())) << "nothing to move away from";

    popover.show();
    EXPECT_FALSE(panel.geometry().intersects(popover.geometry())) << "the popover came over the card";
    // The card's exclusive right edge plus the 8 px gap lands on the popover's left edge.
    EXPECT_EQ(panel.geometry().right() + 1 + 8, popover.geometry().left()) << "beside it";
    popover.resize(364, 420);
    EXPECT_FALSE(panel.geometry().intersects(popover.geometry()));
    // A card coming while the popover shows.
    panel.withdraw();
    panel.present(meeting(false), recording());
    EXPECT_FALSE(panel.geometry().intersects(popover.geometry()));
    popover.hide();
    // Once the popover hides, the card returns to the spot it had under the tray.
    EXPECT_EQ(panel.pos(), underTheTray);
}

TEST_F(CardPanel, AWithdrawnCardArmsNoTimerAndShowsTheCurrentTimeWhenItComesBack) {
    // Animations are off here, so the timer counts below concern the clock.
    panel.setAnimationPolicy([] { return false; });
    panel.present(meeting(), recording());
    clock.advance(1);
    EXPECT_EQ(panel.card()->face().clockText, u"4:07"_s);
    // One timer is pending while the card is shown: the one for the next clock change.
    EXPECT_EQ(clock.clock().pendingTimers(), 1);

    panel.withdraw();
    // Withdrawing disarms that timer, and a minute passing does not arm it again.
    EXPECT_EQ(clock.clock().pendingTimers(), 0);
    clock.advance(60);
    EXPECT_EQ(clock.clock().pendingTimers(), 0);
    // A change of the join shortcut redraws a hidden card but arms nothing.
    settings.setHotKeyJoinMeeting(app::HotKeyCombo{45, 0x100});
    EXPECT_EQ(clock.clock().pendingTimers(), 0);

    panel.present(meeting(), recording());
    // On return the face shows the current time, not where it stopped: 247.4 - 61 = 186.4 s, which
    // rounds up to 3:07.
    EXPECT_EQ(panel.card()->face().clockText, u"3:07"_s);
    EXPECT_EQ(clock.clock().pendingTimers(), 1);
}

// The clock changes once a second, so the card may wake the process once a second: each change is
// drawn in the wake its timer brought, and nothing is posted to wake the loop again (a layout for a
// line whose text stayed, a repaint left for later).
TEST_F(CardPanel, AMinuteShownDrawsTheClockOnceASecondAndPostsNothingMore) {
    panel.setAnimationPolicy([] { return false; });
    panel.present(meeting(), recording());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    // Showing lays the window out over a few turns.
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    // The clock tile is found by its accessible name, which begins with the countdown's "Starts in
    // " prefix.
    QWidget* tile = nullptr;
    for (QWidget* child : panel.findChildren<QWidget*>())
        if (child->accessibleName().startsWith(u"Starts in "_s))
            tile = child;
    ASSERT_NE(tile, nullptr);

    struct Counter : QObject {
        QWidget* panel = nullptr;
        QWidget* tile = nullptr;
        int tilePaints = 0;
        // The clock's timer fires, and the card draws, within the clock's advance: whatever
        // reaches the card in the loop's turn after it was posted there.
        bool inLoop = false;
        QStringList posted;
        // Only events for the panel or its descendants are counted, and returning false lets every
        // event go on unchanged.
        bool eventFilter(QObject* watched, QEvent* event) override {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget == nullptr || (widget != panel && !panel->isAncestorOf(widget)))
                return false;
            if (widget == tile && event->type() == QEvent::Paint)
                ++tilePaints;
            if (inLoop)
                posted << QString::fromLatin1(widget->metaObject()->className()) + u' ' +
                              QString::number(static_cast<int>(event->type()));
            return false;
        }
    } counter;
    counter.panel = &panel;
    counter.tile = tile;
    qApp->installEventFilter(&counter);
    // 240 quarter-second steps make one minute. The processEvents after each step flushes anything
    // the card posted, so the filter sees it while inLoop is set.
    for (int quarter = 0; quarter < 4 * 60; ++quarter) {
        clock.advance(0.25);
        counter.inLoop = true;
        QCoreApplication::processEvents();
        counter.inLoop = false;
    }
    qApp->removeEventFilter(&counter);
    // 247.4 - 60 = 187.4 s rounds up to 3:08. Sixty tile paints means one paint per whole-second
    // change and none for the quarters in between.
    EXPECT_EQ(panel.card()->face().clockText, u"3:08"_s);
    EXPECT_EQ(counter.tilePaints, 60);
    EXPECT_EQ(counter.posted, QStringList());
}

// Cut to the card's corners without a compositor, the window may keep only the
// pixels the card draws wholly, up to where each curve ends.
TEST_F(CardPanel, WithoutACompositorKeepsOnlyThePixelsTheCardsCornersCoverWholly) {
    panel.present(meeting(), recording());
    // The offscreen platform reports no compositor, so the panel shapes itself with a mask.
    const QRegion mask = panel.mask();
    ASSERT_FALSE(mask.isEmpty()) << "the offscreen platform has no compositor";
    // An empty list means no pixel of the mask falls where the card's rounded corners leave it
    // uncovered.
    EXPECT_EQ(testsupport::seeThroughPixels(mask, *panel.card()), QStringList());
    const int right = panel.width() - 1;
    const int bottom = panel.height() - 1;
    // Points 16 px from each corner along the straight edges must stay in the mask, so the cut
    // goes no further than the corner curves.
    for (const QPoint edge : {QPoint(16, 0), QPoint(right - 16, 0), QPoint(0, 16), QPoint(right, bottom - 16),
                              QPoint(16, bottom), QPoint(right - 16, bottom)})
        EXPECT_TRUE(mask.contains(edge)) << edge.x() << ", " << edge.y();
}

}  // namespace
