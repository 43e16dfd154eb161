// The application's alarms shown by a real notification service: dunst, on the test's own session bus and X server,
// which prints every notice it gets; the test clicks them where dunst draws them. And under a service of the test's
// own that keeps what is on screen, through what makes notices go or come twice.

#include "core/Date.h"
#include "core/DateFormat.h"
#include "core/TimeZone.h"

#include "AppDriver.h"
#include "AppFixture.h"
#include "EventLoop.h"
#include "NotificationServer.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <optional>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using testsupport::AppDriver;

namespace {

constexpr int kNoticeTimeoutMs = 60000;

using e2e::keep;

// dunst, with a rule of the test's: a click on a notice titled "Design review" is its "join" action.
class Dunst {
public:
    struct Notice {
        QString appName;
        QString summary;
        QString body;
        QString icon;
        QString desktopEntry;
        QStringList actions;
        QDateTime arrived;
    };

    explicit Dunst(const QString& folder) {
        QDir().mkpath(folder);
        const QString config = folder + u"/dunstrc"_s;
        QFile file(config);
        if (file.open(QIODevice::WriteOnly))
            file.write(
                "[global]\n    font = DejaVu Sans 10\n    origin = bottom-right\n    offset = 10x10\n"
                "    width = 300\n    background = \"#285577\"\n"
                "    mouse_left_click = do_action, close_current\n"
                "[join]\n    summary = \"Design review\"\n    action_name = \"join\"\n");
        file.close();
        m_process.start(u"dunst"_s, {u"-print"_s, u"-config"_s, config});
    }
    ~Dunst() {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

    bool waitForService() {
        return m_process.waitForStarted(10000) &&
               testsupport::waitUntil(
                   [] {
                       return QDBusConnection::sessionBus().interface()->isServiceRegistered(
                           u"org.freedesktop.Notifications"_s);
                   },
                   10000);
    }

    static bool readsMarkup() {
        QDBusMessage call =
            QDBusMessage::createMethodCall(u"org.freedesktop.Notifications"_s, u"/org/freedesktop/Notifications"_s,
                                           u"org.freedesktop.Notifications"_s, u"GetCapabilities"_s);
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
        return !reply.arguments().isEmpty() && reply.arguments().first().toStringList().contains(u"body-markup"_s);
    }

    // Every notice printed so far, each with the moment the test read it.
    const std::vector<Notice>& notices() {
        m_output += QString::fromUtf8(m_process.readAllStandardOutput());
        qsizetype end = 0;
        while ((end = m_output.indexOf(u"\n}\n"_s)) >= 0) {
            const QString block = m_output.left(end);
            m_output.remove(0, end + 3);
            Notice notice;
            notice.appName = field(block, u"appname"_s);
            notice.summary = field(block, u"summary"_s);
            notice.body = field(block, u"body"_s);
            notice.icon = field(block, u"icon"_s);
            notice.desktopEntry = field(block, u"desktop_entry"_s);
            static const QRegularExpression action(uR"re(\n\t\t"([^"]*)": "([^"]*)")re"_s);
            for (auto it = action.globalMatch(block); it.hasNext();)
                notice.actions << it.next().captured(1);
            notice.arrived = QDateTime::currentDateTimeUtc();
            m_notices.push_back(notice);
        }
        return m_notices;
    }

    // The rows of the notices' background in a column through them (the test's own settings put the notices in
    // the bottom right corner, away from the tray's popover and the meeting card), and a point in the lowest.
    struct Drawn {
        int rows = 0;
        std::optional<QPoint> lowest;
    };
    static Drawn drawn(const AppDriver& app) {
        const QRect area(1280 - 320, 400, 320, 400);
        const QImage shot = app.screenshot(area);
        const int x = shot.width() - 10 - 150;
        Drawn result;
        for (int y = shot.height() - 1; y >= 0; --y) {
            if (shot.pixelColor(x, y) != kBackground)
                continue;
            ++result.rows;
            if (!result.lowest)
                result.lowest = area.topLeft() + QPoint(x, y - 3);
        }
        return result;
    }
    static inline const QColor kBackground{0x28, 0x55, 0x77};

private:
    // A field as dunst prints it: `\tname: 'value'`, the value running on over lines up to the next field.
    static QString field(const QString& block, const QString& name) {
        const QRegularExpression pattern(u"\n\t"_s + name + uR"(: '(.*?)'\n\t[a-z_ ]+:)"_s,
                                         QRegularExpression::DotMatchesEverythingOption);
        return pattern.match(block).captured(1);
    }

    QProcess m_process;
    QString m_output;
    std::vector<Notice> m_notices;
};

QByteArray alarmMinuteBefore() {
    return "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Reminder\r\nTRIGGER:-PT1M\r\nEND:VALARM";
}

QByteArray alarmAt(const QDateTime& moment) {
    return "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Reminder\r\nTRIGGER;VALUE=DATE-TIME:" +
           moment.toUTC().toString(u"yyyyMMdd'T'HHmmss'Z'"_s).toLatin1() + "\r\nEND:VALARM";
}

// How many alarms a notice for more stands for ("3 more alarms"); 0 for any other notice.
int countOfMore(const QString& summary) {
    static const QRegularExpression more(uR"(^(\d+) more alarms?$)"_s);
    const QRegularExpressionMatch match = more.match(summary);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

class AlarmEndToEnd : public e2e::AppFixture {
protected:

    QString timeText(const QDateTime& moment) const {
        const auto tz = core::TimeZone::withIdentifier(QString::fromLatin1(zone));
        return core::DateFormat::formatStyles(core::Date(static_cast<double>(moment.toSecsSinceEpoch())),
                                              core::DateFormat::Style::None, core::DateFormat::Style::Short,
                                              tz.value_or(core::TimeZone::utc()));
    }
};

TEST_F(AlarmEndToEnd, AnAlarmShowsOneNoticeAtItsMomentWhoseClickOpensThePopoverAndWhoseJoinOpensTheLink) {
    Dunst dunst(app.home() + u"/../dunst"_s);
    ASSERT_TRUE(dunst.waitForService())
        << "dunst did not take the notification service (scripts/install-deps installs it)";
    app.recordOpenedAddresses();
    // Far enough ahead for a start on a busy machine; an alarm that falls before the app has read its calendars
    // shows as soon as it has, which this test would see as a notice before the moment. Whole seconds, as the
    // calendar file has them.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
    const QDateTime start = now.addSecs(75);
    const QDateTime moment = start.addSecs(-60);
    const QUrl link(u"https://zoom.us/j/5551234"_s);
    app.addEvent(u"Planning"_s, start, start.addSecs(1800), "LOCATION:Room 4 & 5\r\n" + alarmMinuteBefore());
    app.addEvent(u"Design review"_s, start, start.addSecs(1800),
                 "URL:" + link.toEncoded() + "\r\n" + alarmMinuteBefore());
    // Alarms for other programs to deliver, and none at all.
    app.addEvent(
        u"Mailed"_s, start, start.addSecs(1800),
        "BEGIN:VALARM\r\nACTION:EMAIL\r\nSUMMARY:x\r\nDESCRIPTION:x\r\nATTENDEE:mailto:a@example.com\r\n"
        "TRIGGER:-PT1M\r\nEND:VALARM\r\nBEGIN:VALARM\r\nACTION:NONE\r\nTRIGGER;VALUE=DATE-TIME:19760401T005545Z\r\n"
        "END:VALARM");
    app.focusElsewhere();
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.tray().waitForItem());
    const QDateTime ready = QDateTime::currentDateTimeUtc();

    ASSERT_TRUE(testsupport::waitUntil([&] { return dunst.notices().size() >= 2; }, kNoticeTimeoutMs))
        << "notices shown: " << dunst.notices().size();
    const QString when = timeText(start) + u" \u2013 "_s + timeText(start.addSecs(1800));
    for (const Dunst::Notice& notice : dunst.notices()) {
        EXPECT_GE(notice.arrived.toMSecsSinceEpoch(), moment.toMSecsSinceEpoch()) << "before its moment";
        EXPECT_LE(notice.arrived, std::max(moment, ready).addSecs(20)) << "long after its moment";
        EXPECT_EQ(notice.appName, u"Orbitday"_s);
        EXPECT_EQ(notice.icon, u"x-office-calendar"_s);
        EXPECT_EQ(notice.desktopEntry, u"orbitday"_s);
        EXPECT_TRUE(notice.actions.contains(u"default"_s));
        if (notice.summary == u"Planning"_s) {
            // Escaped for a service that reads markup, as it is for one that does not.
            EXPECT_EQ(notice.body, when + (dunst.readsMarkup() ? u"\nRoom 4 &amp; 5"_s : u"\nRoom 4 & 5"_s));
            EXPECT_FALSE(notice.actions.contains(u"join"_s));
        } else {
            EXPECT_EQ(notice.summary, u"Design review"_s);
            EXPECT_EQ(notice.body, when);
            EXPECT_TRUE(notice.actions.contains(u"join"_s));
        }
    }

    // Whichever place each has, a click on the one opens the popover and a click on the other joins; a notice
    // clicked goes, and the other takes its place. Drawn in full: the same twice running.
    Dunst::Drawn both;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        both = Dunst::drawn(app);
        testsupport::spinEventLoop(200);
        return both.lowest && Dunst::drawn(app).rows == both.rows;
    })) << "dunst drew no notice";
    keep(app.screenshot(QRect(1280 - 420, 800 - 240, 420, 240)), u"alarm-notices"_s);
    app.click(*both.lowest);
    Dunst::Drawn one;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        one = Dunst::drawn(app);
        testsupport::spinEventLoop(200);
        return one.lowest && one.rows < both.rows && Dunst::drawn(app).rows == one.rows;
    })) << "the notice clicked stayed";
    app.click(*one.lowest);
    EXPECT_TRUE(testsupport::waitUntil([&] { return Dunst::drawn(app).rows == 0; })) << "a notice clicked stayed";
    EXPECT_TRUE(app.waitForPanel()) << "a click on the notice opened no popover";
    EXPECT_TRUE(testsupport::waitUntil([&] { return !app.openedAddresses().isEmpty(); })) << "Join opened nothing";
    EXPECT_EQ(app.openedAddresses(), QStringList{link.toString()});

    // Each alarm once: the app started again shows none of them again.
    app.stop();
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.tray().waitForItem());
    testsupport::spinEventLoop(1500);
    EXPECT_EQ(dunst.notices().size(), 2u);
}

