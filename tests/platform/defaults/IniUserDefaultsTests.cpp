/*
 * Exercises the INI-backed preferences store as AppSettings reads and writes it. Values set in one
 * run must read back in the next. Hand-edited or damaged text must fall back key by key. Unfit
 * files (a FIFO, an oversize file, an unwritable path) must leave the preferences in memory
 * without touching the file. Restart tests write in this process, then run the same test binary
 * again, filtered to IniRestartChild, passing the file path and a scenario name through
 * environment variables. Stderr is captured around each step whose single report line is part of
 * the expected behaviour.
 */
#include "platform/defaults/IniUserDefaults.h"
#include "state/AppSettings.h"

#include "TestEnvironment.h"
#include "TestFifo.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace {

using app::AppSettings;
using app::HotKeyCombo;

// QSettings shares one cache per file within a process, so what a restart sees is
// only visible to another process: these run the binary again on one child test.
constexpr const char* kChildFile = "ORBITDAY_INI_CHILD_FILE";
// The child test branches on this value; any name other than its three known scenarios fails it.
constexpr const char* kChildScenario = "ORBITDAY_INI_CHILD_SCENARIO";

// Runs this binary again with the inherited environment plus the file and scenario, selects only
// IniRestartChild tests, and waits up to 60 s. An exit code of 0 alone would also pass if the
// child had skipped, for example because the file variable never arrived. So the output must also
// show the child's OK line. Merging stdout and stderr puts the whole child log into any failure
// message.
void expectChildPasses(const char* scenario, const QString& file) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildFile), file);
    environment.insert(QString::fromLatin1(kChildScenario), QString::fromLatin1(scenario));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=IniRestartChild.*")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.constData();
    EXPECT_TRUE(output.contains("[       OK ] IniRestartChild.")) << output.constData();
}

// Each test gets a fresh temporary folder, so the file at path() starts absent and nothing carries
// over between tests.
class IniRestart : public ::testing::Test {
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("settings.ini")); }
    QTemporaryDir m_dir;
};

TEST_F(IniRestart, FirstLaunchDefaultsAndTheirWriteBackSurvive) {
    {
        // The inner block ends both the store and the settings before the child starts, so the
        // child sees the file exactly as they left it; constructing AppSettings is all this run
        // does.
        platform::IniUserDefaults defaults(path());
        const AppSettings settings(defaults);
    }
    // The child expects the alert defaults in the raw store, so merely constructing AppSettings on
    // an empty file must have written them back, not just returned them.
    expectChildPasses("firstLaunch", path());
}

TEST_F(IniRestart, ClearedEmptyAndChangedValuesSurvive) {
    // Here the store stays alive while the child reads, so each setter must already have reached
    // the file. The values cover cleared optionals, an empty calendar set as distinct from none, a
    // comma inside an ID, and non-default enums.
    platform::IniUserDefaults defaults(path());
    AppSettings settings(defaults);
    settings.setHotKeyOpenPopover(std::nullopt);
    settings.setHotKeyQuickCreate(HotKeyCombo{38, 0x1200});
    settings.setAlertSound(std::nullopt);
    settings.setAlertAutoDismissAfter(std::nullopt);
    settings.setEnabledCalendarIDs(app::CalendarIDSet{});
    settings.setDefaultCalendarID(QStringLiteral("a, b"));
    settings.setFirstWeekday(app::FirstWeekday::saturday);
    settings.setShowMeetingCountdown(false);
    settings.setAlertLeadTime(12.5);
    settings.setCustomDateFormat(QStringLiteral("@d MMM"));
    settings.setDateFormat(app::DateFormatPreset::long_);
    expectChildPasses("changed", path());
}

TEST_F(IniRestart, NonEmptyCalendarListSurvives) {
    platform::IniUserDefaults defaults(path());
    AppSettings settings(defaults);
    // IDs holding a quote and a comma must both come back whole, so the stored list encoding must
    // escape them rather than split on them.
    settings.setEnabledCalendarIDs(app::CalendarIDSet{QStringLiteral("x\"y"), QStringLiteral("z,w")});
    expectChildPasses("calendars", path());
}

