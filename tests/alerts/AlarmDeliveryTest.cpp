#include "../platform/eventstore/vdir/VdirFixture.h"
#include "ScreenEnvironment.h"
#include "StoreTestSupport.h"
#include "alerts/AlarmDelivery.h"
#include "alerts/AlarmLedger.h"
#include "model/Drafts.h"
#include "platform/notifications/FakeNotifications.h"
#include "platform/privacy/FakePrivacy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

using namespace Qt::Literals::StringLiterals;
using alerts::AlarmDelivery;
using alerts::AlarmLedger;
using platform::EntityType;
using platform::PlatformAlarm;

namespace {

constexpr double kMinute = 60;

PlatformAlarm before(double minutes) {
    return PlatformAlarm{-minutes * kMinute, std::nullopt};
}

PlatformAlarm at(core::Date moment) {
    return PlatformAlarm{0, moment};
}

// A ledger as a version before wrote it (`version` 1 or 2): one item, by `key`, shown until `moment`.
void writeEarlierLedger(const QString& path, int version, quint64 key, core::Date moment) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("ORBITDAY-ALARMS-SHOWN " + QByteArray::number(version) + '\n' +
               QByteArray::number(key, 16).rightJustified(16, '0') + ' ' +
               QByteArray::number(static_cast<qint64>(moment.secondsSince1970())) + '\n');
}

// Tuesday 10 March 2026, 9:00:00 in Berlin; the ledger in the test's own state folder.
class Alarms : public ::testing::Test, protected testsupport::ScreenEnvironment {
protected:
    Alarms() : ScreenEnvironment(storetest::local(2026, 3, 10, 9)) {
        work = ek.addCalendar(EntityType::Event, u"Work"_s);
        todo = ek.addCalendar(EntityType::Reminder, u"Errands"_s);
        QFile::remove(ledgerPath());
    }
    ~Alarms() override { QFile::remove(ledgerPath()); }

    static QString ledgerPath() { return AlarmLedger::defaultPath(); }
    core::Date now() const { return core::Date::now(); }

    platform::PlatformEvent add(const QString& title, double minutesAhead, std::vector<PlatformAlarm> alarms,
                                double length = 30) {
        platform::PlatformEvent event = storetest::timedEvent(work, title, now() + minutesAhead * kMinute, length);
        event.alarms = std::move(alarms);
        const platform::PlatformEvent stored = ek.addEvent(event);
        load();
        return stored;
    }

    // The store reads everything again, reminders (which come a turn later) too.
    void load() {
        store.reload();
        QCoreApplication::processEvents();
    }
    // Another program changes the event: the store reads it again.
    void change(const platform::PlatformEvent& event, const std::function<void(platform::PlatformEvent&)>& edit) {
        platform::PlatformEvent current = *ek.event(event.eventIdentifier);
        edit(current);
        ek.saveEvent(current, platform::Span::ThisEvent, true);
        load();
    }

    // A sync tool moves the event to another calendar: its file goes from one folder and comes into another, under
    // the same UID, which gives it another id in this app.
    platform::PlatformEvent moveElsewhere(const platform::PlatformEvent& event, const platform::PlatformCalendar& to) {
        platform::PlatformEvent moved = *ek.event(event.eventIdentifier);
        ek.removeEvent(moved, platform::Span::ThisEvent, true);
        moved.eventIdentifier.clear();
        moved.calendarItemIdentifier.clear();
        moved.calendar = to;
        const platform::PlatformEvent stored = ek.addEvent(moved);
        load();
        return stored;
    }
    // Taken away by another program for a moment: its file is deleted, and written back.
    platform::PlatformEvent takeAway(const platform::PlatformEvent& event) {
        platform::PlatformEvent gone = *ek.event(event.eventIdentifier);
        ek.removeEvent(gone, platform::Span::ThisEvent, true);
        load();
        gone.eventIdentifier.clear();
        gone.calendarItemIdentifier.clear();
        return gone;
    }
    platform::PlatformEvent writeBack(const platform::PlatformEvent& gone) {
        const platform::PlatformEvent stored = ek.addEvent(gone);
        load();
        return stored;
    }
    // The notices asked for with the alarm's sound: those a user heard come.
    QStringList sounded() {
        settle();
        QStringList result;
        for (const auto& shown : notices.shown)
            if (!shown.notice.silent)
                result << shown.notice.title;
        return result;
    }
    QString idOf(const QString& title) const {
        const auto it = std::find_if(store.events().begin(), store.events().end(),
                                     [&](const model::ODEvent& event) { return event.title == title; });
        return it == store.events().end() ? QString() : it->id;
    }
    quint64 handleOf(const QString& title) const {
        const auto it = std::find_if(notices.shown.rbegin(), notices.shown.rend(),
                                     [&](const auto& shown) { return shown.notice.title == title; });
        return it == notices.shown.rend() ? 0 : it->handle;
    }

    void start() {
        ledger = std::make_unique<AlarmLedger>(ledgerPath());
        alerts::AlarmActions actions;
        actions.openDay = [this](core::Date day) { openedDays.push_back(day); };
        actions.openReminder = [this](const QString& id) { openedReminders.push_back(id); };
        actions.openLink = [this](const QUrl& link) { openedLinks.push_back(link); };
        delivery =
            std::make_unique<AlarmDelivery>(store, notices, &systemEvents, *ledger, std::move(actions), &settings);
        delivery->start();
    }
    // The app quits and starts again, with the same calendars and the ledger its file holds.
    void restart() {
        settle();
        delivery.reset();
        ledger.reset();
        start();
    }

    // The service's answers, which come a turn of the event loop later, and what a look they lead to asks for.
    static void settle() { QCoreApplication::processEvents(); }
    QStringList titles() {
        settle();
        return notices.titles();
    }

    platform::PlatformCalendar work;
    platform::PlatformCalendar todo;
    platform::FakeNotifications notices;
    std::unique_ptr<AlarmLedger> ledger;
    std::unique_ptr<AlarmDelivery> delivery;
    std::vector<core::Date> openedDays;
    QStringList openedReminders;
    std::vector<QUrl> openedLinks;
};