// The desktop's notifier starts after the app (or crashed and came back): the bus starts no service on demand, so
// no one owns the name while the alarms fall due, and none of them may count as shown until dunst takes them.
TEST_F(AlarmEndToEnd, AlarmsDueWhileNoServiceOwnsTheNameComeWhenOneDoesAllOfThemAndTheLedgerIsAFileOfItsOwn) {
    ASSERT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered(u"org.freedesktop.Notifications"_s));
    // Someone's file, and a link to it where the ledger goes.
    const QString state = app.home() + u"/.local/state"_s;
    QDir().mkpath(state + u"/orbitday"_s);
    QFile elsewhere(state + u"/elsewhere"_s);
    ASSERT_TRUE(elsewhere.open(QIODevice::WriteOnly));
    elsewhere.write("not the ledger\n");
    elsewhere.close();
    ASSERT_TRUE(QFile::link(u"../elsewhere"_s, state + u"/orbitday/alarms-shown"_s));
    // Six events under way, whose alarms fell together a while ago.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
    QStringList titles;
    for (int i = 1; i <= 6; ++i) {
        titles << u"Bill %1"_s.arg(i);
        app.addEvent(titles.back(), now.addSecs(-120), now.addSecs(1800), alarmMinuteBefore());
    }
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.tray().waitForItem());
    // The app has its calendars and has tried, in vain.
    testsupport::spinEventLoop(1500);

    Dunst dunst(app.home() + u"/../dunst"_s);
    ASSERT_TRUE(dunst.waitForService());
    ASSERT_TRUE(testsupport::waitUntil([&] { return dunst.notices().size() >= 6; }, kNoticeTimeoutMs))
        << "notices shown: " << dunst.notices().size();
    QStringList seen;
    for (const Dunst::Notice& notice : dunst.notices())
        seen << notice.summary;
    seen.sort();
    // The latest five, and one more notice for the sixth.
    EXPECT_EQ(seen.size(), 6);
    EXPECT_EQ(seen.count(u"1 more alarm"_s), 1) << seen.join(u", "_s).toStdString();
    EXPECT_EQ(QSet<QString>(seen.begin(), seen.end()).size(), 6) << seen.join(u", "_s).toStdString();
    for (const QString& title : seen)
        EXPECT_TRUE(titles.contains(title) || title == u"1 more alarm"_s) << title.toStdString();
    Dunst::Drawn drawn;
    EXPECT_TRUE(testsupport::waitUntil([&] {
        drawn = Dunst::drawn(app);
        return drawn.lowest.has_value();
    })) << "dunst drew no notice";
    keep(app.screenshot(QRect(1280 - 420, 0, 420, 800)), u"alarm-notices-six"_s);

    // The ledger took their place of the link, as a file of its own; the file the link named is as it was.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !QFileInfo(state + u"/orbitday/alarms-shown"_s).isSymLink(); }));
    ASSERT_TRUE(elsewhere.open(QIODevice::ReadOnly));
    EXPECT_EQ(elsewhere.readAll(), "not the ledger\n");

    // All six counted shown: the app started again shows none of them again.
    app.stop();
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.tray().waitForItem());
    testsupport::spinEventLoop(1500);
    EXPECT_EQ(dunst.notices().size(), 6u);
}