TEST(IniRestartChild, ReadsWhatTheParentWrote) {
    const QString file = qEnvironmentVariable(kChildFile);
    const QString scenario = qEnvironmentVariable(kChildScenario);
    // An empty file variable means the binary was started normally, not by expectChildPasses;
    // skipping keeps a plain run from failing here.
    if (file.isEmpty())
        GTEST_SKIP() << "runs only as the child of an IniRestart test";
    ASSERT_TRUE(QFile::exists(file));
    platform::IniUserDefaults defaults(file);
    const AppSettings settings(defaults);

    // firstLaunch: the raw store holds the written-back alert values, keys never written read
    // their defaults, and a missing enabled-calendar set reads as nullopt.
    if (scenario == u"firstLaunch") {
        EXPECT_EQ(defaults.stringValue(QStringLiteral("alertSound")), QStringLiteral("Pop"));
        EXPECT_EQ(defaults.doubleValue(QStringLiteral("alertAutoDismissAfter")), 300.0);
        EXPECT_EQ(settings.alertSound(), QStringLiteral("Pop"));
        EXPECT_EQ(settings.alertAutoDismissAfter(), 300.0);
        EXPECT_EQ(settings.hotKeyOpenPopover(), AppSettings::defaultHotKeyOpenPopover());
        EXPECT_FALSE(settings.enabledCalendarIDs());
        EXPECT_TRUE(settings.showMeetingCountdown());
    } else if (scenario == u"changed") {
        // changed: cleared hotkeys and alert values read back as nullopt rather than as their
        // defaults, while hotKeyJoinMeeting, never set, still has its default.
        EXPECT_FALSE(settings.hotKeyOpenPopover());
        EXPECT_EQ(settings.hotKeyQuickCreate(), (HotKeyCombo{38, 0x1200}));
        EXPECT_EQ(settings.hotKeyJoinMeeting(), AppSettings::defaultHotKeyJoinMeeting());
        EXPECT_FALSE(settings.alertSound());
        EXPECT_FALSE(settings.alertAutoDismissAfter());
        EXPECT_EQ(settings.enabledCalendarIDs(), app::CalendarIDSet{});
        EXPECT_EQ(settings.defaultCalendarID(), QStringLiteral("a, b"));
        EXPECT_EQ(settings.firstWeekday(), app::FirstWeekday::saturday);
        EXPECT_FALSE(settings.showMeetingCountdown());
        EXPECT_EQ(settings.alertLeadTime(), 12.5);
        EXPECT_EQ(settings.customDateFormat(), u"@d MMM");
        EXPECT_EQ(settings.dateFormat(), app::DateFormatPreset::long_);
    } else if (scenario == u"calendars") {
        EXPECT_EQ(settings.enabledCalendarIDs(), (app::CalendarIDSet{QStringLiteral("x\"y"), QStringLiteral("z,w")}));
    } else {
        FAIL() << "unknown scenario " << scenario.toStdString();
    }
}

// A file edited by hand, read on first open (no cache yet), holds text only.
TEST(IniHandEdited, GarbageFallsBackWhileGoodTextReads) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "[General]\n"
        "showWeekNumbers=banana\n"
        "hoverHaptics=false\n"
        "firstWeekday=9\n"
        "alertLeadTime=30\n"
        "meetingCountdownLeadTime=soon\n"
        "hotKeyOpenPopover=hello\n"
        "hotKeyQuickCreate=\"@ByteArray({\\\"keyCode\\\":1,\\\"modifiers\\\":256})\"\n"
        "enabledCalendarIDs=@Invalid()\n"
        "alertSound=Glass\n"
        "alertAutoDismissAfter=-1\n");
    file.close();

    // Each bad value falls back on its own: banana reads as false, a weekday of 9 as monday, a
    // non-numeric lead time as 900. An unreadable hotkey and @Invalid() read as nullopt, not as
    // defaults. A quoted @ByteArray holding JSON still gives the combo {1, 0x100}, and an
    // auto-dismiss of -1 reads as none.
    platform::IniUserDefaults defaults(path);
    const AppSettings settings(defaults);
    EXPECT_FALSE(settings.showWeekNumbers());
    EXPECT_FALSE(settings.hoverHaptics());
    EXPECT_EQ(settings.firstWeekday(), app::FirstWeekday::monday);
    EXPECT_EQ(settings.alertLeadTime(), 30);
    EXPECT_EQ(settings.meetingCountdownLeadTime(), 900);
    EXPECT_FALSE(settings.hotKeyOpenPopover());
    EXPECT_EQ(settings.hotKeyQuickCreate(), (HotKeyCombo{1, 0x100}));
    EXPECT_FALSE(settings.enabledCalendarIDs());
    EXPECT_EQ(settings.alertSound(), QStringLiteral("Glass"));
    EXPECT_FALSE(settings.alertAutoDismissAfter());
}

