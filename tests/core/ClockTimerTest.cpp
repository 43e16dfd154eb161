/*
 * Tests ClockTimer, which emits timeout once Date::now() reaches an absolute moment, first against
 * a ScopedTestClock and then against the wall clock. With the test clock, advance() fires every
 * timer it passes in order of moment, and set() jumps straight to its target. With the wall clock,
 * timers that share a moment fire from one wake of the event loop. Callbacks may restart, stop or
 * delete other timers, and each test checks what still fires afterwards and what stays registered
 * through pendingTimers().
 */
#include "core/Clock.h"
#include "core/ClockTimer.h"

#include "EventLoop.h"

#include <QEvent>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using core::ClockTimer;
using core::Date;

// An arbitrary base moment: each test reads firing times as Date::now() - kStart, in seconds.
const Date kStart(1'700'000'000);

TEST(ClockTimerOnTestClock, FiresInOrderOfMomentsWithNowAtEachMoment) {
    core::ScopedTestClock clock(kStart);
    ClockTimer late;
    ClockTimer early;
    ClockTimer tied;
    std::vector<std::pair<int, double>> fired;
    // Each callback records its timer's tag and how far the clock had got when it ran, so both
    // order and reading of now are checked.
    QObject::connect(&late, &ClockTimer::timeout, [&] { fired.push_back({3, Date::now() - kStart}); });
    QObject::connect(&early, &ClockTimer::timeout, [&] { fired.push_back({1, Date::now() - kStart}); });
    QObject::connect(&tied, &ClockTimer::timeout, [&] { fired.push_back({2, Date::now() - kStart}); });
    // They are started late, early, tied: early and tied share kStart + 10, and early was started
    // first.
    late.startAt(kStart + 30);
    early.startAt(kStart + 10);
    tied.startAt(kStart + 10);

    // This stops half a second short of +10, so nothing may fire yet.
    clock.advance(9.5);
    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(early.isActive());
    // The clock goes to +24.5 and passes +10, so early and tied run with now reading exactly 10.
    // The clock is left at 24.5, and late, due at +30, waits.
    clock.advance(15);
    ASSERT_EQ(fired.size(), 2U);
    EXPECT_EQ(fired[0], std::make_pair(1, 10.0));
    EXPECT_EQ(fired[1], std::make_pair(2, 10.0));  // same moment: the one started first fires first
    EXPECT_FALSE(early.isActive());
    EXPECT_EQ(Date::now(), kStart + 24.5);
    clock.advance(100);
    ASSERT_EQ(fired.size(), 3U);
    EXPECT_EQ(fired[2], std::make_pair(3, 30.0));
    // Zero pending means each fired timer has been taken off the clock's list.
    EXPECT_EQ(clock.clock().pendingTimers(), 0);
}

TEST(ClockTimerOnTestClock, ATimerThatStartsItselfAgainFiresAtEveryMomentPassed) {
    // The clock starts 5 s after kStart, so advance(200) ends at +205. Each callback restarts the
    // timer 60 s after now, which is the moment it fired, so the ticks land at 60, 120 and 180,
    // and 240 is left pending.
    core::ScopedTestClock clock(kStart + 5);
    ClockTimer minute;
    std::vector<double> ticks;
    QObject::connect(&minute, &ClockTimer::timeout, [&] {
        ticks.push_back(Date::now() - kStart);
        minute.startAt(Date::now() + 60);
    });
    minute.startAt(kStart + 60);
    clock.advance(200);
    EXPECT_EQ(ticks, (std::vector<double>{60, 120, 180}));
    EXPECT_EQ(minute.moment(), kStart + 240);
}

// Unlike advance(), set() fires what fell due only once, with now already at the target. The
// restart therefore lands at 8 h + 60 s and does not catch up on each missed minute.
TEST(ClockTimerOnTestClock, AJumpFiresWhatFellDueOnceWithNowAlreadyThere) {
    core::ScopedTestClock clock(kStart);
    ClockTimer minute;
    std::vector<double> ticks;
    QObject::connect(&minute, &ClockTimer::timeout, [&] {
        ticks.push_back(Date::now() - kStart);
        minute.startAt(Date::now() + 60);
    });
    minute.startAt(kStart + 60);
    clock.set(kStart - 3600);  // backwards: nothing is due
    EXPECT_TRUE(ticks.empty());
    clock.set(kStart + 8 * 3600);  // a night asleep
    EXPECT_EQ(ticks, (std::vector<double>{8 * 3600}));
    EXPECT_EQ(minute.moment(), kStart + 8 * 3600 + 60);
}

// Four ways a timer can be cancelled: stop(), destruction, the destruction of a singleShotAt
// context, and deleting the object singleShotAt returns. Zero pending afterwards shows none of
// them stayed registered.
TEST(ClockTimerOnTestClock, StoppedOrDestroyedTimersAndGoneContextsNeverFire) {
    core::ScopedTestClock clock(kStart);
    int calls = 0;
    ClockTimer stopped;
    QObject::connect(&stopped, &ClockTimer::timeout, [&] { ++calls; });
    stopped.startAt(kStart + 1);
    stopped.stop();
    {
        ClockTimer destroyed;
        QObject::connect(&destroyed, &ClockTimer::timeout, [&] { ++calls; });
        destroyed.startAt(kStart + 1);
    }
    auto context = std::make_unique<QObject>();
    ClockTimer::singleShotAt(kStart + 1, context.get(), [&] { ++calls; });
    context.reset();
    auto cancelledContext = std::make_unique<QObject>();
    delete ClockTimer::singleShotAt(kStart + 1, cancelledContext.get(), [&] { ++calls; });

    clock.advance(10);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(clock.clock().pendingTimers(), 0);
}

// A single shot whose moment is already past does not run at scheduling. It runs at the next move,
// even advance(0), and never again.
TEST(ClockTimerOnTestClock, SingleShotFiresOnceAndAMomentAlreadyPastFiresAtTheNextMove) {
    core::ScopedTestClock clock(kStart);
    QObject context;
    int calls = 0;
    ClockTimer::singleShotAt(kStart - 5, &context, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    clock.advance(0);
    EXPECT_EQ(calls, 1);
    clock.advance(100);
    EXPECT_EQ(calls, 1);
}

// The test clock is destroyed while the timer is active, which leaves the timer inactive. Calling
// stop() after that must still be harmless.
TEST(ClockTimerOnTestClock, TimersOutliveTheirClockWithoutFiring) {
    ClockTimer timer;
    {
        core::ScopedTestClock clock(kStart);
        timer.startAt(kStart + 1);
        EXPECT_TRUE(timer.isActive());
    }
    EXPECT_FALSE(timer.isActive());
    timer.stop();
}

TEST(ClockTimerOnSystemClock, FiresOnceTheWallClockHasReachedTheMoment) {
    ClockTimer timer;
    Date firedAt;
    int calls = 0;
    QObject::connect(&timer, &ClockTimer::timeout, [&] {
        firedAt = Date::now();
        ++calls;
    });
    // The moment is 50 ms ahead, and waitUntil allows 5000 ms.
    const Date moment = Date::now() + 0.05;
    timer.startAt(moment);
    ASSERT_TRUE(testsupport::waitUntil([&] { return calls > 0; }, 5000));
    // Never a hair early: whoever waits for a whole minute reads the new minute.
    EXPECT_GE(firedAt, moment);
    // Spinning on afterwards shows a fired timer stays quiet.
    testsupport::spinEventLoop(30);
    EXPECT_EQ(calls, 1);

    timer.startAt(Date::now() - 10);  // already past: the next turn of the loop
    ASSERT_TRUE(testsupport::waitUntil([&] { return calls == 2; }, 5000));
}

// The tray's title, the agenda, the alerts and the look for a new day all wait for the next whole minute: they
// share one wake, fire in the order they were started, and what one does to another from its callback holds.
TEST(ClockTimerOnSystemClock, TimersForOneMomentFireTogetherInTheOrderStartedAndMayChangeEachOther) {
    // Five timers share this moment. first's callback posts a queued call that sets loopTurned,
    // stops one timer, deletes another and restarts a fourth at the same moment, which is by then
    // past.
    const Date moment = Date::now() + 0.05;
    std::vector<QString> fired;
    bool loopTurned = false;
    ClockTimer first;
    ClockTimer stoppedByFirst;
    auto deletedByFirst = std::make_unique<ClockTimer>();
    ClockTimer startedAgainByFirst;
    ClockTimer last;
    QObject::connect(&first, &ClockTimer::timeout, [&] {
        fired.push_back(QStringLiteral("first"));
        QMetaObject::invokeMethod(&first, [&] { loopTurned = true; }, Qt::QueuedConnection);
        stoppedByFirst.stop();
        deletedByFirst.reset();
        startedAgainByFirst.startAt(moment);
    });
    QObject::connect(&stoppedByFirst, &ClockTimer::timeout, [&] { fired.push_back(QStringLiteral("stopped")); });
    QObject::connect(deletedByFirst.get(), &ClockTimer::timeout, [&] { fired.push_back(QStringLiteral("deleted")); });
    QObject::connect(&startedAgainByFirst, &ClockTimer::timeout, [&] {
        fired.push_back(loopTurned ? QStringLiteral("again, a turn later") : QStringLiteral("again, at once"));
    });
    QObject::connect(&last, &ClockTimer::timeout, [&] {
        fired.push_back(loopTurned ? QStringLiteral("last, a turn later") : QStringLiteral("last"));
    });
    for (ClockTimer* timer : {&first, &stoppedByFirst, deletedByFirst.get(), &startedAgainByFirst, &last})
        timer->startAt(moment);

    ASSERT_TRUE(testsupport::waitUntil([&] { return fired.size() >= 3; }, 5000));
    testsupport::spinEventLoop(30);
    // Only first and last fire in the shared wake. The restarted timer waits until the queued call
    // has run, and the stopped and deleted timers never fire.
    EXPECT_EQ(fired, (std::vector<QString>{QStringLiteral("first"), QStringLiteral("last"),
                                           QStringLiteral("again, a turn later")}));
    EXPECT_FALSE(first.isActive() || startedAgainByFirst.isActive() || last.isActive());

    // A timer stopped before its moment, the last of its moment, leaves nothing to fire.
    ClockTimer alone;
    int aloneCalls = 0;
    QObject::connect(&alone, &ClockTimer::timeout, [&] { ++aloneCalls; });
    alone.startAt(Date::now() + 0.02);
    alone.stop();
    testsupport::spinEventLoop(60);
    EXPECT_EQ(aloneCalls, 0);
}

// A countdown starts its timer again each time it fires: the loop must wake once a moment, for the
// moment alone, with nothing posted that wakes it again (the spent wake's deletion).
TEST(ClockTimerOnSystemClock, ATimerStartedAgainFromItsOwnFiringPostsNothingToTheLoop) {
    // Counts DeferredDelete events passing through the application. The earlier spin flushes
    // deletes left by previous tests so they are not counted.
    struct DeferredDeletes : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            count += event->type() == QEvent::DeferredDelete ? 1 : 0;
            return false;
        }
    } deletes;
    testsupport::spinEventLoop(10);
    QCoreApplication::instance()->installEventFilter(&deletes);
    ClockTimer tick;
    int calls = 0;
    QObject::connect(&tick, &ClockTimer::timeout, [&] {
        ++calls;
        tick.startAt(Date::now() + 0.01);
    });
    tick.startAt(Date::now() + 0.01);
    // Four firings 10 ms apart are enough to show that restarting from inside timeout leaves no
    // deferred deletion behind.
    ASSERT_TRUE(testsupport::waitUntil([&] { return calls >= 4; }, 5000));
    QCoreApplication::instance()->removeEventFilter(&deletes);
    tick.stop();
    EXPECT_EQ(deletes.count, 0);
}

}  // namespace
