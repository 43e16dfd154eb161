// The image reader (orbitday-imaging): decodes images and reads their text for the
// application, which starts it with one end of a socket as its standard input and
// speaks to it in the frames of ImagingMessages.h. It ends when the application
// closes its end, or ends it.

#include "platform/images/QtImageLoader.h"
#include "platform/imaging/ImagingServer.h"
#include "platform/textrecognition/TesseractRecognizer.h"

#include <QGuiApplication>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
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
