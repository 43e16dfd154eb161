/*
 * Exercises MeetingAlertController against fakes: a fixture adds events to a Work calendar through
 * ek, reloads store and moves a fake clock, while the controller reads store and settings and
 * drives a sound player, a workspace and a recording card presenter. Events added before start()
 * are judged at the first check that start() runs at once; events added later reach the controller
 * through store.reload(). Each test asserts on what the fakes recorded (cards presented, showing
 * or withdrawn, sounds requested, played or beeped, links opened) and on the controller's
 * nextCheck, cardEvent and pendingReminders. Card buttons are pressed through card.actions, which
 * the controller hands to the presenter.
 */
#include "AlertTestSupport.h"
#include "ScreenEnvironment.h"
#include "StoreTestSupport.h"
#include "alerts/MeetingAlertController.h"
#include "platform/sound/FakeSoundPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;
using alerts::MeetingAlertController;
using platform::EntityType;

namespace {

// Default meeting link; the join tests compare workspace.opened against it, so a test that sets
// another link must compare against that one.
const QUrl kZoom(u"https://zoom.us/j/5551234"_s);

// Options for add(): by default a timed 30-minute event with the kZoom link that the user has not
// declined; tests set only what they change with designated initializers.
struct Meeting {
    std::optional<QUrl> link = kZoom;
    double minutes = 30;
    bool declined = false;
    bool allDay = false;
};

// Tuesday 10 March 2026, 9:00:00 in Berlin.
class MeetingAlerts : public ::testing::Test, protected testsupport::ScreenEnvironment {
protected:
    // Every test starts at the same whole-hour local time, so offsets like 600 - 17.25 land on
    // exact minutes; all added events go into the Work calendar created here.
    MeetingAlerts() : ScreenEnvironment(storetest::local(2026, 3, 10, 9)) {
        work = ek.addCalendar(EntityType::Event, u"Work"_s);
    }

    // Moves with clock.advance, so every offset and expected nextCheck below is relative to the
    // fake time at the moment of the call.
    core::Date now() const { return core::Date::now(); }

    // Adds an event starting `offset` seconds from now and loads it.
    platform::PlatformEvent add(const QString& title, double offset, Meeting meeting = {}) {
        // An all-day event ignores offset and minutes and is anchored on today; a timed one starts
        // at now() + offset and lasts meeting.minutes.
        platform::PlatformEvent event =
            meeting.allDay ? storetest::allDayEvent(work, title, now())
                           : storetest::timedEvent(work, title, now() + offset, meeting.minutes);
        // Set on both branches, so a nullopt link also strips the link from an all-day event.
        event.url = meeting.link;
        // Declining is expressed as the current user among the attendees with participantStatus 3;
        // the declined events below are expected to get no card and no join.
        if (meeting.declined) {
            platform::PlatformParticipant me;
            me.name = u"Me"_s;
            me.url = QUrl(u"mailto:me@example.com"_s);
            me.isCurrentUser = true;
            me.participantStatus = 3;
            event.attendees.push_back(me);
        }
        // Tests that later edit or remove the event keep this returned copy and pass it back to
        // ek.
        const platform::PlatformEvent stored = ek.addEvent(event);
        // Once the controller exists this reload is what it reacts to, so an added event can move
        // nextCheck or refresh the card without any clock advance.
        store.reload();
        return stored;
    }

    // First event in the store with that title; an empty id when none matches, which
    // pendingReminders().value() then misses.
    QString idOf(const QString& title) const {
        for (const model::ODEvent& event : store.events())
            if (event.title == title)
                return event.id;
        return {};
    }

    // The controller exists only from here on, so tests set settings and add events first; start()
    // already runs the first check, so a due card shows with no clock advance.
    void start() {
        controller = std::make_unique<MeetingAlertController>(store, settings, workspace, sound, card);
        controller->start();
    }