// A damaged file is read as far as it goes and written whole again; only a write
// that fails is reported.
TEST(IniHandEdited, AMalformedFileIsRewrittenWithoutAFalseAlarm) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The section header lacks its closing bracket, so the text is malformed yet still partly
    // readable.
    file.write("[General\nshowWeekNumbers=true\n");
    file.close();

    platform::IniUserDefaults defaults(path);
    // The capture spans construction and the setter, so any complaint from reading or rewriting
    // the damaged file would show up here; the rewritten file must then hold the new value.
    testing::internal::CaptureStderr();
    AppSettings settings(defaults);
    settings.setAlertLeadTime(45);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("alertLeadTime=45"));
    file.close();

    // A file that cannot be written (its folder cannot be made) is reported, once.
    const QString unwritable = QStringLiteral("/proc/orbitday-nowhere/settings.ini");
    platform::IniUserDefaults nowhere(unwritable);
    testing::internal::CaptureStderr();
    // Two failed writes must yield a single report line, and the last value must still read back
    // from memory.
    AppSettings lost(nowhere);
    lost.setAlertLeadTime(50);
    lost.setAlertLeadTime(55);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[Orbitday] could not write the settings to " + unwritable.toStdString() + "\n");
    EXPECT_EQ(lost.alertLeadTime(), 55);
}

namespace {

// Returns an empty array when the file cannot be opened, so a missing file never equals non-empty
// expected content.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncates any old content and checks that every byte was written; a failure marks the test
// failed and returns from this helper.
void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(content), content.size());
}

}  // namespace

// QSettings writes the whole file anew, without its comments: a launch, which changes no setting, writes nothing.
TEST(IniHandEdited, ALaunchThatChangesNoSettingLeavesTheFileAsItIs) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    const QByteArray kept =
        "; kept by hand\n"
        "[General]\n"
        "showWeekNumbers=true\n"
        "alertSound=Glass\n"
        "alertAutoDismissAfter=-1\n"
        "# the next two are the app's\n"
        "alertLeadTime=30\n";
    // Both alert keys a first launch writes back are already present, so nothing needs adding.
    // Byte equality after two launches shows that neither launch rewrote the file, which would
    // have dropped its ; and # lines.
    writeFile(path, kept);
    for (int launch = 0; launch < 2; ++launch) {
        platform::IniUserDefaults defaults(path);
        const AppSettings settings(defaults);
        EXPECT_TRUE(settings.showWeekNumbers());
        EXPECT_EQ(settings.alertSound(), QStringLiteral("Glass"));
        EXPECT_FALSE(settings.alertAutoDismissAfter());
    }
    EXPECT_EQ(contentOf(path), kept);
}

// QSettings writes a damaged file back larger: what it could not read comes back escaped. Rewritten at each launch,
// a file of a megabyte grew past the size this store reads, and from then on every setting was lost.
TEST(IniHandEdited, ADamagedFileIsNeverWrittenLargerThanCanBeReadBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    QByteArray damaged = "[General]\n";
    // Lines whose keys hold spaces and non-ASCII UTF-8 repeat until the text reaches a million
    // bytes. It is then cut to exactly 1,000,000 bytes: under 1 MiB (1,048,576), so it is read,
    // but escaped on rewrite it would exceed that limit.
    for (int n = 0; damaged.size() < 1000000; ++n)
        damaged +=
            "caf\xc3\xa9 " + QByteArray::number(n) + " au lait=\xc3\xa9t\xc3\xa9 " + QByteArray::number(n) + '\n';
    damaged.truncate(1000000);
    writeFile(path, damaged);

    testing::internal::CaptureStderr();
    // On each of three launches, the unreadable keys fall back to their defaults. The change stays
    // visible to a second AppSettings on the same store, and the file stays byte for byte as
    // written.
    for (int launch = 0; launch < 3; ++launch) {
        platform::IniUserDefaults defaults(path);
        AppSettings settings(defaults);
        EXPECT_EQ(settings.alertSound(), QStringLiteral("Pop"));
        settings.setAlertLeadTime(45 + launch);
        EXPECT_EQ(AppSettings(defaults).alertLeadTime(), 45 + launch) << "kept for the rest of the run";
    }
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "(written anew it would be larger than 1 MiB); the preferences are kept in memory"),
              std::string::npos);
    EXPECT_EQ(contentOf(path), damaged);
}

