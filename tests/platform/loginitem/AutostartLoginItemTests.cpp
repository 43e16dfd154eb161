/*
 * Tests AutostartLoginItem, which writes a desktop entry into an autostart folder and removes it
 * again. Each item is made from a folder and the path of the executable to start. setEnabled
 * returns nullopt on success or a reason on failure, and isEnabled reads back the entry that is on
 * disk. The static entryFor builds the entry's text and entryIsOn reads it. One test hands a
 * written entry to GLib through python3, to show the desktop really starts the right file from it.
 */
#include "platform/loginitem/AutostartLoginItem.h"

#include "EventLoop.h"
#include "TestFifo.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using platform::AutostartLoginItem;

namespace {

// Gives an empty array for a missing or unreadable file, so a test can treat empty as "not there".
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& data) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// Each test gets a fresh temporary home. The autostart folder inside it does not exist yet.
class AutostartEntry : public ::testing::Test {
protected:
    QTemporaryDir home;
    // home is declared before folder, so it is already built when its path is read here.
    QString folder = home.path() + u"/config/autostart"_s;
    AutostartLoginItem item{folder, u"/opt/orbitday/bin/orbitday"_s};
};

TEST_F(AutostartEntry, TurningOnWritesAnEntryThatStartsTheAppAndTurningOffRemovesIt) {
    EXPECT_FALSE(item.isEnabled());
    EXPECT_EQ(item.setEnabled(true), std::nullopt) << "the folder is made when missing";
    EXPECT_TRUE(item.isEnabled());
    EXPECT_EQ(item.entryPath(), folder + u"/orbitday.desktop"_s);
    const QByteArray entry = contents(item.entryPath());
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\nType=Application\nName=Orbitday\n"));
    EXPECT_TRUE(entry.contains("\nExec=\"/opt/orbitday/bin/orbitday\"\n"));

    EXPECT_EQ(item.setEnabled(false), std::nullopt);
    EXPECT_FALSE(item.isEnabled());
    EXPECT_FALSE(QFile::exists(item.entryPath()));
    // Turning off an entry that is already gone still reports success.
    EXPECT_EQ(item.setEnabled(false), std::nullopt) << "nothing to remove is no failure";
}

TEST_F(AutostartEntry, AnExecutablePathIsQuotedSoThatNoCharacterOfItIsReadAsSyntax) {
    // Spaces split, $ and ` expand in a shell, % starts a field code, and \ escapes twice: once
    // for the value, once inside the quotes.
    const QByteArray entry = AutostartLoginItem::entryFor(u"/home/a b/$HOME/`id`/100%/x\\y\"z/orbitday"_s);
    // In the file, a $ or a backtick gets two backslashes before it, a lone backslash becomes
    // four, a quote gets two, % is doubled, and the quoted path comes after env.
    EXPECT_TRUE(entry.contains("\nExec=env \"/home/a b/\\\\$HOME/\\\\`id\\\\`/100%%/x\\\\\\\\y\\\\\"z/orbitday\"\n"))
        << entry.toStdString();
    const QByteArray broken = AutostartLoginItem::entryFor(u"/tmp/a\nHidden=true\n/orbitday"_s);
    // With a line break inside the path, the entry still counts as on, and it has the same number
    // of lines as the entry for a plain path. So no Hidden=true line got into the file.
    EXPECT_TRUE(AutostartLoginItem::entryIsOn(broken)) << "a line break in the path starts no line of its own";
    EXPECT_EQ(broken.count('\n'), AutostartLoginItem::entryFor(u"/x"_s).count('\n'));
}

