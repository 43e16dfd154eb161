// An image reader for the tests of the application's end: it speaks the reader's
// messages over its standard input as the real one does, and fails as
// ORBITDAY_READER_STUB says (or the file ORBITDAY_READER_STUB_FILE names holds):
//   (unset)      answers: any bytes decode to a 2 × 1 bitmap, any bitmap reads "stub"
//   crash        crashes on its first request
//   crash-once:F crashes on its first request if the file F is not there (and makes
//                it), else answers
//   hang         never answers its first request
//   stop         stops itself (SIGSTOP) on its first request
//   silent       never says hello
//   other-build  says the hello of another build
//   garbage      answers with a frame past the largest body

#include "platform/images/FakeImageLoader.h"
#include "platform/imaging/ImagingChannel.h"
#include "platform/imaging/ImagingServer.h"
#include "platform/textrecognition/FakeTextRecognizer.h"

#include <QFile>

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

using namespace platform::imaging;

namespace {

class AnyBytesLoader final : public platform::ImageLoader {
public:
    std::optional<platform::LoadedImage> decode(const QByteArray&, Format, std::stop_token) const override {
        return platform::LoadedImage{2, 1, QByteArray(8, '\x7f')};
    }
};

[[noreturn]] void waitForever() {
    for (;;)
        ::pause();
}

int answer(int socket) {
    const AnyBytesLoader loader;
    platform::FakeTextRecognizer recognizer;
    recognizer.setResult(std::vector<platform::TextPiece>{{QStringLiteral("stub"), QRectF(0.1, 0.1, 0.5, 0.2)}});
    ImagingServer server(socket, loader, recognizer);
    std::_Exit(server.run());
}

bool hello(int socket, quint32 version = kProtocolVersion) {
    const std::optional<Frame> frame = encode(Reply{Hello{version}});
    return frame && sendFrame(socket, *frame);
}

// After the hello, once the first request has come.
void firstRequest(int socket) {
    FrameReader reader;
    if (!hello(socket) || !receiveFrame(socket, reader))
        std::_Exit(0);
}

// A reader still waiting for its request sleeps as one that took it and hangs; its name tells a test which it is.
void sayRequestTaken() {
    ::prctl(PR_SET_NAME, "took-request");
}

// A test whose readers start on another thread of its process names the mode in a file: that thread copies the
// environment for each reader, and changing the environment meanwhile is a data race.
QByteArray failureMode() {
    if (const QByteArray file = qgetenv("ORBITDAY_READER_STUB_FILE"); !file.isEmpty()) {
        QFile named(QString::fromLocal8Bit(file));
        return named.open(QIODevice::ReadOnly) ? named.readAll().trimmed() : QByteArray();
    }
    return qgetenv("ORBITDAY_READER_STUB");
}

}  // namespace

int main() {
    const int socket = STDIN_FILENO;
    const QByteArray mode = failureMode();
    if (mode == "crash") {
        firstRequest(socket);
        std::abort();
    }
    if (mode.startsWith("crash-once:")) {
        QFile marker(QString::fromLocal8Bit(mode.mid(11)));
        if (!marker.exists() && marker.open(QIODevice::WriteOnly)) {
            marker.close();
            firstRequest(socket);
            std::abort();
        }
        return answer(socket);
    }
    if (mode == "hang") {
        firstRequest(socket);
        sayRequestTaken();
        waitForever();
    }
    if (mode == "stop") {
        firstRequest(socket);
        sayRequestTaken();
        ::raise(SIGSTOP);
        waitForever();
    }
    if (mode == "silent")
        waitForever();
    if (mode == "other-build") {
        hello(socket, kProtocolVersion + 1);
        waitForever();
    }
    if (mode == "garbage") {
        firstRequest(socket);
        const QByteArray past("\xff\xff\xff\x7f", 4);
        sendFrame(socket, Frame{past, {}});
        waitForever();
    }
    return answer(socket);
}