// Whatever lies where the settings file should be, the app starts on its defaults
// without waiting, leaves the thing as it is, and keeps the changes of the run.
TEST(IniUnfitFile, AFifoIsNeverOpenedAndThePreferencesLiveInMemory) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    // Opening a FIFO for reading blocks until a writer appears, so constructing the store must
    // finish without ever opening it.
    testsupport::TestFifo fifo(path);
    ASSERT_TRUE(fifo.made());

    std::unique_ptr<platform::IniUserDefaults> defaults;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(fifo.runsWithoutWaiting([&] { defaults = std::make_unique<platform::IniUserDefaults>(path); }));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[Orbitday] left the settings file " + path.toStdString() +
                  " as it is (not a regular file); the preferences are kept in memory\n");
    // usesFile() false marks the in-memory fallback; 60 below is the lead time read when nothing
    // is stored.
    EXPECT_FALSE(defaults->usesFile());

    AppSettings settings(*defaults);
    EXPECT_EQ(settings.alertLeadTime(), 60);
    settings.setAlertLeadTime(45);
    settings.setEnabledCalendarIDs(app::CalendarIDSet{QStringLiteral("a")});
    EXPECT_EQ(settings.alertLeadTime(), 45);
    // A second AppSettings on the same store sees the change, so the store itself holds it, not
    // just the first settings object.
    EXPECT_EQ(AppSettings(*defaults).enabledCalendarIDs(), app::CalendarIDSet{QStringLiteral("a")});
    EXPECT_TRUE(fifo.untouched());
}

TEST(IniUnfitFile, AnOversizedFileIsNeitherReadNorRewritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[General]\nalertLeadTime=45\n");
    // QFile::resize pads with zero bytes to one byte past the limit; the head still parses, so
    // only the size can make the store refuse the file.
    ASSERT_TRUE(file.resize(platform::IniUserDefaults::kMaxFileBytes + 1));
    file.close();
    // Size and modification time are recorded so the checks below can show that the setter wrote
    // nothing.
    const QDateTime modified = QFileInfo(path).lastModified();

    testing::internal::CaptureStderr();
    platform::IniUserDefaults defaults(path);
    AppSettings settings(defaults);
    settings.setAlertLeadTime(50);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[Orbitday] left the settings file " + path.toStdString() +
                  " as it is (larger than 1 MiB); the preferences are kept in memory\n");
    EXPECT_EQ(settings.alertLeadTime(), 50);
    EXPECT_EQ(QFileInfo(path).size(), platform::IniUserDefaults::kMaxFileBytes + 1);
    EXPECT_EQ(QFileInfo(path).lastModified(), modified);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(64).startsWith("[General]\nalertLeadTime=45\n"));

    file.close();

    // A file of the largest size allowed is read: a long comment makes up the rest.
    const QByteArray head = "[General]\nalertLeadTime=40\n;";
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // head, plus kMaxFileBytes − head − 1 filler bytes, plus the newline is exactly kMaxFileBytes:
    // the limit itself is accepted, only one byte more is refused.
    file.write(head + QByteArray(platform::IniUserDefaults::kMaxFileBytes - head.size() - 1, 'x') + '\n');
    file.close();
    ASSERT_EQ(QFileInfo(path).size(), platform::IniUserDefaults::kMaxFileBytes);
    platform::IniUserDefaults largest(path);
    EXPECT_TRUE(largest.usesFile());
    EXPECT_EQ(AppSettings(largest).alertLeadTime(), 40);
}

TEST(IniUnfitFile, AFileSwappedForAFifoWhileTheAppRunsIsNotWaitedOn) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    platform::IniUserDefaults defaults(path);
    AppSettings settings(defaults);
    settings.setAlertLeadTime(45);
    settings.setShowWeekNumbers(true);
    // The file the setters above wrote is swapped for a FIFO while the store is still alive.
    ASSERT_TRUE(QFile::remove(path));
    testsupport::TestFifo fifo(path);
    ASSERT_TRUE(fifo.made());

    testing::internal::CaptureStderr();
    // The event loop runs meanwhile: nothing queued earlier may open the file either.
    ASSERT_TRUE(fifo.runsWithoutWaiting([&] { settings.setAlertLeadTime(50); }));
    // Lets queued events run for a while, so any deferred write would reach the FIFO now rather
    // than after the checks.
    testsupport::spinEventLoop(50);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("(not a regular file)"), std::string::npos);
    EXPECT_EQ(settings.alertLeadTime(), 50);
    EXPECT_TRUE(AppSettings(defaults).showWeekNumbers()) << "what was read before stays";
    EXPECT_TRUE(fifo.untouched());
}

TEST(IniStandardFile, LivesInTheXdgConfigFolder) {
    EXPECT_EQ(platform::IniUserDefaults::standardFilePath(),
              testsupport::homeFolder() + QStringLiteral("/config/orbitday/settings.ini"));
}

}  // namespace
