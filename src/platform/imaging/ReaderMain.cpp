// The image reader (orbitday-imaging): decodes images and reads their text for the
// application, which starts it with one end of a socket as its standard input and
// its own process id as `--parent=PID`, and speaks to it in the frames of
// ImagingMessages.h. It ends when the application closes its end, ends it, or dies.

#include "platform/images/QtImageLoader.h"
#include "platform/imaging/ImagingServer.h"
#include "platform/textrecognition/TesseractRecognizer.h"

#include <QByteArrayView>
#include <QGuiApplication>

#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

// The process id the application gave, 0 without one.
pid_t parentNamed(int argc, char** argv) {
    static constexpr QByteArrayView kOption = "--parent=";
    for (int i = 1; i < argc; ++i) {
        const QByteArrayView argument(argv[i]);
        if (argument.startsWith(kOption)) {
            bool ok = false;
            const long pid = argument.sliced(kOption.size()).toLong(&ok);
            return ok && pid > 0 ? static_cast<pid_t>(pid) : 0;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Killed when the application dies, even while a decoder hangs or the reader is
    // stopped: nothing else would end it. An application that died before this was
    // set has already left the reader to another parent, which it checks.
    const pid_t parent = parentNamed(argc, argv);
    if (parent == 0 || ::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) {
        std::fputs("orbitday-imaging: runs only as the image reader of the application that starts it\n", stderr);
        return 2;
    }
    // The socket moves off standard input, which then reads nothing, and what the
    // libraries print goes to standard error: nothing but frames ever enters the socket.
    const int socket = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (socket < 0) {
        std::fputs("orbitday-imaging: no socket on standard input\n", stderr);
        return 2;
    }
    if (const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC); nothing >= 0) {
        ::dup2(nothing, STDIN_FILENO);
        ::close(nothing);
    }
    ::dup2(STDERR_FILENO, STDOUT_FILENO);

    // The engines are made from here on, while the rest starts.
    const platform::QtImageLoader loader;
    const platform::TesseractRecognizer recognizer;
    platform::imaging::ImagingServer server(socket, loader, recognizer);

    // Some image plug-ins (SVG's text) want a GUI application; this one has no screen,
    // and none of the desktop's theme.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("QT_QPA_PLATFORMTHEME");
    const QGuiApplication application(argc, argv);
    // Without waiting for the work under way: it is no one's any more.
    std::_Exit(server.run());
}
