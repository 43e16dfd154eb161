// The store's reads off the main thread, run on threads of the test's own so that the thread-sanitized build sees
// what they share with the main thread, with reads of the calendar database the test answers in the order it wants.

#include "EventLoop.h"
#include "HeldFetchStore.h"
#include "OwnThreads.h"
#include "StoreTestSupport.h"
#include "core/Clock.h"
#include "store/CalendarStore.h"

#include <QSignalSpy>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

using namespace storetest;
using platform::EntityType;
using store::CalendarStore;
using namespace Qt::Literals::StringLiterals;

namespace {

class CalendarStoreThreads : public ::testing::Test {
protected:
    void SetUp() override { ek.addEvent(timedEvent(work, u"Standup"_s, local(2026, 3, 10, 9, 30))); }

    CalendarStore& open() {
        m_store = std::make_unique<CalendarStore>(ek);
        m_store->setJobRunner(threads.runner());
        return *m_store;
    }

    QStringList titles() const {
        QStringList t;
        for (const auto& e : m_store->events())
            t << e.title;
        return t;
    }
    model::ODEvent create(const QString& title, core::Date start) {
        model::EventDraft draft(title, start);
        draft.calendarID = work.calendarIdentifier;
        return m_store->create(draft);
    }
    // Answers every read as it comes, until the store shows what is asked for.
    bool settlesOn(const QStringList& expected, core::Date loadedUpTo) {
        return testsupport::waitUntil([&] {
            ek.finishReads();
            return titles() == expected && m_store->loadedRange().end() == loadedUpTo;
        });
    }

    core::ScopedTestClock clock{local(2026, 3, 10, 9, 0)};
    testsupport::OwnThreads threads;
    HeldFetchStore ek;
    platform::PlatformCalendar work = ek.addCalendar(EntityType::Event, u"Work"_s);
    std::unique_ptr<CalendarStore> m_store;
};

// Holds the store's jobs until the test runs them, here.
class HeldJobs {
public:
    store::JobRunner runner() {
        return [this](std::function<void()> job) { m_jobs.push_back(std::move(job)); };
    }
    // Runs every job held, and those they hand on, letting go of each once it ran.
    void run() {
        while (!m_jobs.empty()) {
            std::vector<std::function<void()>> jobs = std::exchange(m_jobs, {});
            for (std::function<void()>& job : jobs)
                std::exchange(job, nullptr)();
        }
    }

private:
    std::vector<std::function<void()>> m_jobs;
};

}  // namespace

// A sync's read in the background fetches tens of thousands of the calendar database's events, which the store's
// future holds until its last copy goes: they are let go of in a job of the store's, not on the main thread as the
// events made of them are published.
TEST_F(CalendarStoreThreads, WhatAReadInTheBackgroundFetchedIsLetGoOfInAJobNotWhereItsEventsArePublished) {
    CalendarStore& store = open();
    HeldJobs jobs;
    store.setJobRunner(jobs.runner());
    // Made here: a literal's text counts as shared whoever holds it.
    const QString mark = u"fetched %1"_s.arg(7);
    ek.markAnswers(mark);
    ek.changeElsewhere(timedEvent(work, u"Lunch"_s, local(2026, 3, 10, 12)));
    clock.advance(0.3);
    ASSERT_EQ(ek.heldReads(), 1u);
    ek.answer(0);
    ek.forgetAnswers();
    ASSERT_FALSE(mark.isDetached()) << "the answer is with the store";
    // The events are made, and published.
    jobs.run();
    ASSERT_TRUE(testsupport::waitUntil([&] { return titles().contains(u"Lunch"_s); }));
    EXPECT_FALSE(mark.isDetached()) << "what was fetched waits for a job";
    jobs.run();
    EXPECT_TRUE(mark.isDetached());
    store.setJobRunner(threads.runner());
}

// A read in the background that a newer one replaces is cancelled, and its answer, however late, publishes nothing:
// its events are older than those published since.
TEST_F(CalendarStoreThreads, ADroppedReadInTheBackgroundIsCancelledAndItsLateAnswerPublishesNothing) {
    CalendarStore& store = open();
    ek.changeElsewhere(timedEvent(work, u"Lunch"_s, local(2026, 3, 10, 12)));
    clock.advance(0.3);
    ASSERT_EQ(ek.heldReads(), 1u);
    // The app's own change is read at once; the read under way is dropped.
    create(u"Review"_s, local(2026, 3, 10, 15));
    EXPECT_TRUE(ek.cancelled(0));
    ek.changeElsewhere(timedEvent(work, u"Dinner"_s, local(2026, 3, 10, 19)));
    clock.advance(0.3);
    ASSERT_EQ(ek.reads(), 2u);
    const QStringList published{u"Standup"_s, u"Lunch"_s, u"Review"_s};
    ASSERT_EQ(titles(), published);

    QSignalSpy changes(&store, &CalendarStore::eventsChanged);
    ek.finishRead(0);
    testsupport::spinEventLoop(50);
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(titles(), published);

    ek.finishRead(1);
    EXPECT_TRUE(testsupport::waitUntil([&] { return titles().contains(u"Dinner"_s); }));
    EXPECT_EQ(titles(), (QStringList{u"Standup"_s, u"Lunch"_s, u"Review"_s, u"Dinner"_s}));
}

