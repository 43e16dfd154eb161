// The README's first command, scripts/run, as a new user runs it: it brings the build up to
// date, writes the launcher entry and starts the app it built, whose tray item comes.

#include "AppDriver.h"
#include "EventLoop.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The program a launcher entry starts, as GLib (which desktops start entries through) reads it;
// empty when GLib refuses the entry.
QString programGLibStarts(const QString& entry) {
    QProcess glib;
    glib.start(u"/usr/bin/python3"_s, {u"-c"_s, uR"py(
import sys
from gi.repository import Gio, GLib
try:
    info = Gio.DesktopAppInfo.new_from_filename(sys.argv[1])
except TypeError:
    sys.exit("GLib refused the entry")
argv = GLib.shell_parse_argv(info.get_commandline())[1]
if argv[0] == "env":
    argv = argv[1:]
print(argv[0].replace("%%", "%"))
)py"_s, entry});
    if (!glib.waitForFinished(30000) || glib.exitCode() != 0) {
        ADD_FAILURE() << glib.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(glib.readAllStandardOutput()).trimmed();
}

TEST(RunScript, StartsTheBinaryTheBuildMakesWithItsTrayItemAndALauncherEntryThatStartsItToo) {
    // The script builds and starts the default preset's app: from any other build folder it
    // would build that one anew.
    QFile written(QStringLiteral(ORBITDAY_SOURCE_DIR "/build/default/orbitday-binary"));
    if (!written.open(QIODevice::ReadOnly) ||
        QFileInfo(QString::fromUtf8(written.readAll()).trimmed()) != QFileInfo(QStringLiteral(ORBITDAY_APP_BINARY)))
        GTEST_SKIP() << "not the default preset's build";

    testsupport::AppDriver app(QStringLiteral(ORBITDAY_SOURCE_DIR "/scripts/run"));
    app.grantCalendarAccess();
    ASSERT_TRUE(app.start());
    // The script first asks the build whether anything is to be made, which takes seconds; a
    // script that fails ends the wait at once.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !app.tray().registeredItems().isEmpty() || !app.isRunning(); },
                                       90000));
    ASSERT_TRUE(app.isRunning()) << "the script ended: " << app.stop().toStdString();
    ASSERT_FALSE(app.tray().registeredItems().isEmpty()) << "the tray item of the app the script started";

    const QString built = QFileInfo(QStringLiteral(ORBITDAY_APP_BINARY)).canonicalFilePath();
    EXPECT_EQ(QFileInfo(u"/proc/%1/exe"_s.arg(app.pid())).canonicalFilePath(), built)
        << "the script became the binary the build makes";

    const QString entry = app.home() + u"/.local/share/applications/orbitday.desktop"_s;
    ASSERT_TRUE(QFile::exists(entry)) << "the launcher entry";
    const QFileInfo program(programGLibStarts(entry));
    EXPECT_TRUE(program.isFile() && program.isExecutable()) << program.filePath().toStdString();
    EXPECT_EQ(program.canonicalFilePath(), built) << "the entry starts the same binary";

    const QString errors = app.stop();
    EXPECT_FALSE(app.isRunning());
    EXPECT_FALSE(errors.contains(u"ERROR"_s, Qt::CaseInsensitive)) << errors.toStdString();
}

}  // namespace
