/*
 * Tests the messages that one launch of the app passes to another, and the local socket that
 * carries them. A frame is a four-byte big-endian length followed by a JSON body.
 * InstanceFrameReader is fed bytes in pieces and says when it holds a whole, valid message.
 * SingleInstance::claim() decides whether this process listens on the socket (running), sends to
 * one that already does (another), or runs with no socket (alone). handOver() sends a message
 * without claiming anything.
 */
#include "platform/singleinstance/InstanceMessage.h"
#include "platform/singleinstance/SingleInstance.h"

#include "EventLoop.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using platform::InstanceFrameReader;
using platform::InstanceMessage;
using platform::SingleInstance;

namespace {

// Builds a frame by hand, so a test can wrap any body at all, including ones encodeFrame would
// never produce.
QByteArray frame(const QByteArray& json) {
    QByteArray header(4, '\0');
    qToBigEndian(static_cast<quint32>(json.size()), header.data());
    return header + json;
}

// Feeding one byte at a time checks that the reader joins a frame that arrives in many pieces.
std::optional<InstanceMessage> readWhole(const QByteArray& bytes) {
    InstanceFrameReader reader;
    for (const char byte : bytes)  // as slowly as a socket may deliver it
        reader.feed(QByteArray(1, byte));
    return reader.message();
}

TEST(InstanceMessages, RoundTripFrameByFrame) {
    EXPECT_EQ(readWhole(platform::encodeFrame(InstanceMessage::reopen())), InstanceMessage::reopen());
    // A path with a space and a line break must come through unchanged.
    const auto open = InstanceMessage::openFiles({u"/home/u/ticket.png"_s, u"/tmp/a b\nc.pdf"_s});
    EXPECT_EQ(readWhole(platform::encodeFrame(open)), open);
    EXPECT_EQ(readWhole(platform::encodeFrame(InstanceMessage::privacySettings())), InstanceMessage::privacySettings());
}

TEST(InstanceMessages, MalformedOnesAreNotMessages) {
    // Each one is rejected: not JSON, an array, an unknown request, open without paths, with an
    // empty list, with a relative path, with a path that is not a string, or with paths given as a
    // string rather than a list.
    for (const QByteArray& json :
         {"not json"_ba, "[]"_ba, R"({"request":"quit"})"_ba, R"({"request":"open"})"_ba,
          R"({"request":"open","paths":[]})"_ba, R"({"request":"open","paths":["relative.png"]})"_ba,
          R"({"request":"open","paths":[42]})"_ba, R"({"request":"open","paths":"/x.png"})"_ba}) {
        EXPECT_EQ(readWhole(frame(json)), std::nullopt) << json.constData();
    }
}

TEST(InstanceMessages, FramesOverTheLimitOrWithTrailingBytesAreInvalid) {
    InstanceFrameReader tooLong;
    QByteArray header(4, '\0');
    qToBigEndian(static_cast<quint32>(platform::kMaxInstanceMessageBytes + 1), header.data());
    // The header alone already makes the frame invalid, before any of the body comes, and further
    // bytes do not make it valid again.
    EXPECT_EQ(tooLong.feed(header), InstanceFrameReader::State::invalid);
    EXPECT_EQ(tooLong.feed(frame("{}")), InstanceFrameReader::State::invalid);

    InstanceFrameReader trailing;
    // One byte after a complete frame makes the whole input invalid.
    EXPECT_EQ(trailing.feed(platform::encodeFrame(InstanceMessage::reopen()) + "x"), InstanceFrameReader::State::invalid);

    // A message of exactly the limit is still read.
    QByteArray json = R"({"request":"open","paths":["/)"_ba;
    // The opening text, then enough 'a's, then the three closing characters add up to exactly
    // kMaxInstanceMessageBytes.
    json += QByteArray(platform::kMaxInstanceMessageBytes - json.size() - 3, 'a') + R"("]})"_ba;
    ASSERT_EQ(json.size(), platform::kMaxInstanceMessageBytes);
    ASSERT_TRUE(readWhole(frame(json)));
}

class SingleInstanceSocket : public ::testing::Test {
protected:
    // The counter gives each test its own folder, so a socket file left behind by one test cannot
    // meet the next.
    QString path = testsupport::homeFolder() + u"/run-%1/orbitday-instance"_s.arg(++s_count);

    void SetUp() override { ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path())); }

    static std::vector<InstanceMessage> collect(SingleInstance& instance) {
        std::vector<InstanceMessage> received;
        QObject::connect(&instance, &SingleInstance::messageReceived,
                         [&received](const InstanceMessage& m) { received.push_back(m); });
        return received;
    }

    // Writes raw bytes as a hostile or broken client would.
    void sendRaw(const QByteArray& bytes) {
        // The client waits until it is connected and its bytes are written before it disconnects,
        // so the running instance really receives the bytes.
        QLocalSocket socket;
        socket.connectToServer(path);
        ASSERT_TRUE(socket.waitForConnected(2000));
        socket.write(bytes);
        socket.waitForBytesWritten(2000);
        socket.disconnectFromServer();
    }

    // What a crashed instance leaves behind: a bound socket file with no listener.
    void leaveCrashedSocket() {
        // A socket bound but never listened on, then closed: its file stays, and connecting to it
        // is refused.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(path);
        // address was zero-filled, so when the path is shorter than sun_path, the copied name
        // still ends with a zero byte.
        std::memcpy(address.sun_path, native.constData(), static_cast<size_t>(native.size()));
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }

    static inline int s_count = 0;
};

