#include "core/Clock.h"
#include "platform/notifications/DBusNotifications.h"

#include "NotificationServer.h"

#include <QDBusConnection>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QVariantMap>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using RecordingServer = testsupport::NotificationServer;

platform::Notice notice(const QString& title) {
    platform::Notice result;
    result.title = title;
    result.body = u"9:15 \u2013 10:15\nRoom <4> & 5"_s;
    result.actions.emplace_back(u"join"_s, u"Join"_s);
    result.soundName = u"alarm-clock-elapsed"_s;
    return result;
}

class DesktopNotices : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "needs a session bus"; }

    std::unique_ptr<platform::DBusNotifications> make() {
        return std::make_unique<platform::DBusNotifications>(QDBusConnection::sessionBus(), u"Orbitday"_s,
                                                             u"x-office-calendar"_s, u"orbitday"_s);
    }
};

TEST_F(DesktopNotices, NotifyCarriesTheNoticeAndTheServiceSaysWhatTheUserDid) {
    RecordingServer server;
    ASSERT_TRUE(server.registered());
    auto notices = make();
    QSignalSpy actions(notices.get(), &platform::Notifications::actionInvoked);
    QSignalSpy closed(notices.get(), &platform::Notifications::closed);

    const quint64 first = notices->show(notice(u"Standup"_s));
    const quint64 second = notices->show(notice(u"Review"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.calls.size() == 2; }));
    const RecordingServer::Call& call = server.calls[0];
    EXPECT_EQ(call.appName, u"Orbitday"_s);
    EXPECT_EQ(call.icon, u"x-office-calendar"_s);
    EXPECT_EQ(call.summary, u"Standup"_s);
    // The service reads markup: what the calendar file says is not taken for it.
    EXPECT_EQ(call.body, u"9:15 \u2013 10:15\nRoom &lt;4&gt; &amp; 5"_s);
    EXPECT_EQ(call.actions, (QStringList{u"default"_s, u"Open"_s, u"join"_s, u"Join"_s}));
    EXPECT_EQ(call.hints.value(u"desktop-entry"_s).toString(), u"orbitday"_s);
    EXPECT_EQ(call.hints.value(u"sound-name"_s).toString(), u"alarm-clock-elapsed"_s);
    EXPECT_EQ(call.timeout, 0);

    // Another program's notice, then ours.
    emit server.ActionInvoked(7, u"default"_s);
    emit server.ActionInvoked(42, u"join"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return actions.size() == 1; }));
    EXPECT_EQ(actions[0][0].value<quint64>(), second);
    EXPECT_EQ(actions[0][1].toString(), u"join"_s);

    emit server.NotificationClosed(41, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed.size() == 1; }));
    EXPECT_EQ(closed[0][0].value<quint64>(), first);
    // Gone: what the service says of it later is nobody's.
    emit server.ActionInvoked(41, u"default"_s);
    notices->withdraw(second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed.size() == 2; }));
    EXPECT_EQ(server.closes, std::vector<uint>{42});
    EXPECT_EQ(actions.size(), 1);
}

TEST_F(DesktopNotices, AReplacedNoticeKeepsItsPlaceAndOneWithdrawnBeforeItsIdCameIsClosedOnArrival) {
    RecordingServer server({u"body"_s});
    auto notices = make();
    QSignalSpy actions(notices.get(), &platform::Notifications::actionInvoked);
    const quint64 first = notices->show(notice(u"Standup"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.calls.size() == 1; }));
    // Once a click on it arrives, its id has come.
    emit server.ActionInvoked(41, u"default"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return actions.size() == 1; }));
    const quint64 again = notices->show(notice(u"Standup"_s), first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.calls.size() == 2; }));
    EXPECT_EQ(server.calls[1].replacesId, 41u);
    // A service without markup gets the text as it is.
    EXPECT_EQ(server.calls[1].body, u"9:15 \u2013 10:15\nRoom <4> & 5"_s);

    QSignalSpy closed(notices.get(), &platform::Notifications::closed);
    const quint64 third = notices->show(notice(u"Later"_s));
    notices->withdraw(third);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.closes.size() == 1; }));
    EXPECT_EQ(server.closes[0], 42u);
    notices->withdraw(again);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.closes.size() == 2; }));
    EXPECT_EQ(server.closes[1], 41u);
}

