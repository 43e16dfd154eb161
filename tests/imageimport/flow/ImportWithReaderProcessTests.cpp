// The import session as the application runs it: on its own worker thread, reading
// through the image reader's process. Here the reader is a stub (ReaderStub.cpp) that
// crashes, hangs or stops on its first request, as a decoder or an engine may on a
// hostile image, or is killed; the import reads once more with a new reader, says
// that reading failed (never that the image is bad) when that fails too, and reads
// the next one.

#include "imageimport/flow/ImageImportSession.h"

#include "core/Clock.h"
#include "platform/datadetector/FakeDataDetector.h"
#include "platform/imaging/ImagingProcess.h"
#include "platform/imaging/ProcessReading.h"
#include "state/AppState.h"

#include "Processes.h"
#include "EventLoop.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <csignal>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using imageimport::ImageImportError;
using imageimport::ImageImportInput;
using imageimport::ImageImportSession;
using Phase = ImageImportSession::Phase;
using Kind = ImageImportSession::Phase::Kind;

namespace {

// Whether this process has a child (the reader) running.
bool readerRuns() {
    return !testsupport::childProcesses(::getpid()).isEmpty();
}

// The reader running now, other than `other`, or 0.
qint64 readerOtherThan(qint64 other) {
    const QList<qint64> readers = testsupport::childProcesses(::getpid());
    return readers.size() == 1 && readers.front() != other ? readers.front() : 0;
}

// Whether the reader took its request and stopped or hangs on it: one still waiting for its request would be
// handed the second try's, and no new reader would come.
bool tookItsRequest(qint64 pid) {
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    return comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "took-request";
}

class ImportThreadsWithAFailingReader : public ::testing::Test {
protected:
    ImportThreadsWithAFailingReader() {
        // Set before any reader starts and never changed while one may: the session's thread copies the environment
        // for each reader it starts, so the mode goes through a file.
        qputenv("ORBITDAY_READER_STUB_FILE", QFile::encodeName(modes.filePath(u"mode"_s)));
        state.setImageImport(import);
        state.onOpenPopover = [this] { state.setPopoverOpen(true); };
        session().setAppState(&state);
        session().setReading({&loader, &recognizer, std::make_shared<platform::FakeDataDetector>()});
    }

    ImageImportSession& session() { return state.imageImport(); }

    // Written whole or not at all: a reader starting meanwhile reads the old mode or the new one.
    void failAs(const QByteArray& mode) {
        QSaveFile file(modes.filePath(u"mode"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(mode);
        ASSERT_TRUE(file.commit());
    }

    bool waitForPhase(const Phase& phase) {
        return testsupport::waitUntil([&] { return session().phase() == phase; }, 10000);
    }

    // The next import reads, through a reader that answers.
    void expectTheNextImportRead() {
        failAs({});
        session().begin(ImageImportInput::data("any image"_ba));
        ASSERT_TRUE(waitForPhase(Phase::of(Kind::review))) << "phase " << static_cast<int>(session().phase().kind);
        ASSERT_TRUE(session().extraction());
        EXPECT_EQ(session().extraction()->recognizedText, u"stub"_s);
    }

    QTemporaryDir modes;
    core::ScopedTestClock clock{core::Date(1749547800)};
    platform::imaging::ImagingProcess reader{QStringLiteral(ORBITDAY_READER_STUB)};
    platform::imaging::ProcessImageLoader loader{reader};
    platform::imaging::ProcessTextRecognizer recognizer{reader};
    app::AppState state;
    ImageImportSession import;
};

}  // namespace

TEST_F(ImportThreadsWithAFailingReader, AReaderThatCrashesOnEachTrySaysReadingFailedAndTheNextImportIsRead) {
    failAs("crash");
    session().begin(ImageImportInput::data("a valid image"_ba));
    ASSERT_TRUE(waitForPhase(Phase::failed(ImageImportError::readingFailed())));
    EXPECT_TRUE(state.isPopoverOpen()) << "the failure is shown";
    EXPECT_FALSE(readerRuns());
    expectTheNextImportRead();
}

TEST_F(ImportThreadsWithAFailingReader, AReaderThatCrashedOrWasKilledIsReplacedAndTheImageStillRead) {
    const QTemporaryDir folder;
    failAs("crash-once:" + QFile::encodeName(folder.filePath(u"crashed"_s)));
    session().begin(ImageImportInput::data("a valid image"_ba));
    ASSERT_TRUE(waitForPhase(Phase::of(Kind::review)));
    EXPECT_EQ(session().extraction()->recognizedText, u"stub"_s);

    // Killed while it reads: the next reader answers.
    failAs("hang");
    session().begin(ImageImportInput::data("a valid image"_ba));
    qint64 hung = 0;
    ASSERT_TRUE(testsupport::waitUntil([&] { return (hung = readerOtherThan(0)) != 0; }));
    failAs({});
    ASSERT_EQ(::kill(static_cast<pid_t>(hung), SIGKILL), 0);
    ASSERT_TRUE(waitForPhase(Phase::of(Kind::review)));
    EXPECT_EQ(session().extraction()->recognizedText, u"stub"_s);
}

// On the test clock: the limit passes when the test says, never while it waits for the reader.
TEST_F(ImportThreadsWithAFailingReader, AStoppedOrHungReaderIsReplacedAtTheLimitThenReadingFailedAndTheNextImportIsRead) {
    for (const QByteArray& mode : {"stop"_ba, "hang"_ba}) {
        failAs(mode);
        session().begin(ImageImportInput::data("a valid image"_ba));
        qint64 first = 0;
        ASSERT_TRUE(testsupport::waitUntil([&] { return (first = readerOtherThan(0)) != 0 && tookItsRequest(first); }))
            << mode.constData();
        clock.advance(ImageImportSession::kReadingLimit - 1);
        EXPECT_EQ(session().phase(), Phase::of(Kind::reading)) << "a long reading is no failure";
        clock.advance(1);
        EXPECT_EQ(session().phase(), Phase::of(Kind::reading)) << "read once more";
        qint64 second = 0;
        ASSERT_TRUE(testsupport::waitUntil([&] { return (second = readerOtherThan(first)) != 0; }))
            << "a new reader, the first ended: " << mode.constData();
        clock.advance(ImageImportSession::kReadingLimit);
        EXPECT_EQ(session().phase(), Phase::failed(ImageImportError::readingFailed())) << mode.constData();
        EXPECT_TRUE(state.isPopoverOpen());
        EXPECT_TRUE(testsupport::waitUntil([] { return !readerRuns(); })) << "the last reader is ended";
    }
    expectTheNextImportRead();
}