TEST_F(Alarms, EachKindOfAlarmShowsOnceAtItsMoment) {
    add(u"Relative"_s, 30, {before(15)});
    // TRIGGER;RELATED=END:-PT5M on a 30-minute event comes as 25 minutes after its start.
    add(u"Before the end"_s, 60, {PlatformAlarm{25 * kMinute, std::nullopt}});
    add(u"Absolute"_s, 120, {at(now() + 50 * kMinute)});
    add(u"Two alarms"_s, 240, {before(60), before(10)});
    start();
    EXPECT_TRUE(titles().isEmpty());
    ASSERT_TRUE(delivery->nextCheck());
    EXPECT_EQ(*delivery->nextCheck(), now() + 15 * kMinute);

    clock.advance(15 * kMinute - 1);
    EXPECT_TRUE(titles().isEmpty());
    clock.advance(1);
    EXPECT_EQ(titles(), QStringList{u"Relative"_s});
    clock.advance(40 * kMinute);
    EXPECT_EQ(titles(), (QStringList{u"Relative"_s, u"Absolute"_s}));
    clock.advance(45 * kMinute);
    EXPECT_EQ(titles(), (QStringList{u"Relative"_s, u"Absolute"_s, u"Before the end"_s}));
    clock.advance(100 * kMinute);
    EXPECT_EQ(titles(), (QStringList{u"Relative"_s, u"Absolute"_s, u"Before the end"_s, u"Two alarms"_s}));
    clock.advance(50 * kMinute);
    settle();
    ASSERT_EQ(notices.shown.size(), 5u);
    // The second alarm of an item takes the place of the notice of its first.
    EXPECT_EQ(notices.shown[4].notice.title, u"Two alarms"_s);
    EXPECT_EQ(notices.shown[4].replacing, notices.shown[3].handle);
    EXPECT_EQ(notices.onScreen.size(), 4);
    clock.advance(24 * 60 * kMinute);
    EXPECT_EQ(notices.shown.size(), 5u);
}

TEST_F(Alarms, NoticeSaysTheTimeThePlaceAndOffersJoin) {
    platform::PlatformEvent meeting = storetest::timedEvent(work, u"Standup"_s, now() + 15 * kMinute, 60);
    meeting.location = u"Room 4"_s;
    meeting.url = QUrl(u"https://zoom.us/j/5551234"_s);
    meeting.alarms = {before(15)};
    ek.addEvent(meeting);
    platform::PlatformReminder bill =
        storetest::reminder(todo, u"Pay the bill"_s, core::DateComponents{2026, 3, 10, std::nullopt, std::nullopt});
    bill.alarms = {at(now())};
    const QString billID = ek.addReminder(bill).calendarItemIdentifier;
    platform::PlatformReminder call =
        storetest::reminder(todo, u"Call back"_s, core::DateComponents{2026, 3, 10, 9, 30});
    call.alarms = {before(0)};
    ek.addReminder(call);
    load();
    start();

    ASSERT_EQ(notices.shown.size(), 2u);
    EXPECT_EQ(notices.shown[0].notice.title, u"Standup"_s);
    EXPECT_EQ(notices.shown[0].notice.body, u"9:15\u202FAM \u2013 10:15\u202FAM\nRoom 4"_s);
    EXPECT_EQ(notices.shown[0].notice.soundName, AlarmDelivery::kSound);
    ASSERT_EQ(notices.shown[0].notice.actions.size(), 1u);
    EXPECT_EQ(notices.shown[0].notice.actions[0].second, u"Join"_s);
    EXPECT_EQ(notices.shown[1].notice.title, u"Pay the bill"_s);
    EXPECT_EQ(notices.shown[1].notice.body, u"Due today"_s);
    EXPECT_TRUE(notices.shown[1].notice.actions.empty());

    notices.click(notices.shown[0].handle, notices.shown[0].notice.actions[0].first);
    EXPECT_EQ(openedLinks, std::vector<QUrl>{QUrl(u"https://zoom.us/j/5551234"_s)});
    notices.click(notices.shown[1].handle);
    EXPECT_EQ(openedReminders, QStringList{billID});
    EXPECT_TRUE(openedDays.empty());

    clock.advance(30 * kMinute);
    ASSERT_EQ(notices.shown.size(), 3u);
    EXPECT_EQ(notices.shown[2].notice.body, u"Due 9:30\u202FAM"_s);
}

TEST_F(Alarms, ClickOpensTheDayOfTheEvent) {
    add(u"Tomorrow"_s, 24 * 60 + 60, {before(24 * 60)});
    start();
    clock.advance(60 * kMinute);
    settle();
    ASSERT_EQ(notices.shown.size(), 1u);
    EXPECT_EQ(notices.shown[0].notice.body, u"Wed, Mar 11 \u00B7 10:00\u202FAM \u2013 10:30\u202FAM"_s);
    notices.click(notices.shown[0].handle);
    EXPECT_EQ(openedDays, std::vector<core::Date>{storetest::local(2026, 3, 11)});
    // A click on a notice gone is nobody's.
    notices.click(notices.shown[0].handle);
    EXPECT_EQ(openedDays.size(), 1u);
}

TEST_F(Alarms, AllDayEventSaysAllDay) {
    platform::PlatformEvent holiday = storetest::allDayEvent(work, u"Holiday"_s, storetest::local(2026, 3, 10));
    holiday.alarms = {PlatformAlarm{10 * 3600, std::nullopt}};
    ek.addEvent(holiday);
    load();
    start();
    clock.advance(60 * kMinute);
    ASSERT_EQ(notices.shown.size(), 1u);
    EXPECT_EQ(notices.shown[0].notice.body, u"All day"_s);
}

TEST_F(Alarms, DeclinedCompletedAndOtherProgramsAlarmsNeverShow) {
    platform::PlatformEvent declined = storetest::timedEvent(work, u"Declined"_s, now() + 20 * kMinute, 30);
    platform::PlatformParticipant me;
    me.url = QUrl(u"mailto:me@example.com"_s);
    me.isCurrentUser = true;
    me.participantStatus = 3;
    declined.attendees.push_back(me);
    declined.alarms = {before(10)};
    ek.addEvent(declined);
    // An e-mail's alarm, or one whose action is not known.
    add(u"Mailed"_s, 20, {PlatformAlarm{-10 * kMinute, std::nullopt, false}});
    platform::PlatformReminder done = storetest::reminder(todo, u"Done"_s, core::DateComponents{2026, 3, 10, 9, 10});
    done.alarms = {before(0)};
    done.isCompleted = true;
    ek.addReminder(done);
    platform::PlatformReminder open = storetest::reminder(todo, u"Open"_s, core::DateComponents{2026, 3, 10, 9, 10});
    open.alarms = {before(0)};
    const platform::PlatformReminder stored = ek.addReminder(open);
    load();
    start();
    EXPECT_EQ(*delivery->nextCheck(), now() + 10 * kMinute);

    // Completed before its moment: it goes with the others.
    store.completeReminder(stored.calendarItemIdentifier);
    clock.advance(60 * kMinute);
    EXPECT_TRUE(titles().isEmpty());
    EXPECT_FALSE(delivery->nextCheck());
}

