#include "platform/imaging/ImagingProcess.h"

#include "platform/images/QtImages.h"
#include "platform/imaging/ProcessReading.h"

#include "Processes.h"
#include "EventLoop.h"
#include "TestImages.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <future>
#include <thread>

using namespace Qt::Literals::StringLiterals;
using namespace platform::imaging;
using platform::ImageLoader;
using platform::LoadedImage;
using platform::TextPiece;

namespace {

// The stub reader (ReaderStub.cpp), failing as `mode` says, while the test runs.
class StubReader {
public:
    explicit StubReader(const QByteArray& mode = {}) { qputenv("ORBITDAY_READER_STUB", mode); }
    ~StubReader() { qunsetenv("ORBITDAY_READER_STUB"); }
    StubReader(const StubReader&) = delete;
    StubReader& operator=(const StubReader&) = delete;

    ImagingProcess process{QStringLiteral(ORBITDAY_READER_STUB)};
};

const Request kDecode = DecodeRequest{ImageLoader::Format::image, "bytes"_ba};

bool answered(const std::optional<Reply>& reply) {
    return reply && std::holds_alternative<Decoded>(*reply) && std::get<Decoded>(*reply).image;
}

bool loadedInThisProcess(const QByteArray& library) {
    QFile maps(u"/proc/self/maps"_s);
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

QList<qint64> children() {
    return testsupport::childProcesses(::getpid());
}

// Whether a child of this process has ended and waits to be reaped. A child no longer
// listed in /proc may still be on its way there, not yet waitable.
bool endedUnreaped(qint64 child) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == static_cast<pid_t>(child);
}

QByteArray png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

// The application's process pays for none of the image libraries: the reader decodes and reads in its own.
TEST(ImagingProcess, TheReaderDecodesAndReadsAnImageWithoutItsLibrariesInThisProcess) {
    ImagingProcess process{QStringLiteral(ORBITDAY_IMAGING_PROGRAM)};
    const ProcessImageLoader loader(process);
    const ProcessTextRecognizer recognizer(process);
    recognizer.prepare();
    EXPECT_TRUE(process.isRunning()) << "started when an image may come";

    const QImage picture = testsupport::textImage({{u"Quarterly planning"_s, 20, true}});
    const std::optional<LoadedImage> image = loader.decode(png(picture), ImageLoader::Format::image);
    ASSERT_TRUE(image);
    EXPECT_EQ(*image, platform::images::fromQImage(picture));
    EXPECT_FALSE(loader.decode("not an image"_ba, ImageLoader::Format::image));
    EXPECT_FALSE(loader.decode("%PDF-1.7 and nothing more"_ba, ImageLoader::Format::pdf));

    const platform::RecognitionResult result = recognizer.recognize(*image);
    ASSERT_TRUE(std::holds_alternative<std::vector<TextPiece>>(result));
    const auto& pieces = std::get<std::vector<TextPiece>>(result);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces.front().text, u"Quarterly planning"_s);

    for (const QByteArray& library : {"libtesseract"_ba, "liblept"_ba, "libpoppler"_ba, "libheif"_ba})
        EXPECT_FALSE(loadedInThisProcess(library)) << library.constData();

    recognizer.release();
    EXPECT_FALSE(process.isRunning());
    EXPECT_TRUE(children().isEmpty()) << "ended and reaped";
}

TEST(ImagingProcess, AReaderThatCrashesFailsOnlyItsRequestAndTheNextStartsAnother) {
    const QTemporaryDir folder;
    StubReader stub("crash-once:" + QFile::encodeName(folder.filePath(u"crashed"_s)));
    EXPECT_FALSE(stub.process.exchange(kDecode));
    EXPECT_FALSE(stub.process.isRunning());
    EXPECT_TRUE(children().isEmpty()) << "reaped";
    EXPECT_TRUE(answered(stub.process.exchange(kDecode)));
    EXPECT_TRUE(answered(stub.process.exchange(kDecode))) << "the same reader";
    EXPECT_EQ(children().size(), 1);

    const ProcessTextRecognizer recognizer(stub.process);
    const auto result = recognizer.recognize(LoadedImage{2, 1, QByteArray(8, '\0')});
    ASSERT_TRUE(std::holds_alternative<std::vector<TextPiece>>(result));
    EXPECT_EQ(std::get<std::vector<TextPiece>>(result).front().text, u"stub"_s);
}

TEST(ImagingProcess, WhatACrashedReaderLeavesIsAFailedDecodingOrRecognition) {
    StubReader stub("crash");
    EXPECT_FALSE(ProcessImageLoader(stub.process).decode("bytes"_ba, ImageLoader::Format::image));
    const auto result = ProcessTextRecognizer(stub.process).recognize(LoadedImage{2, 1, QByteArray(8, '\0')});
    EXPECT_TRUE(std::holds_alternative<platform::RecognitionError>(result));
    EXPECT_TRUE(children().isEmpty());
}

