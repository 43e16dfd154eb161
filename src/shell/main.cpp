#include "core/Log.h"
#include "platform/memory/FreeMemory.h"
#include "platform/singleinstance/SingleInstance.h"
#include "platform/systemevents/TerminationSignals.h"
#include "shell/AppDelegate.h"
#include "shell/LinuxPlatform.h"

#include <QApplication>
#include <QFileInfo>

#include <optional>

namespace {

const QString kPrivacySettingsOption = QStringLiteral("--privacy-settings");
constexpr const char* kNoSharedMemoryFlush = "QT_XCB_NO_MITSHM";

// Files handed over on the command line ("Open With"), made absolute so that
// a running instance with another working folder finds them. Options, known
// or not, are no files.
QStringList filesToOpen(const QStringList& arguments) {
    QStringList paths;
    for (const QString& argument : arguments.mid(1)) {
        if (!argument.startsWith(u'-'))
            paths << QFileInfo(argument).absoluteFilePath();
    }
    return paths;
}

void couldNotHandOver(const QString& socketPath) {
    core::log(QStringLiteral("could not hand this launch's request to the running Orbitday at ") + socketPath);
}

// What this launch asks of a running instance. The running instance imports one
// image at a time, the first it is handed: the rest would only make the message
// longer, past what it accepts.
platform::InstanceMessage requestOf(const QStringList& arguments) {
    const QStringList files = filesToOpen(arguments);
    if (arguments.contains(kPrivacySettingsOption))
        return platform::InstanceMessage::privacySettings();
    return files.isEmpty() ? platform::InstanceMessage::reopen() : platform::InstanceMessage::openFiles({files.first()});
}

// The request of a launch whose arguments are known before an application reads
// them: none of Qt's own options ("-platform xcb"), which only an application takes
// out of the arguments.
std::optional<platform::InstanceMessage> requestBeforeTheApplication(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    for (const QString& argument : arguments.mid(1)) {
        if (argument.startsWith(u'-') && argument != kPrivacySettingsOption)
            return std::nullopt;
    }
    return requestOf(arguments);
}

}  // namespace

int main(int argc, char** argv) {
    platform::setUpHeap();
    // A launch that finds the app running hands its request over before it makes an
    // application of its own, which would connect to the display and load its plug-ins
    // only to end: the image it opens is read that much sooner.
    if (const auto request = requestBeforeTheApplication(argc, argv)) {
        const platform::SingleInstance::HandOver handOver = platform::SingleInstance::handOver(*request);
        switch (handOver) {
            case platform::SingleInstance::HandOver::handed: return 0;
            case platform::SingleInstance::HandOver::failed:
                couldNotHandOver(platform::SingleInstance::defaultSocketPath());
                return 1;
            case platform::SingleInstance::HandOver::noInstance: break;
        }
    }
    // On X, Qt flushes a window's pixels through memory shared with the server, and before it draws
    // over pixels it flushed it waits for a round trip to the server: a countdown redrawn once a
    // second woke the app three times a second for it. Sent over the connection instead, a small
    // redraw costs nothing more, and the popover's whole surface well under a millisecond. Qt reads
    // the choice once, as it connects; the programs the app starts (a browser for a link) keep theirs.
    const bool sharedMemoryChoiceOurs = !qEnvironmentVariableIsSet(kNoSharedMemoryFlush);
    if (sharedMemoryChoiceOurs)
        qputenv(kNoSharedMemoryFlush, "1");
    QApplication application(argc, argv);
    if (sharedMemoryChoiceOurs)
        qunsetenv(kNoSharedMemoryFlush);
    QApplication::setApplicationName(QStringLiteral("orbitday"));
    QApplication::setApplicationDisplayName(QStringLiteral("Orbitday"));
    QApplication::setApplicationVersion(QStringLiteral(ORBITDAY_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("orbitday"));
    // A tray application: closing a window never ends it.
    QApplication::setQuitOnLastWindowClosed(false);

    const QStringList files = filesToOpen(QApplication::arguments());
    // The launcher's "Privacy Settings" action.
    const bool privacySettings = QApplication::arguments().contains(kPrivacySettingsOption);
    platform::SingleInstance instance;
    if (instance.claim() == platform::SingleInstance::Role::another) {
        const bool sent = instance.send(requestOf(QApplication::arguments()));
        if (!sent) {
            couldNotHandOver(instance.socketPath());
            return 1;
        }
        return 0;
    }

    // Ended by the session or a terminal, the app quits as from its menu, so that
    // what waits to be written is written.
    const platform::TerminationSignals terminationSignals;
    const app::LinuxPlatform platform;
    app::AppDelegate delegate(platform.services());
    QObject::connect(&instance, &platform::SingleInstance::messageReceived, &delegate,
                     &app::AppDelegate::handleMessage);
    delegate.applicationDidFinishLaunching();
    delegate.openFiles(files);
    if (privacySettings)
        delegate.openPrivacySettings();
    return QApplication::exec();
}