TEST_F(SingleInstanceSocket, ALaterLaunchHandsItsRequestToTheRunningOne) {
    SingleInstance running(path);
    ASSERT_EQ(running.claim(), SingleInstance::Role::running);
    std::vector<InstanceMessage> received;
    QObject::connect(&running, &SingleInstance::messageReceived,
                     [&received](const InstanceMessage& m) { received.push_back(m); });

    // The socket is the user's alone.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    // Neither the group nor others have any permission bit on the socket file.
    EXPECT_EQ(st.st_mode & 077, 0U);

    SingleInstance later(path);
    // A second claim finds the first one answering and becomes another, and what it sends reaches
    // the first one's messageReceived.
    ASSERT_EQ(later.claim(), SingleInstance::Role::another);
    ASSERT_TRUE(later.send(InstanceMessage::reopen()));
    ASSERT_TRUE(testsupport::waitUntil([&] { return received.size() == 1; }));
    EXPECT_EQ(received[0], InstanceMessage::reopen());

    const auto files = InstanceMessage::openFiles({u"/home/u/ticket.png"_s});
    // An instance that never claimed can still send.
    ASSERT_TRUE(SingleInstance(path).send(files));
    ASSERT_TRUE(testsupport::waitUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received[1], files);
}

TEST_F(SingleInstanceSocket, GarbageIsDroppedAndTheNextMessageStillArrives) {
    SingleInstance running(path);
    ASSERT_EQ(running.claim(), SingleInstance::Role::running);
    std::vector<InstanceMessage> received;
    QObject::connect(&running, &SingleInstance::messageReceived,
                     [&received](const InstanceMessage& m) { received.push_back(m); });

    // In order: a header for five bytes followed by five bytes that are not JSON, a relative path,
    // a header far past the limit, and a header cut short. None of them yields a message.
    sendRaw("\x00\x00\x00\x05{{{{{"_ba);
    sendRaw(frame(R"({"request":"open","paths":["../etc/passwd"]})"));
    sendRaw(QByteArray(200'000, 'z'));  // a header claiming far more than allowed, and more
    sendRaw("\x00\x00"_ba);             // cut short
    ASSERT_TRUE(SingleInstance(path).send(InstanceMessage::reopen()));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !received.empty(); }));
    // The extra spin gives any message from the garbage time to arrive, so the single reopen shows
    // there was none.
    testsupport::spinEventLoop(100);
    ASSERT_EQ(received.size(), 1U);
    EXPECT_EQ(received[0], InstanceMessage::reopen());
}

TEST_F(SingleInstanceSocket, AMessageTooLongToBeTakenIsAFailureToSendNotASuccess) {
    SingleInstance running(path);
    ASSERT_EQ(running.claim(), SingleInstance::Role::running);
    std::vector<InstanceMessage> received;
    QObject::connect(&running, &SingleInstance::messageReceived,
                     [&received](const InstanceMessage& m) { received.push_back(m); });

    // A thousand long paths make a message past kMaxInstanceMessageBytes. send() returns false for
    // it and writes "too long" to standard error.
    QStringList paths;
    for (int i = 0; i < 1000; ++i)
        paths << u"/home/someone/Pictures/Screenshots/Screenshot from 2026-03-11 %1.png"_s.arg(i, 6, 10, QLatin1Char('0'));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SingleInstance(path).send(InstanceMessage::openFiles(paths)));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("too long"), std::string::npos);
    // The first of them alone fits, and arrives.
    ASSERT_TRUE(SingleInstance(path).send(InstanceMessage::openFiles({paths.first()})));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !received.empty(); }));
    EXPECT_EQ(received[0], InstanceMessage::openFiles({paths.first()}));
}

TEST_F(SingleInstanceSocket, ASocketNobodyAnswersOnIsReplaced) {
    // The leftover file answers no connection, so claim() replaces it and becomes running, and a
    // later claim then finds that instance answering.
    leaveCrashedSocket();
    ASSERT_TRUE(QFileInfo::exists(path));

    SingleInstance running(path);
    ASSERT_EQ(running.claim(), SingleInstance::Role::running);
    EXPECT_EQ(SingleInstance(path).claim(), SingleInstance::Role::another);
}

// A launch hands its request over before it makes an application: it tells a
// running instance, which gets the message, from a crash's leftover socket and from
// no socket at all, where it must start the app itself.
TEST_F(SingleInstanceSocket, AHandOverWithoutAnApplicationReachesOnlyARunningInstance) {
    const auto files = InstanceMessage::openFiles({u"/home/u/Pictures/flyer.png"_s});
    // With no socket file at all, and again with only the leftover of a crash, nobody takes the
    // message, and the caller must start the app itself.
    EXPECT_EQ(SingleInstance::handOver(files, path), SingleInstance::HandOver::noInstance);

    leaveCrashedSocket();
    EXPECT_EQ(SingleInstance::handOver(files, path), SingleInstance::HandOver::noInstance);

    SingleInstance running(path);
    ASSERT_EQ(running.claim(), SingleInstance::Role::running);
    std::vector<InstanceMessage> received;
    QObject::connect(&running, &SingleInstance::messageReceived,
                     [&received](const InstanceMessage& m) { received.push_back(m); });
    EXPECT_EQ(SingleInstance::handOver(files, path), SingleInstance::HandOver::handed);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !received.empty(); }));
    EXPECT_EQ(received[0], files);
}

// The folder for the socket does not exist, so claim() can neither make a socket nor reach one,
// and the instance runs alone.
TEST(SingleInstanceWithoutRuntimeFolder, RunsAlone) {
    SingleInstance instance(u"/nonexistent-folder/orbitday-instance"_s);
    EXPECT_EQ(instance.claim(), SingleInstance::Role::alone);
}

}  // namespace