    // Titles in the order they were presented, refreshes included, so a title appearing twice
    // means the card was presented again.
    QStringList presentedTitles() const {
        QStringList titles;
        for (const model::ODEvent& event : card.presented)
            titles << event.title;
        return titles;
    }

    // Moves the clock on by whole checks.
    void checks(int count) { clock.advance(count * MeetingAlertController::kCheckInterval); }

    platform::PlatformCalendar work;
    // Records requested, played and beeped sounds separately; refusesAll lets a request go
    // unplayed.
    platform::FakeSoundPlayer sound;
    // Records every presented event, the one now showing, the withdrawal count, and the actions
    // the controller wired to the card.
    alertstest::RecordingPresenter card;
    // Held by pointer so a test can destroy the controller while the presenter still holds its
    // actions.
    std::unique_ptr<MeetingAlertController> controller;
};

// 45 s is inside the default 60 s lead, so the card is due at once; the six checks that follow
// stay before the start, yet nothing repeats.
TEST_F(MeetingAlerts, AMeetingWithinTheLeadTimeGetsOneCardAndOneSoundAtTheFirstCheck) {
    add(u"Standup"_s, 45);
    start();
    EXPECT_EQ(presentedTitles(), QStringList{u"Standup"_s});
    EXPECT_EQ(sound.played, QStringList{u"Pop"_s});
    ASSERT_TRUE(controller->cardEvent());
    EXPECT_EQ(controller->cardEvent()->title, u"Standup"_s);
    // Still due on the checks that follow, but announced once.
    checks(6);
    EXPECT_EQ(card.presented.size(), 1u);
    EXPECT_EQ(sound.played.size(), 1);
}

// Without a card the checks fall on whole minutes of the clock, but a card due earlier pulls the
// next check to its due time.
TEST_F(MeetingAlerts, WithoutACardTheChecksWakeOnlyAtTheWholeMinuteYetEachCardComesOnTime) {
    // Starts the app 17.25 s past the minute; the event then starts exactly ten minutes after the
    // whole hour.
    clock.advance(17.25);
    add(u"Planning"_s, 600 - 17.25);
    start();
    // With the tray's title, not a minute after whatever moment the app started.
    EXPECT_EQ(controller->nextCheck(), now() + (60 - 17.25));
    // At the whole minute the following check is a full minute away.
    clock.advance(60 - 17.25);
    EXPECT_EQ(controller->nextCheck(), now() + 60);
    // Now 9:08; the card is due at 9:09, 60 s before the 9:10 start.
    clock.advance(7 * 60);
    // The card falls due 60 s before the start, sooner than the next minute's check.
    EXPECT_EQ(controller->nextCheck(), now() + 60);
    clock.advance(59.5);
    EXPECT_TRUE(card.presented.empty());
    clock.advance(0.5);
    EXPECT_EQ(presentedTitles(), QStringList{u"Planning"_s});
    // A card on screen is looked after every few seconds; once it goes, the checks rest again.
    EXPECT_EQ(controller->nextCheck(), now() + MeetingAlertController::kCheckInterval);
    // Snoozing withdraws the card, so the checks fall back to the 9:10 minute, 60 s away.
    card.actions.snooze();
    EXPECT_EQ(controller->nextCheck(), now() + 60);

    // An event added, or a longer lead time, that falls due sooner moves the next check forward.
    add(u"Soon"_s, 100);
    // Soon starts at 9:10:40 and is due 60 s earlier, 40 s from 9:09.
    EXPECT_EQ(controller->nextCheck(), now() + 40);
    settings.setAlertLeadTime(90);
    // A 90 s lead makes Soon due at 9:09:10, 10 s away.
    EXPECT_EQ(controller->nextCheck(), now() + 10);
}

// A card on screen counts its meeting's seconds: the checks meanwhile fall on seconds its clock turns, a few seconds
// apart, not between two of them, so that the app wakes once for both.
TEST_F(MeetingAlerts, WithACardTheChecksFallOnTheSecondsItsClockTurns) {
    // The half-second offset puts the start between clock seconds, so the card's checks must land
    // on half seconds too.
    add(u"Standup"_s, 45.5);
    start();
    ASSERT_TRUE(controller->cardEvent());
    const core::Date meetingStart = controller->cardEvent()->start;
    for (int i = 0; i < 15; ++i) {
        // Each wait is at most one interval and more than one second short of it: the first wait
        // rounds down to the next second boundary of the countdown.
        const double wait = controller->nextCheck() - now();
        EXPECT_GT(wait, MeetingAlertController::kCheckInterval - 1);
        EXPECT_LE(wait, MeetingAlertController::kCheckInterval);
        const double toStart = meetingStart - controller->nextCheck();
        // A whole number of seconds before the start means the check coincides with a tick of the
        // card's countdown.
        EXPECT_EQ(toStart, std::round(toStart)) << "the card's clock turns then";
        clock.advance(wait);
    }
    EXPECT_EQ(presentedTitles(), QStringList{u"Standup"_s});
}

TEST_F(MeetingAlerts, ACardIsDueOnceTheStartIsNoFartherThanTheLeadTime) {
    // 65 s is outside the 60 s lead; one check later the distance equals the lead, and equality
    // counts as due.
    add(u"Review"_s, 65);
    start();
    EXPECT_TRUE(card.presented.empty());
    // 60 s before the start, exactly the lead time.
    checks(1);
    EXPECT_EQ(presentedTitles(), QStringList{u"Review"_s});
}

// A meeting started exactly 60 s ago is too late; 59 s ago still gets a card, and later checks
// announce neither again.
TEST_F(MeetingAlerts, AMeetingStartedUnderAMinuteAgoIsStillAnnouncedButNotOneStartedAMinuteAgo) {
    add(u"Started a minute ago"_s, -60);
    add(u"Started 59 s ago"_s, -59);
    start();
    EXPECT_EQ(presentedTitles(), QStringList{u"Started 59 s ago"_s});
    checks(3);
    EXPECT_EQ(presentedTitles(), QStringList{u"Started 59 s ago"_s});
}

// A negative lead is treated as zero, so an event 5 s away waits until its start, which one check
// reaches.
TEST_F(MeetingAlerts, ALeadTimeBelowZeroAnnouncesAtTheStartOnly) {
    settings.setAlertLeadTime(-300);
    add(u"Sync"_s, 5);
    start();
    EXPECT_TRUE(card.presented.empty());
    checks(1);
    EXPECT_EQ(presentedTitles(), QStringList{u"Sync"_s});
}

TEST_F(MeetingAlerts, ALeadTimeNoSettingCanHoldIsReadAsTheDefaultAndLeftStored) {
    // From a damaged settings file: every loaded event would be due at every check.
    settings.setAlertLeadTime(1e9);
    add(u"Next week"_s, 7 * 86400);
    add(u"In an hour"_s, 3600);
    add(u"In half a minute"_s, 30);
    start();
    checks(2);
    EXPECT_EQ(presentedTitles(), QStringList{u"In half a minute"_s});
    EXPECT_EQ(settings.alertLeadTime(), 1e9);

    // Up to 86400 s is kept; anything larger or non-finite becomes the 60 s default, and negatives
    // become 0.
    EXPECT_EQ(MeetingAlertController::effectiveLeadTime(86400), 86400);
    EXPECT_EQ(MeetingAlertController::effectiveLeadTime(86401), 60);
    EXPECT_EQ(MeetingAlertController::effectiveLeadTime(std::numeric_limits<double>::quiet_NaN()), 60);
    EXPECT_EQ(MeetingAlertController::effectiveLeadTime(std::numeric_limits<double>::infinity()), 60);
    EXPECT_EQ(MeetingAlertController::effectiveLeadTime(-std::numeric_limits<double>::infinity()), 60);
    EXPECT_EQ(MeetingAlertController::effectiveLeadTime(-5), 0);
    EXPECT_EQ(MeetingAlertController::effectiveLeadTime(900), 900);
}

// All-day and declined events never get a card; the linkless one is held back only by the
// only-with-link setting.
TEST_F(MeetingAlerts, AllDayDeclinedAndLinklessEventsGetNoCardUnlessLinksAreNotAskedFor) {
    add(u"Holiday"_s, 0, {.allDay = true});
    add(u"Declined"_s, 20, {.declined = true});
    add(u"Lunch"_s, 30, {.link = std::nullopt});
    start();
    checks(3);
    EXPECT_TRUE(card.presented.empty());
    EXPECT_TRUE(sound.played.isEmpty());

    // The change takes effect at the next check, and the linkless event is then announced once
    // while the other two stay skipped.
    settings.setAlertOnlyWithLink(false);
    checks(1);
    EXPECT_EQ(presentedTitles(), QStringList{u"Lunch"_s});
    checks(3);
    EXPECT_EQ(presentedTitles(), QStringList{u"Lunch"_s});
}

// Both are due at the start; the second waits one check and then replaces the first on the same
// card, each with its own sound.
TEST_F(MeetingAlerts, TwoMeetingsDueTogetherFollowEachOtherOnTheSameCardEachWithItsSound) {
    add(u"First"_s, 20);
    add(u"Second"_s, 30);
    start();
    EXPECT_EQ(presentedTitles(), QStringList{u"First"_s});
    checks(1);
    EXPECT_EQ(presentedTitles(), (QStringList{u"First"_s, u"Second"_s}));
    // Replaced in place, never taken away between.
    EXPECT_EQ(card.withdrawals, 0);
    EXPECT_EQ(sound.played.size(), 2);
}

TEST_F(MeetingAlerts, AnEditedTitleRefreshesTheCardSilentlyAndAMovedMeetingIsAnnouncedAgain) {
    platform::PlatformEvent standup = add(u"Standup"_s, 30);
    start();
    ASSERT_EQ(card.presented.size(), 1u);

    standup.title = u"Standup (moved room)"_s;
    // Keeps the saved copy so the later move edits the stored event.
    standup = ek.saveEvent(standup, platform::Span::ThisEvent, true);
    store.reload();
    // A changed title alone is presented again in place: no new sound and no withdrawal.
    EXPECT_EQ(presentedTitles(), (QStringList{u"Standup"_s, u"Standup (moved room)"_s}));
    EXPECT_EQ(sound.played.size(), 1);
    EXPECT_EQ(card.withdrawals, 0);
    // A reload that changes nothing leaves the card alone.
    store.reload();
    EXPECT_EQ(card.presented.size(), 2u);

    // Another start is another event: the card goes, and the moved one is due anew.
    standup.startDate = *standup.startDate + 20;
    standup.endDate = *standup.endDate + 20;
    ek.saveEvent(standup, platform::Span::ThisEvent, true);
    store.reload();
    EXPECT_EQ(card.withdrawals, 1);
    EXPECT_FALSE(controller->cardEvent());
    checks(1);
    EXPECT_EQ(card.presented.size(), 3u);
    EXPECT_EQ(sound.played.size(), 2);
}

TEST_F(MeetingAlerts, ADeletedMeetingTakesItsCardAway) {
    const platform::PlatformEvent standup = add(u"Standup"_s, 30);
    start();
    // Removal is seen on reload: the card is withdrawn without any check.
    ek.removeEvent(standup, platform::Span::ThisEvent, true);
    store.reload();
    EXPECT_EQ(card.withdrawals, 1);
    EXPECT_FALSE(controller->cardEvent());
}

TEST_F(MeetingAlerts, RemindAtStartBringsTheCardBackAtTheFirstCheckFromTheStart) {
    add(u"Planning"_s, 42);
    start();
    // The card is withdrawn and a reminder is set for the exact start, 42 s away.
    card.actions.remindAtStart();
    EXPECT_EQ(card.withdrawals, 1);
    EXPECT_EQ(controller->pendingReminders().value(idOf(u"Planning"_s)), now() + 42);
    // Reminders fire at the first check at or after their time, here 45 s, and are then dropped.
    checks(8);  // 40 s: not yet
    EXPECT_EQ(card.presented.size(), 1u);
    checks(1);  // 45 s
    EXPECT_EQ(card.presented.size(), 2u);
    EXPECT_TRUE(controller->pendingReminders().isEmpty());
    EXPECT_EQ(sound.played.size(), 2);
}

TEST_F(MeetingAlerts, ASnoozedCardReturnsFiveMinutesLaterAndGoesAgainWhenPastTheAutoDismissTime) {
    // Cards may stay only 60 s after their meeting starts.
    settings.setAlertAutoDismissAfter(60);
    add(u"Planning"_s, 30);
    start();
    card.actions.snooze();
    // Snooze sets the reminder 300 s ahead.
    EXPECT_EQ(controller->pendingReminders().value(idOf(u"Planning"_s)), now() + 300);
    checks(59);
    EXPECT_EQ(card.presented.size(), 1u);
    // The reminder brings the card back at 300 s although the meeting has already run 270 s; the
    // next check then removes it.
    checks(1);
    EXPECT_EQ(card.presented.size(), 2u);
    EXPECT_TRUE(card.showing);
    // Running for 275 s by now, past the 60 s the card may stay.
    checks(1);
    EXPECT_FALSE(card.showing);
    EXPECT_FALSE(controller->cardEvent());
}

// Both reminders come due during the 70 checks, one for a deleted event and one for an ended one;
// neither presents a card and both are removed.
TEST_F(MeetingAlerts, AReminderOfADeletedOrEndedMeetingIsDroppedSilently) {
    const platform::PlatformEvent gone = add(u"Gone"_s, 10);
    add(u"Short"_s, 30, {.minutes = 1});
    start();
    // Gone was shown first; Short follows one check later as in the two-meetings test.
    card.actions.snooze();  // "Gone"
    checks(1);
    ASSERT_EQ(presentedTitles(), (QStringList{u"Gone"_s, u"Short"_s}));
    card.actions.snooze();  // "Short", over long before the snooze ends
    ek.removeEvent(gone, platform::Span::ThisEvent, true);
    store.reload();
    checks(70);
    EXPECT_EQ(card.presented.size(), 2u);
    EXPECT_TRUE(controller->pendingReminders().isEmpty());
}

// Auto-dismiss counts from the start and is inclusive: at 300 s run the card stays, one check
// later it goes; with no auto-dismiss the card lasts until the end.
TEST_F(MeetingAlerts, TheCardGoesWhenTheMeetingEndsOrHasRunPastTheAutoDismissTime) {
    settings.setAlertAutoDismissAfter(300);
    add(u"Long"_s, 30, {.minutes = 60});
    start();
    checks(66);  // 330 s: the meeting has run 300 s, not more
    EXPECT_TRUE(card.showing);
    checks(1);
    EXPECT_FALSE(card.showing);

    settings.setAlertAutoDismissAfter(std::nullopt);
    // Added at 335 s, so Brief starts 30 s later and ends 150 s after being added.
    add(u"Brief"_s, 30, {.minutes = 2});
    checks(1);
    ASSERT_TRUE(card.showing);
    EXPECT_EQ(card.showing->title, u"Brief"_s);
    // Twenty-nine checks after adding, 145 s, five seconds before the end.
    checks(28);  // 5 s before the end
    EXPECT_TRUE(card.showing);
    checks(1);  // at the end
    EXPECT_FALSE(card.showing);
}

// Switching off withdraws the card and drops the snooze reminder; switching on again announces
// neither event a second time.
TEST_F(MeetingAlerts, SwitchingAlertsOffHidesTheCardAndForgetsRemindersAndOnAgainAnnouncesNothingTwice) {
    add(u"Snoozed"_s, 10);
    add(u"Showing"_s, 20);
    start();
    card.actions.snooze();
    checks(1);
    ASSERT_TRUE(card.showing);
    settings.setMeetingAlertsEnabled(false);
    EXPECT_FALSE(card.showing);
    EXPECT_TRUE(controller->pendingReminders().isEmpty());
    checks(2);
    settings.setMeetingAlertsEnabled(true);
    checks(70);
    EXPECT_EQ(presentedTitles(), (QStringList{u"Snoozed"_s, u"Showing"_s}));
}

// The setting is changed with signals blocked, so the controller only learns of it when it next
// reads settings at a check.
TEST_F(MeetingAlerts, WithAlertsOffNoCardComesButAShowingOneStillExpires) {
    settings.setAlertAutoDismissAfter(std::nullopt);
    add(u"Brief"_s, 10, {.minutes = 1});
    start();
    ASSERT_TRUE(card.showing);
    // Switched off in the settings file of another process: no signal reaches us.
    settings.blockSignals(true);
    settings.setMeetingAlertsEnabled(false);
    settings.blockSignals(false);
    add(u"Later"_s, 40);
    // 75 s on, Brief has ended at 70 s and is withdrawn, while Later, due since it was added,
    // never gets a card.
    checks(15);
    EXPECT_FALSE(card.showing);
    EXPECT_EQ(presentedTitles(), QStringList{u"Brief"_s});
}

// Join opens the card's link and closes the card; on a linkless card it opens nothing; close
// removes the card without leaving a reminder.
TEST_F(MeetingAlerts, TheCardsButtonsJoinAndCloseIt) {
    add(u"Standup"_s, 30);
    start();
    card.actions.join();
    EXPECT_EQ(workspace.opened, QList<QUrl>{kZoom});
    EXPECT_FALSE(card.showing);

    add(u"Lunch"_s, 40, {.link = std::nullopt});
    settings.setAlertOnlyWithLink(false);
    checks(1);
    ASSERT_TRUE(card.showing);
    card.actions.join();
    EXPECT_EQ(workspace.opened.size(), 1);
    add(u"Coffee"_s, 50, {.link = std::nullopt});
    checks(1);
    card.actions.close();
    EXPECT_FALSE(card.showing);
    EXPECT_TRUE(controller->pendingReminders().isEmpty());
}

// The copied actions outlive the controller; calling them afterwards must open nothing.
TEST_F(MeetingAlerts, AnActionOfACardOutlivingItsControllerDoesNothing) {
    add(u"Standup"_s, 30);
    start();
    const alerts::MeetingCardActions actions = card.actions;
    controller.reset();
    actions.join();
    actions.snooze();
    actions.close();
    EXPECT_TRUE(workspace.opened.isEmpty());
}

// An accepted meeting under way wins over the next one; at now + 1200 the first has ended and
// Next, started 600 s earlier, is the one under way.
TEST_F(MeetingAlerts, TheJoinKeyPrefersAMeetingUnderWayToTheNextOne) {
    add(u"Next"_s, 600);
    add(u"Under way"_s, -600, {.minutes = 30});
    add(u"Declined and under way"_s, -300, {.declined = true});
    start();
    controller->joinNextMeeting(now());
    EXPECT_EQ(workspace.opened, QList<QUrl>{kZoom});
    ASSERT_TRUE(MeetingAlertController::joinTarget(std::nullopt, store.events(), now()));
    EXPECT_EQ(MeetingAlertController::joinTarget(std::nullopt, store.events(), now())->title, u"Under way"_s);
    EXPECT_EQ(MeetingAlertController::joinTarget(std::nullopt, store.events(), now() + 1200)->title, u"Next"_s);
    EXPECT_EQ(sound.beeps, 0);
}

// A meeting exactly twelve hours ahead is out of range and every other event is excluded, so the
// key only beeps; one second later Tonight is in range.
TEST_F(MeetingAlerts, TheJoinKeyLooksLessThanTwelveHoursAheadAndRingsTheBellWithNothingToJoin) {
    add(u"Tonight"_s, 12 * 3600);
    add(u"Declined"_s, 60, {.declined = true});
    add(u"Holiday"_s, 0, {.link = kZoom, .allDay = true});
    add(u"No link"_s, 120, {.link = std::nullopt});
    start();
    controller->joinNextMeeting(now());
    EXPECT_TRUE(workspace.opened.isEmpty());
    EXPECT_EQ(sound.beeps, 1);
    clock.advance(1);
    controller->joinNextMeeting(now());
    EXPECT_EQ(workspace.opened.size(), 1);
}

// With a card showing, the key joins the card's meeting and removes the card; a linkless card is
// left up and the key joins the meeting under way instead.
TEST_F(MeetingAlerts, TheJoinKeyJoinsTheCardsMeetingAndTakesTheCardAwayButLeavesALinklessCard) {
    settings.setAlertOnlyWithLink(false);
    add(u"On the card"_s, 30, {.link = QUrl(u"https://meet.google.com/abc-defg-hij"_s)});
    add(u"Under way"_s, -600);
    start();
    ASSERT_EQ(card.showing->title, u"On the card"_s);
    controller->joinNextMeeting(now());
    EXPECT_EQ(workspace.opened, QList<QUrl>{QUrl(u"https://meet.google.com/abc-defg-hij"_s)});
    EXPECT_FALSE(card.showing);

    add(u"Linkless"_s, 40, {.link = std::nullopt});
    checks(1);
    ASSERT_EQ(card.showing->title, u"Linkless"_s);
    controller->joinNextMeeting(now());
    EXPECT_EQ(workspace.opened.last(), kZoom);
    EXPECT_TRUE(card.showing);
}

// Only web addresses are opened: a file link injected through showCard makes the key beep and the
// card's join button open nothing.
TEST_F(MeetingAlerts, ALinkThatIsNoWebAddressIsNeverOpenedAndTheBellRings) {
    add(u"Odd"_s, 30, {.link = QUrl(u"https://zoom.us/j/1"_s)});
    start();
    model::ODEvent odd = *controller->cardEvent();
    odd.meeting->url = QUrl(u"file:///etc/passwd"_s);
    controller->showCard(odd);
    controller->joinNextMeeting(now());
    EXPECT_TRUE(workspace.opened.isEmpty());
    EXPECT_EQ(sound.beeps, 1);
    card.actions.join();
    EXPECT_TRUE(workspace.opened.isEmpty());
}

// A refused sound is still requested but not played, and the card shows anyway; with no sound set,
// no request is made at all.
TEST_F(MeetingAlerts, ASoundTheDesktopRefusesOrNoSoundAtAllStillShowsTheCard) {
    sound.refusesAll = true;
    add(u"First"_s, 20);
    start();
    EXPECT_EQ(sound.requested, QStringList{u"Pop"_s});
    EXPECT_TRUE(sound.played.isEmpty());
    EXPECT_TRUE(card.showing);

    settings.setAlertSound(std::nullopt);
    add(u"Second"_s, 30);
    checks(1);
    EXPECT_EQ(card.showing->title, u"Second"_s);
    EXPECT_EQ(sound.requested.size(), 1);
}

// showCard with the same event under a new title presents it again without a second sound.
TEST_F(MeetingAlerts, ACardShownThroughTheApplicationStateCallbackRefreshesInPlaceWithoutASecondSound) {
    add(u"Standup"_s, 30);
    start();
    model::ODEvent changed = *controller->cardEvent();
    changed.title = u"Standup, room 4"_s;
    controller->showCard(changed);
    EXPECT_EQ(presentedTitles(), (QStringList{u"Standup"_s, u"Standup, room 4"_s}));
    EXPECT_EQ(sound.played.size(), 1);
}

}  // namespace