// Desktop sessions start autostart entries through GLib, which refuses an entry whose program
// it cannot find, and reads the path with its own rules: the entry must start the very file.
TEST_F(AutostartEntry, GLibStartsTheExecutableFromAnEntryForAPathWithPercentSignsQuotesAndDollars) {
    // The test needs python3 at this path, to reach GLib through its bindings.
    ASSERT_TRUE(QFile::exists(u"/usr/bin/python3"_s));
    for (const QString& name : {u"50% off"_s, u"say \"hi\" $HOME `id` back\\slash"_s, u"plain"_s}) {
        SCOPED_TRACE(name.toStdString());
        const QString folderOfApp = home.path() + u"/apps/"_s + name;
        ASSERT_TRUE(QDir().mkpath(folderOfApp));
        const QString executable = folderOfApp + u"/orbitday"_s;
        const QString startedWith = home.path() + u"/started-with"_s;
        // Removed on each round, so the wait below only sees what this round's launch wrote.
        QFile::remove(startedWith);
        // The script writes $0 and each argument, every one followed by '|'. Expecting only the
        // executable followed by '|' proves it was started by that exact path, with no arguments.
        write(executable, "#!/bin/sh\nprintf '%s|' \"$0\" \"$@\" > '" + startedWith.toUtf8() + "'\n");
        // Only the owner may read, write and run it, and GLib must find it executable to accept
        // the entry.
        QFile::setPermissions(executable, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        AutostartLoginItem at{folder, executable};
        ASSERT_EQ(at.setEnabled(true), std::nullopt);

        QProcess glib;
        // The script exits with a message when the gi bindings are missing, when GLib refuses the
        // entry or when the launch fails, so any exit code other than 0 means the entry did not
        // work.
        glib.start(u"/usr/bin/python3"_s, {u"-c"_s, uR"py(
import sys
try:
    import gi
    from gi.repository import Gio
except ImportError:
    sys.exit("python3-gi is not installed (scripts/install-deps installs it)")
try:
    info = Gio.DesktopAppInfo.new_from_filename(sys.argv[1])
except TypeError:
    sys.exit("GLib refused the entry")
if not info.launch([], None):
    sys.exit("GLib could not start it")

)py"_s, at.entryPath()});
        ASSERT_TRUE(glib.waitForFinished(30000));
        ASSERT_EQ(glib.exitCode(), 0) << glib.readAllStandardError().toStdString()
                                      << contents(at.entryPath()).toStdString();
        // The launch does not wait for the program, so the file is polled for up to ten seconds.
        ASSERT_TRUE(testsupport::waitUntil([&] { return !contents(startedWith).isEmpty(); }, 10000));
        EXPECT_EQ(QString::fromUtf8(contents(startedWith)), executable + u'|');
    }
}

// Hidden=true and X-GNOME-Autostart-enabled=false, even with spaces around '=', both read as off.
// A key under another group does not. Turning on writes the entry again, so it then reads as on.
TEST_F(AutostartEntry, AnEntryTheDesktopTurnedOffReadsAsOffAndTurningOnAgainRewritesIt) {
    ASSERT_TRUE(QDir().mkpath(folder));
    write(item.entryPath(), "[Desktop Entry]\nType=Application\nExec=orbitday\nHidden=true\n");
    EXPECT_FALSE(item.isEnabled());
    write(item.entryPath(), "[Desktop Entry]\nExec=orbitday\nX-GNOME-Autostart-enabled = false\n");
    EXPECT_FALSE(item.isEnabled());
    write(item.entryPath(), "[Desktop Entry]\nExec=orbitday\n[Desktop Action off]\nHidden=true\n");
    EXPECT_TRUE(item.isEnabled()) << "only the entry's own group counts";

    write(item.entryPath(), "[Desktop Entry]\nExec=orbitday\nHidden=true\n");
    EXPECT_EQ(item.setEnabled(true), std::nullopt);
    EXPECT_TRUE(item.isEnabled());
}

// A file in place of the folder gives that exact reason and is left as it was. A folder that would
// have to go below that file gives a reason starting "the folder ".
TEST_F(AutostartEntry, AFolderThatCannotBeMadeOrSomethingElseInTheWayFailsWithTheReason) {
    ASSERT_TRUE(QDir().mkpath(home.path() + u"/config"_s));
    write(folder, "not a folder");
    const std::optional<QString> failure = item.setEnabled(true);
    ASSERT_TRUE(failure);
    EXPECT_EQ(*failure, folder + u" is not a folder"_s);
    EXPECT_FALSE(item.isEnabled());
    EXPECT_EQ(contents(folder), "not a folder") << "what was in the way is left as it was";

    AutostartLoginItem underAFile(folder + u"/deeper"_s, u"/usr/bin/orbitday"_s);
    const std::optional<QString> cannotMake = underAFile.setEnabled(true);
    ASSERT_TRUE(cannotMake);
    EXPECT_TRUE(cannotMake->startsWith(u"the folder "_s)) << cannotMake->toStdString();

    QFile::remove(folder);
    ASSERT_TRUE(QDir().mkpath(item.entryPath()));
    EXPECT_FALSE(item.isEnabled()) << "a folder where the entry goes";
    // A folder where the entry should be is not removed: turning off returns a reason and leaves
    // the folder in place.
    EXPECT_TRUE(item.setEnabled(false));
    EXPECT_TRUE(QFileInfo(item.entryPath()).isDir());
}

// If the fifo were opened for reading, the call would block until a writer came. untouched() shows
// isEnabled() never opened it.
TEST_F(AutostartEntry, AFifoWhereTheEntryGoesIsReadAsOffWithoutWaitingOnIt) {
    ASSERT_TRUE(QDir().mkpath(folder));
    testsupport::TestFifo fifo(item.entryPath());
    ASSERT_TRUE(fifo.made());
    EXPECT_FALSE(item.isEnabled());
    EXPECT_TRUE(fifo.untouched());
}

}  // namespace
