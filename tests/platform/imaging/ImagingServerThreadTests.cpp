/*
 * Runs ImagingServer on a thread of its own over a Unix socket pair, with a fake image loader and
 * a fake text recognizer, while each test plays the application at the other end. The application
 * side sends encoded requests and reads replies frame by frame. SetUp starts run() through
 * std::async, so its exit code can be read from the future. TearDown closes the application's end
 * first, which is what lets run() return, then waits for it before destroying the server.
 */
#include "platform/imaging/ImagingServer.h"

#include "platform/images/FakeImageLoader.h"
#include "platform/imaging/ImagingChannel.h"
#include "platform/textrecognition/FakeTextRecognizer.h"

#include "EventLoop.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <future>

using namespace Qt::Literals::StringLiterals;
using namespace platform::imaging;
using platform::ImageLoader;
using platform::LoadedImage;
using platform::TextPiece;

namespace {

// The reader's end served on a thread of its own, with fakes; the test is the application at the other end.
class ServedReader : public ::testing::Test {
protected:
    // The fakes are set up before the server is made, so the server's first request already meets
    // them: the loader turns the bytes "png" into picture, and the recognizer returns one text
    // piece for any image.
    void SetUp() override {
        int ends[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        app = ends[0];
        reader = ends[1];
        loader.add("png"_ba, ImageLoader::Format::image, picture);
        recognizer.setResult(std::vector<TextPiece>{{u"Team offsite"_s, QRectF(0.1, 0.8, 0.5, 0.05)}});
        server = std::make_unique<ImagingServer>(reader, loader, recognizer);
        // The future holds run()'s return value: the tests expect 0 once the application has
        // closed its end, and 1 after a frame that is no request.
        ended = std::async(std::launch::async, [this] { return server->run(); });
    }

    // Waiting before reset keeps the server alive while its thread still uses it. The reader's
    // descriptor is closed only after that, because the server reads and writes on it until run()
    // returns.
    void TearDown() override {
        closeApp();
        if (ended.valid())
            ended.wait();
        server.reset();
        ::close(reader);
    }

    // Exchanging in -1 makes a second call harmless, so a test that already closed the
    // application's end does not close it again in TearDown.
    void closeApp() {
        if (app >= 0)
            ::close(std::exchange(app, -1));
    }

    void send(const Request& request) {
        const std::optional<Frame> frame = encode(request);
        ASSERT_TRUE(frame);
        ASSERT_TRUE(sendFrame(app, *frame));
    }

    // Every call shares one FrameReader, so bytes of a later frame that come in with this one are
    // kept for the next call. The result is nullopt when no frame comes or its body decodes to no
    // reply.
    std::optional<Reply> next() {
        std::optional<QByteArray> body = receiveFrame(app, frames);
        return body ? decodeReply(std::move(*body)) : std::nullopt;
    }

    // A two-by-one picture. The loader hands it back for the "png" bytes, and the recognition
    // request sends it.
    const LoadedImage picture{2, 1, QByteArray(8, '\x40')};
    platform::FakeImageLoader loader;
    platform::FakeTextRecognizer recognizer;
    int app = -1;
    int reader = -1;
    FrameReader frames;
    std::unique_ptr<ImagingServer> server;
    std::future<int> ended;
};

}  // namespace

TEST_F(ServedReader, ThreadsOfTheReaderMakeItsEnginesReadyGreetAndAnswerEachRequestInTurn) {
    // The recognizer is prepared once, as soon as the server runs, before any request has been
    // sent.
    EXPECT_TRUE(testsupport::waitUntil([&] { return recognizer.preparations() == 1; })) << "before any request";
    EXPECT_EQ(next(), Reply{Hello{}});

    // All three requests go out before any reply is read, so the replies must come back in the
    // order of the requests. The second one asks for a PDF from bytes the loader knows only as an
    // image, so it decodes to nothing.
    send(DecodeRequest{ImageLoader::Format::image, "png"_ba});
    send(DecodeRequest{ImageLoader::Format::pdf, "png"_ba});
    send(RecognizeRequest{picture});
    EXPECT_EQ(next(), Reply{Decoded{picture}});
    EXPECT_EQ(next(), Reply{Decoded{}}) << "not a PDF";
    EXPECT_EQ(next(), (Reply{Recognized{std::vector<TextPiece>{{u"Team offsite"_s, QRectF(0.1, 0.8, 0.5, 0.05)}}}}));
    // Still one: the recognition request did not prepare the recognizer again.
    EXPECT_EQ(recognizer.preparations(), 1);

    closeApp();
    EXPECT_EQ(ended.get(), 0) << "the application closed its end";
}

TEST_F(ServedReader, ThreadsOfTheReaderEndItOnARequestThatIsNotOne) {
    EXPECT_EQ(next(), Reply{Hello{}});
    // A frame whose body is not a request ends run() with 1, rather than being answered.
    ASSERT_TRUE(sendFrame(app, Frame{"\x02\x00\x00\x00\x01\x07"_ba, {}}));
    EXPECT_EQ(ended.get(), 1) << "its process then ends, and with it the socket";
}

TEST_F(ServedReader, ThreadsOfTheReaderSeeTheApplicationGoWhileARecognitionIsUnderWay) {
    std::promise<void> reading;
    // The hook keeps the recognition running until its stop is requested. The promise tells the
    // test that reading has begun, so the application's end is closed while the recognition is
    // still under way.
    recognizer.whileReading = [&](const LoadedImage&, std::stop_token stop) {
        reading.set_value();
        // Until the server is ended: the stop it then asks for.
        while (!stop.stop_requested())
            std::this_thread::yield();
    };
    EXPECT_EQ(next(), Reply{Hello{}});
    send(RecognizeRequest{picture});
    reading.get_future().wait();
    closeApp();
    EXPECT_EQ(ended.get(), 0) << "while the recognition still runs";
}