TEST_F(DesktopNotices, ANoticeFailsWithoutAServiceAndIsTakenOnceOneComes) {
    auto notices = make();
    QSignalSpy taken(notices.get(), &platform::Notifications::taken);
    QSignalSpy failed(notices.get(), &platform::Notifications::failed);
    QSignalSpy appeared(notices.get(), &platform::Notifications::serviceAppeared);
    const quint64 handle = notices->show(notice(u"Standup"_s));
    EXPECT_TRUE(failed.isEmpty()) << "answered from within show()";
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.size() == 1; }));
    EXPECT_EQ(failed[0][0].value<quint64>(), handle);

    RecordingServer server({u"body"_s, u"sound"_s});
    ASSERT_TRUE(QTest::qWaitFor([&] { return appeared.size() == 1; }));
    const quint64 again = notices->show(notice(u"Standup"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return taken.size() == 1; }));
    EXPECT_EQ(taken[0][0].value<quint64>(), again);
    EXPECT_EQ(failed.size(), 1);
    // A silent notice asks a service that plays sounds of its own for none.
    platform::Notice silent = notice(u"Quiet"_s);
    silent.soundName.clear();
    silent.silent = true;
    notices->show(silent);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.calls.size() == 2; }));
    EXPECT_FALSE(server.calls[1].hints.contains(u"sound-name"_s));
    EXPECT_EQ(server.calls[1].hints.value(u"suppress-sound"_s), QVariant(true));
    EXPECT_EQ(server.calls[0].hints.value(u"sound-name"_s).toString(), u"alarm-clock-elapsed"_s);
}

// A service that is slow to answer is told so at the bound, and what it answers after that still counts: its notice
// is up, and stays.
TEST_F(DesktopNotices, ANoticeTheServiceRefusesFailsAndOneAnsweredLateIsTakenAndKept) {
    core::ScopedTestClock clock(core::Date(1.8e9));
    RecordingServer server;
    auto notices = make();
    QSignalSpy taken(notices.get(), &platform::Notifications::taken);
    QSignalSpy failed(notices.get(), &platform::Notifications::failed);
    QSignalSpy unanswered(notices.get(), &platform::Notifications::unanswered);
    QSignalSpy closed(notices.get(), &platform::Notifications::closed);
    server.answer = RecordingServer::Answer::error;
    const quint64 refused = notices->show(notice(u"Standup"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.size() == 1; }));
    EXPECT_EQ(failed[0][0].value<quint64>(), refused);

    server.answer = RecordingServer::Answer::later;
    const quint64 late = notices->show(notice(u"Review"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.calls.size() == 2; }));
    clock.advance(platform::DBusNotifications::kAnswerBound - 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(unanswered.isEmpty());
    clock.advance(1);
    ASSERT_EQ(unanswered.size(), 1);
    EXPECT_EQ(unanswered[0][0].value<quint64>(), late);
    server.answerLate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return taken.size() == 1; }));
    EXPECT_EQ(taken[0][0].value<quint64>(), late);
    EXPECT_EQ(failed.size(), 1);
    // The one answered late stays, and is followed like any other: what the user does with it is told.
    server.dismiss(42);
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed.size() == 1; }));
    EXPECT_EQ(closed[0][0].value<quint64>(), late);
    EXPECT_TRUE(server.closes.empty());
}

// The desktop's notifier restarts (or another takes its name): the notices of the one before are gone with it.
TEST_F(DesktopNotices, WhenTheServicesNameChangesOwnerTheNoticesOfTheOneBeforeAreClosed) {
    auto server = std::make_unique<RecordingServer>();
    auto notices = make();
    QSignalSpy taken(notices.get(), &platform::Notifications::taken);
    QSignalSpy closed(notices.get(), &platform::Notifications::closed);
    QSignalSpy appeared(notices.get(), &platform::Notifications::serviceAppeared);
    const quint64 first = notices->show(notice(u"Standup"_s));
    const quint64 second = notices->show(notice(u"Review"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return taken.size() == 2; }));

    server.reset();
    RecordingServer again;
    ASSERT_TRUE(again.registered());
    ASSERT_TRUE(QTest::qWaitFor([&] { return appeared.size() == 1; }));
    ASSERT_EQ(closed.size(), 2);
    EXPECT_EQ((QSet<quint64>{closed[0][0].value<quint64>(), closed[1][0].value<quint64>()}),
              (QSet<quint64>{first, second}));
    // What the new one says of its own notices is not taken for the old ones'.
    QSignalSpy actions(notices.get(), &platform::Notifications::actionInvoked);
    emit again.NotificationClosed(41, 2);
    emit again.ActionInvoked(42, u"default"_s);
    // The bus keeps the order of what one connection sends: once the answer to a later call has come, so have they.
    notices->show(notice(u"Lunch"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return taken.size() == 3; }));
    EXPECT_EQ(closed.size(), 2);
    EXPECT_TRUE(actions.isEmpty());
}

}  // namespace
