/*
 * Checks the pure pieces behind the meeting alert card: the clock text for a signed number of
 * seconds until the start, the instant that text next changes, the face built from an event, a
 * moment and an optional join shortcut, and the arithmetic that places the card on screen.
 * Positive seconds count down to the start, while zero or negative ones mean the meeting has begun
 * and read with a leading plus once a whole second has passed. The face tests share one half-hour
 * fixture event with a Zoom link. The placement tests use fixed rectangles, so each expected point
 * can be traced by hand.
 */
#include "StoreTestSupport.h"
#include "TestEnvironment.h"
#include "alerts/CardPlacement.h"
#include "alerts/MeetingCardFace.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::Literals::StringLiterals;
using alerts::MeetingCardFace;

namespace {

// Seconds are rounded up, so 0.2 reads 0:01, and 3599.99 becomes 3600 and gains an hour field. A
// negative input reads as time since the start, so -61 gives +1:01, while -0.5 rounds to zero and
// carries no plus.
TEST(MeetingCardClock, CountsWholeSecondsRoundedUpAndUpwardsWithAPlusAfterTheStart) {
    EXPECT_EQ(MeetingCardFace::clock(0.2), u"0:01"_s);
    EXPECT_EQ(MeetingCardFace::clock(0), u"0:00"_s);
    EXPECT_EQ(MeetingCardFace::clock(-0.5), u"0:00"_s);
    EXPECT_EQ(MeetingCardFace::clock(-61), u"+1:01"_s);
    EXPECT_EQ(MeetingCardFace::clock(247), u"4:07"_s);
    EXPECT_EQ(MeetingCardFace::clock(3599), u"59:59"_s);
    EXPECT_EQ(MeetingCardFace::clock(3599.99), u"1:00:00"_s);
    EXPECT_EQ(MeetingCardFace::clock(-3725), u"+1:02:05"_s);
    EXPECT_EQ(MeetingCardFace::clock(-125), u"+2:05"_s);
}

// NaN and infinity both fall back to 0:00, whereas a huge finite value in either direction is
// clamped to 99999 hours.
TEST(MeetingCardClock, AStartNoClockCanCountToReadsAsItsLongestAndNoNumberAsNothing) {
    EXPECT_EQ(MeetingCardFace::clock(std::numeric_limits<double>::quiet_NaN()), u"0:00"_s);
    EXPECT_EQ(MeetingCardFace::clock(std::numeric_limits<double>::infinity()), u"0:00"_s);
    EXPECT_EQ(MeetingCardFace::clock(1e300), u"99999:00:00"_s);
    EXPECT_EQ(MeetingCardFace::clock(-1e300), u"+99999:00:00"_s);
}

// With the start at 1000 s, the moment 940.7 leaves 59.3 s, which shows as 1:00, and the text
// turns to 0:59 at 941. At exactly 940 the next change is still 941, so the result lies strictly
// after now. After the start, 1061.25 is 61.25 s past it, and the text changes at 1062.
TEST(MeetingCardClock, TicksWhenTheWholeSecondsChange) {
    const core::Date start(1000);
    EXPECT_DOUBLE_EQ(MeetingCardFace::nextChange(start, core::Date(940.7)).secondsSince1970(), 941);
    EXPECT_DOUBLE_EQ(MeetingCardFace::nextChange(start, core::Date(940)).secondsSince1970(), 941);
    EXPECT_DOUBLE_EQ(MeetingCardFace::nextChange(start, core::Date(1061.25)).secondsSince1970(), 1062);
}

class CardFace : public ::testing::Test {
protected:
    // The meeting runs from 9:00 to 9:30 local time in the "Work" calendar and carries a Zoom
    // link, which the join test below changes and then removes.
    model::ODEvent meeting() const {
        model::ODEvent event;
        event.id = u"standup|1773129600"_s;
        event.title = u"Standup"_s;
        event.start = storetest::local(2026, 3, 10, 9);
        event.end = storetest::local(2026, 3, 10, 9, 30);
        event.calendarTitle = u"Work"_s;
        event.meeting = model::MeetingLink{model::MeetingProvider::zoom, QUrl(u"https://zoom.us/j/1"_s)};
        return event;
    }
};

TEST_F(CardFace, BeforeTheStartItCountsDownAndOffersRemindAtStart) {
    const model::ODEvent event = meeting();
    // At 0.2 s before the start, the remaining time rounds up to one second.
    const MeetingCardFace face = MeetingCardFace::make(event, event.start - 0.2, std::nullopt);
    EXPECT_FALSE(face.started);
    EXPECT_EQ(face.header, u"STARTS IN"_s);
    EXPECT_EQ(face.clockText, u"0:01"_s);
    EXPECT_EQ(face.clockAccessibleName, u"Starts in 0:01"_s);
    EXPECT_TRUE(face.offersRemindAtStart);
}

TEST_F(CardFace, FromTheStartItCountsUpAndNoLongerOffersRemindAtStart) {
    const model::ODEvent event = meeting();
    // At the exact start the face already counts as started. Half a second later it still reads
    // 0:00, because rounding up meets zero. At 125 s past, the accessible name keeps the plus from
    // the clock text.
    MeetingCardFace face = MeetingCardFace::make(event, event.start, std::nullopt);
    EXPECT_TRUE(face.started);
    EXPECT_EQ(face.header, u"STARTED"_s);
    EXPECT_EQ(face.clockText, u"0:00"_s);
    EXPECT_EQ(face.clockAccessibleName, u"Started 0:00 ago"_s);
    EXPECT_FALSE(face.offersRemindAtStart);
    face = MeetingCardFace::make(event, event.start + 0.5, std::nullopt);
    EXPECT_TRUE(face.started);
    EXPECT_EQ(face.clockText, u"0:00"_s);
    face = MeetingCardFace::make(event, event.start + 125, std::nullopt);
    EXPECT_EQ(face.clockAccessibleName, u"Started +2:05 ago"_s);
}

TEST_F(CardFace, TheJoinButtonNamesTheServiceAndShowsTheJoinShortcut) {
    model::ODEvent event = meeting();
    // The combo's numbers are passed as given, and the test expects them to read as Ctrl+Alt+J in
    // both the shortcut and its hint.
    MeetingCardFace face = MeetingCardFace::make(event, event.start - 60, app::HotKeyCombo{38, 0x900});
    EXPECT_TRUE(face.offersJoin);
    EXPECT_TRUE(face.offersCopyLink);
    EXPECT_EQ(face.joinName, u"Join Zoom"_s);
    EXPECT_EQ(face.joinGlyph, u"video.fill"_s);
    EXPECT_EQ(face.joinShortcut, u"Ctrl+Alt+J"_s);
    EXPECT_EQ(face.joinHint, u"Shortcut: Ctrl+Alt+J"_s);

    // Without a shortcut the hint is an empty string, not placeholder text.
    face = MeetingCardFace::make(event, event.start - 60, std::nullopt);
    EXPECT_FALSE(face.joinShortcut);
    EXPECT_EQ(face.joinHint, QString());

    // A provider without a name of its own falls back to a generic label and a link glyph, the
    // chat services share a bubble glyph, and the video services share the video glyph.
    event.meeting->provider = model::MeetingProvider::other;
    EXPECT_EQ(MeetingCardFace::make(event, event.start, std::nullopt).joinName, u"Join Meeting"_s);
    EXPECT_EQ(MeetingCardFace::joinSymbol(model::MeetingProvider::other), u"link"_s);
    EXPECT_EQ(MeetingCardFace::joinSymbol(model::MeetingProvider::slack), u"bubble.left.and.bubble.right"_s);
    EXPECT_EQ(MeetingCardFace::joinSymbol(model::MeetingProvider::discord), u"bubble.left.and.bubble.right"_s);
    EXPECT_EQ(MeetingCardFace::joinSymbol(model::MeetingProvider::teams), u"video.fill"_s);

    // Dropping the link removes both the join and the copy actions.
    event.meeting.reset();
    face = MeetingCardFace::make(event, event.start - 60, std::nullopt);
    EXPECT_FALSE(face.offersJoin);
    EXPECT_FALSE(face.offersCopyLink);
}

TEST_F(CardFace, CountsEveryoneInvitedTheOrganizerIncluded) {
    model::ODEvent event = meeting();
    // With neither an organizer nor attendees, the invited line is empty rather than "0 invited".
    EXPECT_EQ(MeetingCardFace::make(event, event.start, std::nullopt).invited, QString());
    model::ODAttendee organizer;
    organizer.name = u"Ada"_s;
    organizer.isOrganizer = true;
    event.organizer = organizer;
    // The organizer alone counts as one, and the four attendees added next bring the total to
    // five, so the organizer is counted on top of the attendee list.
    EXPECT_EQ(MeetingCardFace::make(event, event.start, std::nullopt).invited, u"1 invited"_s);
    for (const QString& name : {u"Bo"_s, u"Cy"_s, u"Di"_s, u"Ed"_s}) {
        model::ODAttendee attendee;
        attendee.name = name;
        event.attendees.push_back(attendee);
    }
    EXPECT_EQ(MeetingCardFace::make(event, event.start, std::nullopt).invited, u"5 invited"_s);
}

TEST_F(CardFace, TheTimeLineFollowsTheLocalesClockAndNamesTheCalendarWhenItHasATitle) {
    model::ODEvent event = meeting();
    // In the default locale the times use a 12-hour clock with a narrow no-break space before AM,
    // an en dash between the times and a middle dot before the calendar title.
    EXPECT_EQ(MeetingCardFace::timeLine(event), u"9:00\u202FAM \u2013 9:30\u202FAM \u00B7 Work"_s);
    // The scoped locale gives a 24-hour clock until the test ends, and once the calendar title is
    // cleared, the dot and the title are left off.
    testsupport::ScopedLocale german("de_DE");
    event.calendarTitle.clear();
    event.start = storetest::local(2026, 3, 10, 14);
    event.end = storetest::local(2026, 3, 10, 15);
    EXPECT_EQ(MeetingCardFace::timeLine(event), u"14:00 \u2013 15:00"_s);
}

TEST(CardPlacement, StandsUnderTheTrayItemKeptInsideTheScreen) {
    const QRectF visible(0, 24, 1920, 1056);
    const QSizeF card(340, 240);
    // The tray item spans 1000 to 1024, so centring the 340 px card under it gives 1012 - 170 =
    // 842. The top sits 8 px below the visible area's top of 24.
    EXPECT_EQ(alerts::cardTopLeft(QRectF(1000, 0, 24, 24), visible, card), QPointF(842, 32));
    // Near the right edge the card's right edge stays 8 px inside.
    EXPECT_EQ(alerts::cardTopLeft(QRectF(1900, 0, 20, 24), visible, card), QPointF(1572, 32));
    // Centring under an item at the left edge would give -160, so the card is pushed in to 8 px
    // from the left.
    EXPECT_EQ(alerts::cardTopLeft(QRectF(0, 0, 20, 24), visible, card), QPointF(8, 32));
    // A screen narrower than the card: the right edge wins.
    EXPECT_EQ(alerts::cardTopLeft(QRectF(100, 0, 20, 24), QRectF(0, 0, 300, 600), card), QPointF(-48, 8));
}

// The popover opens under the tray item too: the card goes beside it, or below it
// where the screen has no room beside it, never over it.
TEST(CardPlacement, StandsBesideThePopoverOrBelowItNeverOverIt) {
    const QRectF visible(0, 24, 1920, 1056);
    const QSizeF size(340, 240);
    // Wraps the call with the shared card size and visible area, so each case names only the
    // card's first position and the popover.
    const auto clear = [&](QPointF at, QRectF popover) {
        return alerts::cardTopLeftClearOf(QRectF(at, size), popover, visible);
    };
    // Under the same tray item: to its left, 8 px from it, at the same height.
    EXPECT_EQ(clear(QPointF(842, 32), QRectF(830, 32, 364, 600)), QPointF(830 - 8 - 340, 32));
    // A popover at the left edge: to its right.
    EXPECT_EQ(clear(QPointF(8, 32), QRectF(8, 32, 364, 600)), QPointF(380, 32));
    // Clear of it already: where it was.
    EXPECT_EQ(clear(QPointF(1500, 32), QRectF(830, 32, 364, 600)), QPointF(1500, 32));
    // No room beside it: below it.
    const QRectF narrow(0, 0, 700, 1000);
    // The 700 px screen leaves 168 px on each side of the popover, too little for the 340 px card
    // plus its gap, so the card drops to 8 px below the popover's bottom at 508.
    EXPECT_EQ(alerts::cardTopLeftClearOf(QRectF(QPointF(180, 8), size), QRectF(168, 8, 364, 500), narrow),
              QPointF(180, 516));
    // No room anywhere: where it covers least, inside the screen.
    const QRectF small(0, 0, 800, 600);
    const QRectF popover(218, 8, 364, 584);
    // Here neither side nor below has room, so only bounds are checked: the card stays on screen
    // and overlaps the popover by less than half its width.
    const QPointF least = alerts::cardTopLeftClearOf(QRectF(QPointF(230, 8), size), popover, small);
    EXPECT_TRUE(small.contains(QRectF(least, size)));
    EXPECT_LT(QRectF(least, size).intersected(popover).width(), 340 / 2);
}

TEST(CardPlacement, WithoutATrayItemStandsInTheTopRightCornerAndOverATrayAtTheBottom) {
    const QRectF visible(0, 0, 1920, 1056);
    const QSizeF card(340, 240);
    // With no tray item the card goes to the top-right corner: 1920 - 8 - 340 = 1568 across and 8
    // down.
    EXPECT_EQ(alerts::cardTopLeft(std::nullopt, visible, card), QPointF(1568, 8));
    // With the item below the visible area, the card sits above the visible bottom, still centred
    // at 842: 1056 - 8 - 240 = 808.
    EXPECT_EQ(alerts::cardTopLeft(QRectF(1000, 1060, 24, 20), visible, card), QPointF(842, 808));
}

}  // namespace