TEST(ImagingProcess, AReaderOfAnotherBuildOrOneThatBreaksTheFramingIsEnded) {
    for (const QByteArray& mode : {"other-build"_ba, "garbage"_ba}) {
        StubReader stub(mode);
        EXPECT_FALSE(stub.process.exchange(kDecode)) << mode.constData();
        EXPECT_FALSE(stub.process.isRunning()) << mode.constData();
        EXPECT_TRUE(children().isEmpty()) << mode.constData();
    }
}

TEST(ImagingProcess, AReaderThatEndedWhileIdleIsReplacedRatherThanAsked) {
    StubReader stub;
    ASSERT_TRUE(answered(stub.process.exchange(kDecode)));
    const QList<qint64> first = children();
    ASSERT_EQ(first.size(), 1);
    ::kill(static_cast<pid_t>(first.front()), SIGKILL);
    ASSERT_TRUE(testsupport::waitUntil([&] { return endedUnreaped(first.front()); })) << "ended, not yet reaped";
    EXPECT_TRUE(answered(stub.process.exchange(kDecode)));
    ASSERT_EQ(children().size(), 1);
    EXPECT_NE(children().front(), first.front());
}

// The reader ties itself to the application's life only when the application is its parent: run by anyone
// else, or by an application that died before it was tied, it would run on for good.
TEST(ImagingProcess, TheReaderRunsOnlyAsTheChildOfTheProcessItNames) {
    for (const QStringList& arguments : {QStringList{}, QStringList{u"--parent=1"_s}, QStringList{u"--parent=x"_s}}) {
        QProcess reader;
        reader.start(QStringLiteral(ORBITDAY_IMAGING_PROGRAM), arguments);
        ASSERT_TRUE(reader.waitForFinished(30000)) << arguments.join(u' ').toStdString();
        EXPECT_EQ(reader.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(reader.exitCode(), 2) << arguments.join(u' ').toStdString();
    }
}

TEST(ImagingProcess, WithoutAReaderEveryRequestFails) {
    ImagingProcess missing(u"/nonexistent/orbitday-imaging"_s);
    EXPECT_FALSE(missing.start());
    EXPECT_FALSE(missing.exchange(kDecode));
    EXPECT_TRUE(std::holds_alternative<platform::RecognitionError>(
        ProcessTextRecognizer(missing).recognize(LoadedImage{2, 1, QByteArray(8, '\0')})));
}

// The kernel ties a child to the thread that started it, not to the process: a reader started from a worker
// that then ends (a pool's thread idling out) must live on, ready for the next image.
TEST(ImagingProcessThreads, AReaderOutlivesTheThreadThatAskedForIt) {
    ImagingProcess process{QStringLiteral(ORBITDAY_IMAGING_PROGRAM)};
    const QByteArray picture = png(testsupport::textImage({{u"Standup"_s, 20, true}}));
    const ProcessImageLoader loader(process);
    // Answered on that thread: the reader has tied itself to its parent before the thread ends.
    std::thread([&] { EXPECT_TRUE(loader.decode(picture, ImageLoader::Format::image)); }).join();
    ASSERT_EQ(children().size(), 1);
    const qint64 reader = children().front();
    EXPECT_TRUE(loader.decode(picture, ImageLoader::Format::image));
    EXPECT_EQ(children(), QList<qint64>{reader}) << "the same reader answered";
    process.stop();
    EXPECT_TRUE(children().isEmpty());
}

// The stop comes from another thread (the import's owner) while the request waits on a reader that never answers.
TEST(ImagingProcessThreads, AStopEndsAReaderThatHangsAtOnce) {
    for (const QByteArray& mode : {"hang"_ba, "silent"_ba}) {
        StubReader stub(mode);
        std::stop_source stop;
        auto waiting = std::async(std::launch::async, [&] { return stub.process.exchange(kDecode, stop.get_token()); });
        EXPECT_TRUE(testsupport::waitUntil([] { return !children().isEmpty(); })) << mode.constData();
        stop.request_stop();
        EXPECT_FALSE(waiting.get()) << mode.constData();
        EXPECT_FALSE(stub.process.isRunning()) << mode.constData();
        EXPECT_TRUE(children().isEmpty()) << mode.constData();
    }
    // Stopped recognitions read nothing, and are no failure.
    StubReader stub("hang");
    std::stop_source stop;
    const ProcessTextRecognizer recognizer(stub.process);
    auto waiting = std::async(std::launch::async,
                              [&] { return recognizer.recognize(LoadedImage{2, 1, QByteArray(8, '\0')}, stop.get_token()); });
    stop.request_stop();
    EXPECT_EQ(waiting.get(), platform::RecognitionResult(std::vector<TextPiece>{}));
}