// The days added to the window are merged with the window's events on another thread, from the list as it was. When
// the window is read anew meanwhile (a read in the background ends), the merge is of the old list: the days are read
// again next to the new one.
TEST_F(CalendarStoreThreads, DaysAddedWhileTheWindowIsReadAnewOnAnotherThreadAreMergedWithWhatThatReadGave) {
    ek.addEvent(timedEvent(work, u"In May"_s, local(2026, 5, 4, 10)));
    CalendarStore& store = open();
    ek.changeElsewhere(timedEvent(work, u"Lunch"_s, local(2026, 3, 10, 12)));
    clock.advance(0.3);
    store.ensureLoaded({local(2026, 5, 1), 31 * 86400.0});
    ASSERT_EQ(ek.heldReads(), 2u);
    ek.finishRead(0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return titles().contains(u"Lunch"_s); }));

    QSignalSpy ranges(&store, &CalendarStore::loadedRangeChanged);
    ek.finishRead(1);
    ASSERT_TRUE(testsupport::waitUntil([&] { return ek.heldReads() == 1; })) << "read again";
    EXPECT_TRUE(ranges.isEmpty());
    EXPECT_EQ(titles(), (QStringList{u"Standup"_s, u"Lunch"_s}));

    EXPECT_TRUE(settlesOn({u"Standup"_s, u"Lunch"_s, u"In May"_s}, local(2026, 6, 1)));
}

// The same when the app's own change is read meanwhile.
TEST_F(CalendarStoreThreads, DaysAddedWhileAChangeOfTheAppsIsReadAreMergedWithIt) {
    ek.addEvent(timedEvent(work, u"In May"_s, local(2026, 5, 4, 10)));
    open();
    m_store->ensureLoaded({local(2026, 5, 1), 31 * 86400.0});
    create(u"Created meanwhile"_s, local(2026, 3, 11, 9));
    ek.finishRead(0);
    EXPECT_TRUE(settlesOn({u"Standup"_s, u"Created meanwhile"_s, u"In May"_s}, local(2026, 6, 1)));
}

// A sync while the added days are merged: its events reach the added days as well as the window's, each once, and
// May is never shown without the one the sync brought there.
TEST_F(CalendarStoreThreads, ASyncWhileAddedDaysAreMergedOnAnotherThreadReachesTheAddedDaysToo) {
    ek.addEvent(timedEvent(work, u"In May"_s, local(2026, 5, 4, 10)));
    CalendarStore& store = open();
    int staleMays = 0;
    QObject::connect(&store, &CalendarStore::eventsChanged, &store, [&] {
        if (store.loadedRange().end() == local(2026, 6, 1) && !titles().contains(u"Booked in May"_s))
            ++staleMays;
    });
    store.ensureLoaded({local(2026, 5, 1), 31 * 86400.0});
    ek.changeElsewhere(timedEvent(work, u"Booked in May"_s, local(2026, 5, 6, 10)));
    ek.changeElsewhere(timedEvent(work, u"Dinner"_s, local(2026, 3, 10, 19)));
    clock.advance(0.3);
    // The merge ends while the window is read again in the background.
    ASSERT_EQ(ek.heldReads(), 2u);
    ek.finishRead(0);
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return ek.reads() == 3 || store.loadedRange().end() == local(2026, 6, 1); }));
    EXPECT_TRUE(settlesOn({u"Standup"_s, u"Dinner"_s, u"In May"_s, u"Booked in May"_s}, local(2026, 6, 1)));
    EXPECT_EQ(staleMays, 0);
}

// A change read while a merge runs on another thread makes its list anew: the merge still reads the old one.
TEST_F(CalendarStoreThreads, ChangesReadWhileAddedDaysAreMergedOnAnotherThreadLeaveTheMergedListAlone) {
    ek.tellChanges();
    for (int day = 1; day <= 28; ++day)
        ek.addEvent(timedEvent(work, u"Day %1"_s.arg(day), local(2026, 3, day, 8)));
    ek.addEvent(timedEvent(work, u"In May"_s, local(2026, 5, 4, 10)));
    CalendarStore& store = open();
    store.ensureLoaded({local(2026, 5, 1), 31 * 86400.0});
    ASSERT_EQ(ek.heldReads(), 1u);
    // The merge starts, and before its result is in, a change of the app's own is read here.
    ek.answer(0);
    create(u"Created meanwhile"_s, local(2026, 3, 11, 9));
    ASSERT_TRUE(testsupport::waitUntil([&] {
        ek.finishReads();
        return store.loadedRange().end() == local(2026, 6, 1);
    }));
    const QStringList shown = titles();
    EXPECT_EQ(shown.count(u"Created meanwhile"_s), 1);
    EXPECT_EQ(shown.count(u"In May"_s), 1);
    EXPECT_EQ(shown.count(u"Day 11"_s), 1);
    EXPECT_EQ(shown.size(), 31);
}