// Every alarm that fell due is on screen, itself or counted by the notice for more on screen, and each was put up
// once, whatever the service's speed, a sync's churn or a move: one notice the service answers 12 s late, two batches
// of more than five a few seconds apart, an event moved to another calendar folder by a file rename from outside, one
// deleted and written back a second later, and the two occurrences of a series of dates added (RDATE).
TEST_F(AlarmEndToEnd, EveryAlarmThatFellDueStaysOnScreenOncePutUpWhateverTheServicesSpeedASyncsChurnOrAMove) {
    testsupport::NotificationServer server({u"body"_s, u"actions"_s});
    ASSERT_TRUE(server.registered());
    server.answeredLater << u"Late answer"_s;
    const QString home = app.calendarRoot() + u"/home"_s;
    QDir().mkpath(home);
    QFile name(home + u"/displayname"_s);
    ASSERT_TRUE(name.open(QIODevice::WriteOnly));
    name.write("Home");
    name.close();

    // Everything is under way, so that an alarm counts while the test runs; the batches fall well after the app has
    // read its calendars (it says so below), a few seconds apart, and the last alarm once every wait of the app's for
    // an item missing has run out.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
    const QDateTime firstBatch = now.addSecs(25);
    const QDateTime secondBatch = firstBatch.addSecs(8);
    const QDateTime last = secondBatch.addSecs(4);
    QStringList fell;
    const auto underWay = [&](const QString& title, const QDateTime& moment) {
        fell << title;
        return app.addEvent(title, now.addSecs(-300), now.addSecs(3600), alarmAt(moment));
    };
    underWay(u"Late answer"_s, now);
    const QString moved = underWay(u"Moved"_s, now);
    const QString blinking = underWay(u"Blink"_s, now);
    fell << u"Twice"_s << u"Twice"_s;
    app.addEvent(u"Twice"_s, now.addSecs(-300), now.addSecs(3600),
                 "RDATE:" + now.addSecs(-240).toString(u"yyyyMMdd'T'HHmmss'Z'"_s).toLatin1() +
                     "\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Reminder\r\nTRIGGER:-PT1M\r\nEND:VALARM");
    for (int i = 1; i <= 7; ++i)
        underWay(u"First batch %1"_s.arg(i), firstBatch);
    for (int i = 1; i <= 6; ++i)
        underWay(u"Second batch %1"_s.arg(i), secondBatch);
    underWay(u"Last"_s, last);
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.tray().waitForItem());

    const auto asked = [&](const QString& summary) {
        return std::count_if(server.calls.begin(), server.calls.end(),
                             [&](const auto& call) { return call.summary == summary; });
    };
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return asked(u"Late answer"_s) && asked(u"Moved"_s) && asked(u"Blink"_s); }, kNoticeTimeoutMs))
        << "notices asked for: " << server.calls.size();
    const QDateTime lateAsked = QDateTime::currentDateTimeUtc();
    ASSERT_LT(lateAsked, firstBatch) << "the app read its calendars too late for the batches to fall apart";

    // A sync moves one event's file to the other calendar, and deletes another's to write it again a second later.
    ASSERT_TRUE(QFile::rename(moved, home + u"/"_s + QFileInfo(moved).fileName()));
    QFile file(blinking);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray blinked = file.readAll();
    file.close();
    ASSERT_TRUE(QFile::remove(blinking));
    testsupport::spinEventLoop(1000);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(blinked);
    file.close();

    // The service answers 12 s after it was asked, two seconds past the app's bound.
    const qint64 sinceAsked = lateAsked.msecsTo(QDateTime::currentDateTimeUtc());
    testsupport::spinEventLoop(static_cast<int>(std::max<qint64>(0, 12000 - sinceAsked)));
    server.answerLate();
    // The app's waits come in the order of their moments: once the last alarm's notice came, every wait before it was
    // over, for the late answer and for the items missing a second.
    ASSERT_TRUE(testsupport::waitUntil([&] { return asked(u"Last"_s) > 0; }, kNoticeTimeoutMs));

    QStringList onScreen;
    int counted = 0;
    for (const auto& call : std::as_const(server.onScreen)) {
        onScreen << call.summary;
        counted += countOfMore(call.summary);
    }
    QStringList putUpTwice;
    for (const QString& title : std::as_const(fell))
        if (asked(title) > fell.count(title) && !putUpTwice.contains(title))
            putUpTwice << title;
    std::cout << "on screen: " << onScreen.join(u", "_s).toStdString() << "\ntaken down: " << server.closes.size()
              << ", asked for twice: " << putUpTwice.join(u", "_s).toStdString() << std::endl;
    EXPECT_TRUE(server.closes.empty());
    EXPECT_TRUE(putUpTwice.isEmpty());
    for (const QString& title : {u"Late answer"_s, u"Moved"_s, u"Blink"_s, u"Last"_s})
        EXPECT_TRUE(onScreen.contains(title)) << title.toStdString();
    EXPECT_EQ(onScreen.count(u"Twice"_s), 2);
    const qsizetype alone =
        std::count_if(onScreen.begin(), onScreen.end(), [&](const QString& title) { return fell.contains(title); });
    EXPECT_EQ(alone + counted, fell.size()) << "every alarm that fell due is on screen or counted there";
    EXPECT_EQ(counted, 3) << "two of the first batch, one of the second";
    // The notice for more was put up once, and grew in place.
    std::vector<testsupport::NotificationServer::Call> more;
    for (const auto& call : server.calls)
        if (countOfMore(call.summary) > 0)
            more.push_back(call);
    ASSERT_EQ(more.size(), 2u);
    EXPECT_EQ(more[0].replacesId, 0u);
    EXPECT_EQ(more[1].replacesId, more[0].id);
}

}  // namespace