// Of the many alarms to come, the timer waits for the earliest that will show: not for one of the many declined
// meetings, nor for one shown before the wall clock was set back.
TEST_F(Alarms, TheTimerWaitsForTheEarliestAlarmThatWillShow) {
    add(u"Shown"_s, 20, {before(15)});
    start();
    clock.advance(5 * kMinute);
    EXPECT_EQ(titles(), QStringList{u"Shown"_s});

    // More declined meetings with alarms sooner than any other than an app would keep an eye on at once.
    platform::PlatformParticipant me;
    me.url = QUrl(u"mailto:me@example.com"_s);
    me.isCurrentUser = true;
    me.participantStatus = 3;
    for (int i = 0; i < 60; ++i) {
        platform::PlatformEvent declined =
            storetest::timedEvent(work, u"Declined %1"_s.arg(i), now() + 20 * kMinute + i * 10.0, 30);
        declined.attendees.push_back(me);
        declined.alarms = {before(15)};
        ek.addEvent(declined);
    }
    for (int i = 0; i < 40; ++i)
        ek.addEvent([&] {
            platform::PlatformEvent later =
                storetest::timedEvent(work, u"Later %1"_s.arg(i), now() + (40 + 7 * i) * kMinute, 30);
            later.alarms = {before(15), before(5)};
            return later;
        }());
    load();
    EXPECT_EQ(*delivery->nextCheck(), storetest::local(2026, 3, 10, 9, 30));

    clock.set(now() - 10 * kMinute);
    systemEvents.simulateResume();
    EXPECT_EQ(*delivery->nextCheck(), storetest::local(2026, 3, 10, 9, 30));
    clock.advance(35 * kMinute);
    EXPECT_EQ(titles(), (QStringList{u"Shown"_s, u"Later 0"_s}));
}

TEST_F(Alarms, ChangesBeforeTheMomentAreFollowed) {
    platform::PlatformEvent moved = add(u"Moved"_s, 30, {before(15)});
    platform::PlatformEvent deleted = add(u"Deleted"_s, 30, {before(15)});
    platform::PlatformEvent silenced = add(u"Silenced"_s, 30, {before(15)});
    start();
    clock.advance(10 * kMinute);

    const auto later = [](double seconds) {
        return [seconds](platform::PlatformEvent& event) {
            event.startDate = *event.startDate + seconds;
            event.endDate = *event.endDate + seconds;
        };
    };
    change(moved, later(60 * kMinute));
    change(silenced, [](platform::PlatformEvent& event) { event.alarms.clear(); });
    ek.removeEvent(*ek.event(deleted.eventIdentifier), platform::Span::ThisEvent, true);
    load();

    clock.advance(10 * kMinute);
    EXPECT_TRUE(titles().isEmpty());
    EXPECT_EQ(*delivery->nextCheck(), storetest::local(2026, 3, 10, 10, 15));
    clock.advance(55 * kMinute);
    EXPECT_EQ(titles(), QStringList{u"Moved"_s});

    // Moved again after it alerted, to the next day: its alarm there is a new one.
    change(moved, later(24 * 3600));
    clock.advance(24 * 3600);
    EXPECT_EQ(titles(), (QStringList{u"Moved"_s, u"Moved"_s}));
}

TEST_F(Alarms, EachAlarmShowsOnceAcrossRestarts) {
    add(u"Soon"_s, 20, {before(15)});
    add(u"Later"_s, 90, {before(15)});
    start();
    clock.advance(5 * kMinute);
    EXPECT_EQ(titles(), QStringList{u"Soon"_s});

    restart();
    EXPECT_EQ(titles(), QStringList{u"Soon"_s});
    clock.advance(70 * kMinute);
    EXPECT_EQ(titles(), (QStringList{u"Soon"_s, u"Later"_s}));
    restart();
    clock.advance(60 * kMinute);
    EXPECT_EQ(titles(), (QStringList{u"Soon"_s, u"Later"_s}));
}

TEST_F(Alarms, AlarmsMissedWhileNotRunningShowAtStartWhileTheirEventLasts) {
    add(u"Under way"_s, -10, {before(15)}, 60);
    add(u"Ended"_s, -120, {before(15)}, 60);
    add(u"Just ended"_s, -61, {PlatformAlarm{61 * kMinute - 30, std::nullopt}}, 60);
    platform::PlatformReminder overdue =
        storetest::reminder(todo, u"Overdue"_s, core::DateComponents{2026, 3, 2, 9, 0});
    overdue.alarms = {before(0)};
    ek.addReminder(overdue);
    load();
    start();
    // An alarm half a minute ago came on time, though its event ended since: the app was busy, not away.
    EXPECT_EQ(titles(), (QStringList{u"Just ended"_s, u"Under way"_s, u"Overdue"_s}));
    restart();
    EXPECT_EQ(titles().size(), 3);
}

TEST_F(Alarms, SleepShowsWhatFellAsleepOnceOnWaking) {
    add(u"Slept through"_s, 20, {before(15)}, 120);
    add(u"Over while asleep"_s, 30, {before(15)}, 15);
    start();
    // The wall clock jumps, as after a suspend; the wake-up comes after.
    clock.set(now() + 50 * kMinute);
    systemEvents.simulateResume();
    EXPECT_EQ(titles(), QStringList{u"Slept through"_s});
    systemEvents.simulateResume();
    EXPECT_EQ(titles().size(), 1);
}

TEST_F(Alarms, DamagedLedgerIsReadAsEmpty) {
    add(u"Under way"_s, -10, {before(15)}, 60);
    QDir().mkpath(QFileInfo(ledgerPath()).path());
    QFile file(ledgerPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("ORBITDAY-ALARMS-SHOWN 1\n00000000000000zz 12\n");
    file.close();
    start();
    EXPECT_EQ(titles(), QStringList{u"Under way"_s});
    // Written anew whole, with what was shown.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::optional<AlarmLedger::Entries> kept = AlarmLedger::parse(file.readAll());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->items.size(), 1);
}

TEST_F(Alarms, AbsurdTriggersNeitherFloodNorStall) {
    for (int i = 0; i < 100; ++i)
        add(u"Crowd "_s + QString::number(i), -5, {before(1)}, 60);
    add(u"Far future"_s, 30,
        {before(-1e15), at(core::Date(std::numeric_limits<double>::infinity())),
         at(core::Date(std::numeric_limits<double>::quiet_NaN()))});
    add(u"Far past"_s, 30, {before(1e12), at(core::Date(-1e15))});
    std::vector<PlatformAlarm> many(200'000, before(5));
    for (size_t i = 0; i < many.size(); ++i)
        many[i].relativeOffset = -static_cast<double>(i % 3) * kMinute;
    add(u"Many"_s, 30, std::move(many), 60);
    start();
    // A hundred events under way with alarms missed, and one whose alarm lies ages before it: a few notices, the
    // latest, and one for the rest, which counts them shown once it is.
    EXPECT_EQ(titles().size(), AlarmDelivery::kMostAtOnce + 1);
    EXPECT_EQ(titles().back(), u"96 more alarms"_s);
    restart();
    EXPECT_EQ(titles().size(), AlarmDelivery::kMostAtOnce + 1);
    // The many alarms of one event keep one notice on screen, which each replaces.
    clock.advance(30 * kMinute);
    settle();
    EXPECT_EQ(notices.onScreen.size(), static_cast<qsizetype>(AlarmDelivery::kMostAtOnce) + 2);
    EXPECT_EQ(notices.titles().count(u"Far past"_s), 0);
    EXPECT_EQ(notices.titles().count(u"Far future"_s), 0);
}

// What the desktop's notification service does with a notice, and how it comes right again.
struct Outage {
    const char* name;
    platform::FakeNotifications::Service service;
    // The service comes right: it appears on the bus, or takes what is tried again a while later.
    bool appears;
};

void PrintTo(const Outage& outage, std::ostream* out) {
    *out << outage.name;
}

class AlarmsWhileTheServiceFails : public Alarms, public ::testing::WithParamInterface<Outage> {
protected:
    // A service that never answers is given up on by the notifications, as the bus gives up on a call.
    void giveUpOnUnanswered() {
        settle();
        for (const quint64 handle : QSet<quint64>(notices.pending))
            notices.answer(handle, false);
        settle();
    }
};

TEST_P(AlarmsWhileTheServiceFails, AnAlarmStaysDueUntilTheDesktopTakesItsNotice) {
    add(u"Under way"_s, -10, {before(15)}, 60);
    notices.service = GetParam().service;
    start();
    giveUpOnUnanswered();
    EXPECT_EQ(titles(), QStringList{u"Under way"_s});
    EXPECT_TRUE(notices.onScreen.isEmpty());
    // Not counted as shown: the app started again asks once more.
    restart();
    giveUpOnUnanswered();
    EXPECT_EQ(titles().size(), 2);

    if (GetParam().appears) {
        notices.appear();
    } else {
        notices.service = platform::FakeNotifications::Service::takes;
        clock.advance(AlarmDelivery::kRetryAfter);
    }
    EXPECT_EQ(titles().size(), 3);
    EXPECT_EQ(notices.titlesOnScreen(), QStringList{u"Under way"_s});
    restart();
    clock.advance(10 * kMinute);
    EXPECT_EQ(titles().size(), 3);
}

INSTANTIATE_TEST_SUITE_P(Outages, AlarmsWhileTheServiceFails,
                         ::testing::Values(Outage{"NoServiceThenOneComes", platform::FakeNotifications::Service::absent,
                                                  true},
                                           Outage{"Refuses", platform::FakeNotifications::Service::refuses, false},
                                           Outage{"NeverAnswers", platform::FakeNotifications::Service::silent, false}),
                         [](const ::testing::TestParamInfo<Outage>& outage) { return std::string(outage.param.name); });

TEST_F(Alarms, OfManyAlarmsAtOnceTheRestAreCountedShownOnlyOnceTheirNoticeIsTaken) {
    for (int i = 0; i < 6; ++i)
        add(u"Bill %1"_s.arg(i), 60 + i, {at(now() + 10 * kMinute)});
    notices.service = platform::FakeNotifications::Service::silent;
    start();
    clock.advance(10 * kMinute);
    ASSERT_EQ(titles().size(), 6);
    EXPECT_EQ(titles().back(), u"1 more alarm"_s);
    EXPECT_EQ(notices.shown.back().notice.soundName, AlarmDelivery::kSound);
    for (size_t i = 0; i < 5; ++i)
        notices.answer(notices.shown[i].handle, true);
    notices.answer(notices.shown[5].handle, false);
    settle();
    // The one the refused notice stood for comes on its own.
    notices.service = platform::FakeNotifications::Service::takes;
    clock.advance(AlarmDelivery::kRetryAfter);
    ASSERT_EQ(titles().size(), 7);
    const QStringList singles = titles().mid(0, 5) << titles().back();
    EXPECT_EQ(QSet<QString>(singles.begin(), singles.end()).size(), 6);

    // Two more fall together with five: the notice for the rest opens the day they show on.
    for (int i = 0; i < 7; ++i)
        add(u"Later %1"_s.arg(i), 120, {at(now() + 30 * kMinute)});
    clock.advance(30 * kMinute);
    ASSERT_EQ(titles().size(), 13);
    EXPECT_EQ(titles().back(), u"2 more alarms"_s);
    notices.click(notices.shown.back().handle);
    EXPECT_EQ(openedDays, std::vector<core::Date>{storetest::local(2026, 3, 10)});
    restart();
    clock.advance(kMinute);
    EXPECT_EQ(titles().size(), 13);
}

// What goes at once (an alarm taken away, an event moved later, what this app deletes or completes), and what only
// once it has stayed away (an item missing from the calendars read: a sync deletes a file and writes it again).
TEST_F(Alarms, TheNoticeOfAnItemOrAlarmGoneIsTakenAwayAndOfOneMissingOnlyOnceItStaysAway) {
    const platform::PlatformEvent silenced = add(u"Silenced"_s, 10, {before(15)});
    const platform::PlatformEvent moved = add(u"Moved"_s, 10, {before(15)});
    const platform::PlatformEvent deleted = add(u"Deleted here"_s, 10, {before(15)});
    const platform::PlatformEvent missing = add(u"Missing"_s, 10, {before(15)});
    // A minute later: no more than five at once.
    const platform::PlatformEvent blinking = add(u"Blinking"_s, 16, {before(15)});
    add(u"Kept"_s, 16, {before(15)});
    platform::PlatformReminder call = storetest::reminder(todo, u"Call back"_s, core::DateComponents{2026, 3, 10, 8});
    call.alarms = {before(0)};
    const QString callID = ek.addReminder(call).calendarItemIdentifier;
    load();
    start();
    ASSERT_EQ(titles().size(), 5);
    clock.advance(kMinute);
    ASSERT_EQ(titles().size(), 7);

    change(silenced, [](platform::PlatformEvent& event) { event.alarms.clear(); });
    change(moved, [](platform::PlatformEvent& event) {
        event.startDate = *event.startDate + 3600;
        event.endDate = *event.endDate + 3600;
    });
    store.completeReminder(callID);
    store.deleteEvent(idOf(u"Deleted here"_s), model::EditSpan::thisEvent);
    const platform::PlatformEvent away = takeAway(missing);
    const platform::PlatformEvent blinked = takeAway(blinking);
    settle();
    EXPECT_EQ(QSet<quint64>(notices.withdrawn.begin(), notices.withdrawn.end()),
              (QSet<quint64>{handleOf(u"Silenced"_s), handleOf(u"Moved"_s), handleOf(u"Deleted here"_s),
                             handleOf(u"Call back"_s)}));
    EXPECT_EQ(notices.titlesOnScreen(), (QStringList{u"Missing"_s, u"Blinking"_s, u"Kept"_s}));

    // Back a second later: it keeps its notice, and nothing more is asked of the desktop.
    clock.advance(1);
    writeBack(blinked);
    clock.advance(AlarmDelivery::kSettling);
    settle();
    EXPECT_EQ(notices.titlesOnScreen(), (QStringList{u"Blinking"_s, u"Kept"_s}));
    EXPECT_EQ(notices.shown.size(), 7u);

    // Back after its notice went, while its event lasts: the notice comes back, without a sound; so does that of the
    // event deleted here, undone.
    writeBack(away);
    store.undo();
    load();
    EXPECT_EQ(notices.titlesOnScreen(), (QStringList{u"Blinking"_s, u"Kept"_s, u"Missing"_s, u"Deleted here"_s}));
    EXPECT_EQ(sounded().size(), 7);
    // The moved event's alarm comes again at its new moment.
    clock.advance(60 * kMinute);
    EXPECT_EQ(sounded().size(), 8);
    EXPECT_EQ(notices.titlesOnScreen().last(), u"Moved"_s);
    restart();
    EXPECT_EQ(sounded().size(), 8);
}

// An alarm is the same alarm wherever its item lives: a sync moving it to another calendar, or an edit here that splits
// a series ("All future events"), neither sounds it again nor takes its notice away; a notice whose text changed is put
// right in place, silently.
TEST_F(Alarms, AnAlarmFollowsItsItemToAnotherCalendarAndIntoASeriesSplitOff) {
    const platform::PlatformCalendar home = ek.addCalendar(EntityType::Event, u"Home"_s);
    const platform::PlatformEvent standup = add(u"Standup"_s, -10, {before(15)}, 60);
    platform::PlatformEvent weekly =
        storetest::timedEvent(work, u"Weekly"_s, now() - 7 * 24 * 60 * kMinute - 5 * kMinute, 60);
    weekly.recurrenceRules = {
        platform::PlatformRecurrenceRule{.frequency = platform::PlatformRecurrenceRule::Frequency::Weekly}};
    weekly.alarms = {before(15)};
    ek.addEvent(weekly);
    load();
    start();
    ASSERT_EQ(sounded(), (QStringList{u"Weekly"_s, u"Standup"_s}));

    const platform::PlatformEvent movedOnce = moveElsewhere(standup, home);
    const model::ODEvent today = *std::find_if(store.events().begin(), store.events().end(), [&](const auto& event) {
        return event.title == u"Weekly"_s && event.start < now() && event.end > now();
    });
    model::EventDraft renamed = model::EventDraft::fromEvent(today);
    renamed.title = u"Weekly sync"_s;
    store.update(today.id, renamed, model::EditSpan::futureEvents);
    load();
    moveElsewhere(movedOnce, work);
    settle();
    EXPECT_EQ(sounded(), (QStringList{u"Weekly"_s, u"Standup"_s}));
    EXPECT_TRUE(notices.withdrawn.empty());
    ASSERT_EQ(notices.shown.size(), 3u);
    EXPECT_EQ(notices.shown[2].notice.title, u"Weekly sync"_s);
    EXPECT_EQ(notices.shown[2].replacing, notices.shown[0].handle);
    EXPECT_EQ(notices.titlesOnScreen(), (QStringList{u"Standup"_s, u"Weekly sync"_s}));
    clock.advance(AlarmDelivery::kSettling);
    restart();
    clock.advance(10 * kMinute);
    EXPECT_EQ(notices.shown.size(), 3u);
}

// An edit of the following events gives every following occurrence a new key too: each whose alarm was shown keeps its
// record and its notice, put right in place without a sound, and so does each after the edit is undone, one whose
// alarm fell between the two among them.
TEST_F(Alarms, AnEditOfTheFollowingEventsAndItsUndoCarryEveryOccurrencesAlarmsOver) {
    // Daily at 9:30 for a week now, each with an alarm the day before.
    platform::PlatformEvent daily =
        storetest::timedEvent(work, u"Standup"_s, now() - 7 * 24 * 60 * kMinute + 30 * kMinute, 30);
    daily.recurrenceRules = {platform::PlatformRecurrenceRule{}};
    daily.alarms = {before(24 * 60)};
    ek.addEvent(daily);
    load();
    start();
    clock.advance(31 * kMinute);
    // Today's (its alarm fell yesterday) and tomorrow's.
    ASSERT_EQ(sounded(), QStringList(2, u"Standup"_s));
    QList<quint64> shownBefore = notices.onScreen.keys();
    std::sort(shownBefore.begin(), shownBefore.end());

    const auto occurrenceAt = [&](core::Date start) {
        return *std::find_if(store.events().begin(), store.events().end(),
                             [&](const model::ODEvent& event) { return event.start == start; });
    };
    const model::ODEvent today = occurrenceAt(now() - kMinute);
    model::EventDraft renamed = model::EventDraft::fromEvent(today);
    renamed.title = u"Daily standup"_s;
    store.update(today.id, renamed, model::EditSpan::futureEvents);
    load();
    EXPECT_EQ(sounded().size(), 2);
    EXPECT_EQ(notices.titlesOnScreen(), QStringList(2, u"Daily standup"_s));
    QList<quint64> replaced;
    for (const auto& shown : notices.shown)
        if (shown.notice.title == u"Daily standup"_s)
            replaced << shown.replacing;
    std::sort(replaced.begin(), replaced.end());
    EXPECT_EQ(replaced, shownBefore) << "put right in place";

    // A day on, the alarm of the day after tomorrow comes; then the edit is undone.
    clock.advance(24 * 60 * kMinute);
    ASSERT_EQ(sounded().size(), 3);
    store.undo();
    load();
    clock.advance(AlarmDelivery::kSettling);
    EXPECT_EQ(sounded().size(), 3);
    EXPECT_EQ(notices.titlesOnScreen(), QStringList(3, u"Standup"_s));
    EXPECT_TRUE(notices.withdrawn.empty());
    restart();
    EXPECT_EQ(sounded().size(), 3);
}

// A notice for more stands for every alarm it rolled up until the user dismisses it: the next batch's count grows in
// it, where a notice of their own would have taken its place and hidden the first ones.
TEST_F(Alarms, TheNoticeForMoreCountsEveryBatchUntilTheUserDismissesIt) {
    for (int i = 0; i < 7; ++i)
        add(u"First %1"_s.arg(i), 60 - i, {at(now() + 10 * kMinute)});
    for (int i = 0; i < 6; ++i)
        add(u"Second %1"_s.arg(i), 60 - i, {at(now() + 11 * kMinute)});
    for (int i = 0; i < 6; ++i)
        add(u"Third %1"_s.arg(i), 60 - i, {at(now() + 12 * kMinute)});
    start();
    clock.advance(10 * kMinute);
    ASSERT_EQ(titles().size(), 6);
    const platform::FakeNotifications::Shown first = notices.shown.back();
    EXPECT_EQ(first.notice.title, u"2 more alarms"_s);
    EXPECT_EQ(first.notice.body, u"First 1, First 0"_s);

    clock.advance(kMinute);
    ASSERT_EQ(titles().size(), 12);
    const platform::FakeNotifications::Shown grown = notices.shown.back();
    EXPECT_EQ(grown.notice.title, u"3 more alarms"_s);
    EXPECT_EQ(grown.notice.body, u"Second 0, First 1, First 0"_s);
    EXPECT_EQ(grown.replacing, first.handle);
    EXPECT_EQ(grown.notice.soundName, AlarmDelivery::kSound);
    EXPECT_EQ(notices.titlesOnScreen().count(u"3 more alarms"_s), 1);
    EXPECT_EQ(notices.onScreen.size(), 11);

    // Dismissed, it has been seen: the next batch starts one of its own.
    notices.close(grown.handle);
    clock.advance(kMinute);
    ASSERT_EQ(titles().size(), 18);
    EXPECT_EQ(notices.shown.back().notice.title, u"1 more alarm"_s);
    EXPECT_EQ(notices.shown.back().replacing, 0u);
    restart();
    clock.advance(kMinute);
    EXPECT_EQ(titles().size(), 18);
}

// The desktop answers after the bound: the notice is up, counted shown and left there, never asked for again.
TEST_F(Alarms, ANoticeAnsweredLateCountsItsAlarmShownAndStays) {
    add(u"Late"_s, -10, {before(15), before(-40), before(-45)}, 60);
    add(u"Deleted while waiting"_s, -10, {before(15)}, 60);
    notices.service = platform::FakeNotifications::Service::silent;
    start();
    ASSERT_EQ(titles(), (QStringList{u"Late"_s, u"Deleted while waiting"_s}));
    notices.late(handleOf(u"Late"_s));
    notices.late(handleOf(u"Deleted while waiting"_s));
    settle();
    clock.advance(AlarmDelivery::kRetryAfter);
    EXPECT_EQ(titles().size(), 2);
    store.deleteEvent(idOf(u"Deleted while waiting"_s), model::EditSpan::thisEvent);
    notices.answer(handleOf(u"Late"_s), true);
    notices.answer(handleOf(u"Deleted while waiting"_s), true);
    settle();
    EXPECT_EQ(notices.titlesOnScreen(), QStringList{u"Late"_s});
    EXPECT_TRUE(std::find(notices.withdrawn.begin(), notices.withdrawn.end(), handleOf(u"Late"_s)) ==
                notices.withdrawn.end());
    clock.advance(10 * kMinute);
    EXPECT_EQ(titles().size(), 2);
    restart();
    EXPECT_EQ(titles().size(), 2);

    // An item's later alarm does not wait for an answer that is overdue: it takes that notice's place.
    notices.service = platform::FakeNotifications::Service::silent;
    clock.advance(20 * kMinute);
    ASSERT_EQ(titles().size(), 3);
    const quint64 overdue = notices.shown.back().handle;
    notices.late(overdue);
    settle();
    clock.advance(5 * kMinute);
    ASSERT_EQ(titles().size(), 4);
    EXPECT_EQ(notices.shown.back().replacing, overdue);
}

// An alarm that falls while its item's notice waits for the desktop is passed over until the desktop answers, and
// comes then, not at the next look a timer might bring.
TEST_F(Alarms, AnAlarmThatFellWhileItsItemsNoticeWaitedComesOnceThatOneIsTaken) {
    add(u"Review"_s, 15, {before(15), before(5)}, 60);
    notices.service = platform::FakeNotifications::Service::silent;
    start();
    ASSERT_EQ(titles(), QStringList{u"Review"_s});
    clock.advance(10 * kMinute);
    EXPECT_EQ(titles().size(), 1);
    EXPECT_FALSE(delivery->nextCheck());
    notices.service = platform::FakeNotifications::Service::takes;
    notices.answer(notices.shown[0].handle, true);
    ASSERT_EQ(titles().size(), 2);
    EXPECT_EQ(notices.shown[1].replacing, notices.shown[0].handle);
    EXPECT_EQ(notices.titlesOnScreen(), QStringList{u"Review"_s});
}

// An alarm another device dismissed (ACKNOWLEDGED, or one desktop calendar's X-MOZ-LASTACK) at or after its moment
// counts as shown, and so does every earlier alarm of its item; one dismissed before its moment (an earlier alarm's
// dismissal) does not.
TEST_F(Alarms, AnAlarmDismissedElsewhereAtOrAfterItsMomentCountsAsShown) {
    const core::Date moment = now() - 5 * kMinute;
    const auto dismissed = [&](double after) {
        PlatformAlarm alarm = at(moment);
        alarm.acknowledged = moment + after;
        return alarm;
    };
    add(u"Dismissed after"_s, -10, {dismissed(60)}, 60);
    add(u"Dismissed at its moment"_s, -10, {dismissed(0)}, 60);
    add(u"Dismissed before"_s, -10, {dismissed(-60)}, 60);
    add(u"Not dismissed"_s, -10, {at(moment)}, 60);
    add(u"Its later alarm dismissed"_s, -10, {at(moment - kMinute), dismissed(30)}, 60);
    start();
    EXPECT_EQ(titles(), (QStringList{u"Dismissed before"_s, u"Not dismissed"_s}));
}

// The ledger a user has from before kept items under their id in this app: it keeps those alarms from coming again,
// and once carried over to the items' keys, also after a move to another calendar.
TEST_F(Alarms, ALedgerOfTheFirstVersionStillKeepsItsAlarmsFromComingAgain) {
    const platform::PlatformEvent shown = add(u"Shown before"_s, -10, {before(15)}, 60);
    add(u"Never shown"_s, -10, {before(15)}, 60);
    const model::ODEvent before = store.events()[0].title == u"Shown before"_s ? store.events()[0] : store.events()[1];
    writeEarlierLedger(ledgerPath(), 1, AlarmLedger::keyOf(before.id), before.alarmMoments[0].at);
    start();
    EXPECT_EQ(titles(), QStringList{u"Never shown"_s});
    EXPECT_TRUE(ledger->entries().contains(before.alarmMoments[0].item));
    EXPECT_TRUE(ledger->formerEntries().isEmpty());

    moveElsewhere(shown, ek.addCalendar(EntityType::Event, u"Home"_s));
    restart();
    EXPECT_EQ(titles(), QStringList{u"Never shown"_s});
}

TEST_F(Alarms, WithTheAlertSoundSetToNoneNoticesComeSilent) {
    settings.setAlertSound(std::nullopt);
    add(u"Quiet"_s, -10, {before(15)}, 60);
    start();
    ASSERT_EQ(titles(), QStringList{u"Quiet"_s});
    EXPECT_TRUE(notices.shown[0].notice.soundName.isEmpty());
    EXPECT_TRUE(notices.shown[0].notice.silent);
}

// Each occurrence of a series given by dates alone (RDATE, as khal and other programs write one) is an item of its own:
// each of its alarms shows, in a notice of its own. The version before kept all of them under their UID alone, and what
// it kept there still keeps those alarms from coming again.
TEST(AlarmsOfCalendarFiles, EachOccurrenceOfASeriesOfAddedDatesHasItsOwnNotice) {
    core::ScopedTestClock clock(storetest::local(2026, 3, 10, 9));
    vdirtest::TempVdir vdir;
    vdir.write(u"work/displayname"_s, "Work");
    // At 9:10, 9:40 and 10:10, each with an alarm 15 minutes before.
    vdir.writeIcs(
        u"work/planning.ics"_s,
        {u"BEGIN:VEVENT"_s, u"UID:planning@example.org"_s, u"SUMMARY:Planning"_s,
         u"DTSTART;TZID=Europe/Berlin:20260310T091000"_s, u"DTEND;TZID=Europe/Berlin:20260310T093000"_s,
         u"RDATE;TZID=Europe/Berlin:20260310T094000,20260310T101000"_s, u"BEGIN:VALARM"_s, u"ACTION:DISPLAY"_s,
         u"DESCRIPTION:Planning"_s, u"TRIGGER:-PT15M"_s, u"END:VALARM"_s, u"END:VEVENT"_s});
    const QString ledgerPath = QFileInfo(vdir.root).path() + u"/alarms-shown"_s;
    writeEarlierLedger(ledgerPath, 2, model::alarmItemKey("planning@example.org", std::nullopt),
                       storetest::local(2026, 3, 10, 8, 55));
    platform::FakePrivacy privacy;
    platform::vdir::VdirEventStore ek(privacy, vdir.root);
    store::CalendarStore store(ek);
    ASSERT_EQ(store.events().size(), 3u);
    platform::FakeNotifications notices;
    std::unique_ptr<AlarmLedger> ledger;
    std::unique_ptr<AlarmDelivery> delivery;
    const auto start = [&] {
        delivery.reset();
        ledger = std::make_unique<AlarmLedger>(ledgerPath);
        delivery = std::make_unique<AlarmDelivery>(store, notices, nullptr, *ledger, alerts::AlarmActions{});
        delivery->start();
        QCoreApplication::processEvents();
    };

    start();
    EXPECT_TRUE(notices.shown.empty()) << "the first occurrence's alarm was shown before";
    clock.advance(25 * kMinute);
    QCoreApplication::processEvents();
    ASSERT_EQ(notices.titles(), QStringList{u"Planning"_s});
    clock.advance(30 * kMinute);
    QCoreApplication::processEvents();
    ASSERT_EQ(notices.titles(), QStringList(2, u"Planning"_s));
    EXPECT_EQ(notices.shown[1].replacing, 0u);
    EXPECT_EQ(notices.onScreen.size(), 2);
    start();
    EXPECT_EQ(notices.shown.size(), 2u);
}

TEST(AlarmLedgerFile, TrimmingLetsGoWhatCanNeverComeAgainFirstAndShowsNothingTwice) {
    const QString path = QDir::tempPath() + u"/ledger-trim-test/alarms-shown"_s;
    QFile::remove(path);
    AlarmLedger ledger(path);
    // Far more items that may come again than the file holds lines, older than those that never can.
    constexpr int kOpen = AlarmLedger::kMostItems + 53;
    for (int i = 0; i < kOpen; ++i)
        ledger.markShown(AlarmLedger::keyOf(u"open %1"_s.arg(i)), core::Date(1e9 + i));
    for (int i = 0; i < 100; ++i)
        ledger.markShown(AlarmLedger::keyOf(u"ended %1"_s.arg(i)), core::Date(2e9 + i));
    const auto mayComeAgain = [](quint64 key) {
        for (int i = 0; i < 100; ++i)
            if (key == AlarmLedger::keyOf(u"ended %1"_s.arg(i)))
                return false;
        return true;
    };
    ASSERT_TRUE(ledger.save(mayComeAgain));
    EXPECT_EQ(ledger.entries().size(), AlarmLedger::kMostItems);

    const AlarmLedger again(path);
    for (int i = 0; i < kOpen; ++i) {
        const quint64 key = AlarmLedger::keyOf(u"open %1"_s.arg(i));
        ASSERT_TRUE(again.isShown(key, core::Date(1e9 + i))) << i;
    }
    EXPECT_FALSE(again.isShown(AlarmLedger::keyOf(u"open %1"_s.arg(kOpen - 1)), core::Date(1e9 + kOpen)));
    for (int i = 0; i < 100; ++i)
        EXPECT_FALSE(again.entries().contains(AlarmLedger::keyOf(u"ended %1"_s.arg(i))));
    QDir(QFileInfo(path).path()).removeRecursively();
}

TEST(AlarmLedgerFile, ALinkInItsPlaceIsReplacedNeverWrittenThrough) {
    const QString root = QDir::tempPath() + u"/ledger-link-test"_s;
    QDir(root).removeRecursively();
    QDir().mkpath(root + u"/state"_s);
    QFile elsewhere(root + u"/elsewhere"_s);
    ASSERT_TRUE(elsewhere.open(QIODevice::WriteOnly));
    elsewhere.write("someone else's\n");
    elsewhere.close();
    for (const QString& target : {u"../elsewhere"_s, u"../nowhere"_s}) {
        const QString path = root + u"/state/alarms-shown"_s;
        QFile::remove(path);
        ASSERT_TRUE(QFile::link(target, path));
        AlarmLedger ledger(path);
        ledger.markShown(1, core::Date(1e9));
        ASSERT_TRUE(ledger.save());
        EXPECT_FALSE(QFileInfo(path).isSymLink()) << target.toStdString();
        EXPECT_TRUE(AlarmLedger(path).isShown(1, core::Date(1e9)));
    }
    ASSERT_TRUE(elsewhere.open(QIODevice::ReadOnly));
    EXPECT_EQ(elsewhere.readAll(), "someone else's\n");
    EXPECT_FALSE(QFileInfo::exists(root + u"/nowhere"_s));
    QDir(root).removeRecursively();
}

TEST(AlarmLedgerFile, KeepsWhatWasShownSmallAndRefusesDamage) {
    const QString path = QDir::tempPath() + u"/ledger-test/alarms-shown"_s;
    QFile::remove(path);
    {
        AlarmLedger ledger(path);
        for (int i = 0; i < AlarmLedger::kMostItems + 500; ++i)
            ledger.markShown(AlarmLedger::keyOf(QString::number(i)), core::Date(1e9 + i));
        const quint64 old = AlarmLedger::keyOf(u"0"_s);
        ASSERT_TRUE(ledger.save([old](quint64 key) { return key == old; }));
        EXPECT_EQ(ledger.entries().size(), AlarmLedger::kMostItems);
        // An item that may come again stays, however old; of the rest the latest.
        EXPECT_TRUE(ledger.entries().contains(old));
        EXPECT_FALSE(ledger.entries().contains(AlarmLedger::keyOf(u"1"_s)));
    }
    AlarmLedger again(path);
    EXPECT_EQ(again.entries().size(), AlarmLedger::kMostItems);
    EXPECT_TRUE(again.isShown(AlarmLedger::keyOf(QString::number(AlarmLedger::kMostItems + 499)),
                              core::Date(1e9 + AlarmLedger::kMostItems + 499)));
    EXPECT_FALSE(again.isShown(AlarmLedger::keyOf(QString::number(AlarmLedger::kMostItems + 499)),
                               core::Date(1e9 + AlarmLedger::kMostItems + 500)));
    EXPECT_LE(QFileInfo(path).size(), AlarmLedger::kMostFileSize);

    const AlarmLedger::Entries entries{{{1, 5}, {0xffffffffffffffffull, -7}}, {{2, 9}}};
    const QByteArray good = AlarmLedger::serialize(entries);
    EXPECT_EQ(good, "ORBITDAY-ALARMS-SHOWN 2\n0000000000000001 5\nffffffffffffffff -7\nby-id 0000000000000002 9\n");
    EXPECT_EQ(AlarmLedger::parse(good), entries);
    const QByteArray bads[] = {
        QByteArray("ORBITDAY-ALARMS-SHOWN 3\n"),          good.chopped(1),
        QByteArray(good + "by-id 0000000000000002 6\n"),  QByteArray(good + "by-id 0000000000000000 6\n"),
        QByteArray(good + "by-id  0000000000000003 6\n"), QByteArray(good + "0000000000000001 6\n"),
        QByteArray(good + "000000000000000 6\n"),         QByteArray(good + "0000000000000002 99999999999999\n"),
        QByteArray(good + "0000000000000002 -\n"),        QByteArray(good + "0000000000000002\n"),
        QByteArray(good + "0000000000000002 1 2\n"),      QByteArray()};
    for (const QByteArray& bad : bads)
        EXPECT_EQ(AlarmLedger::parse(bad), std::nullopt) << bad.constData();
    // Whatever sits at the path that is no such file (a folder here) is read as nothing shown.
    QFile::remove(path);
    QDir().mkpath(path);
    EXPECT_TRUE(AlarmLedger(path).entries().isEmpty());
    QDir(path).removeRecursively();
}

}  // namespace
