// The import session as the application runs it: on its own worker thread, reading
// through the image reader's process. Here the reader is a stub (ReaderStub.cpp) that
// crashes or hangs on its first request, as a decoder or an engine may on a hostile
// image; the application only hears that the image could not be read, and reads the
// next one.

#include "imageimport/flow/ImageImportSession.h"

#include "core/Clock.h"
#include "platform/datadetector/FakeDataDetector.h"
#include "platform/imaging/ImagingProcess.h"
#include "platform/imaging/ProcessReading.h"
#include "state/AppState.h"

#include "Processes.h"
#include "EventLoop.h"

#include <gtest/gtest.h>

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

class ImportThreadsWithAFailingReader : public ::testing::Test {
protected:
    ImportThreadsWithAFailingReader() {
        state.setImageImport(import);
        state.onOpenPopover = [this] { state.setPopoverOpen(true); };
        session().setAppState(&state);
        session().setReading({&loader, &recognizer, std::make_shared<platform::FakeDataDetector>()});
    }
    ~ImportThreadsWithAFailingReader() override { qunsetenv("ORBITDAY_READER_STUB"); }

    ImageImportSession& session() { return state.imageImport(); }
    static void failAs(const QByteArray& mode) { qputenv("ORBITDAY_READER_STUB", mode); }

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

    core::ScopedTestClock clock{core::Date(1749547800)};
    platform::imaging::ImagingProcess reader{QStringLiteral(ORBITDAY_READER_STUB)};
    platform::imaging::ProcessImageLoader loader{reader};
    platform::imaging::ProcessTextRecognizer recognizer{reader};
    app::AppState state;
    ImageImportSession import;
};

}  // namespace

TEST_F(ImportThreadsWithAFailingReader, AReaderThatCrashesLeavesTheImageUnreadableAndTheNextImportIsRead) {
    failAs("crash");
    session().begin(ImageImportInput::data("a hostile image"_ba));
    ASSERT_TRUE(waitForPhase(Phase::failed(ImageImportError::unreadable())));
    EXPECT_TRUE(state.isPopoverOpen()) << "the failure is shown";
    EXPECT_FALSE(readerRuns());
    expectTheNextImportRead();
}

TEST_F(ImportThreadsWithAFailingReader, AReaderThatHangsIsGivenUpAtTheLimitAndTheNextImportIsRead) {
    failAs("hang");
    session().begin(ImageImportInput::data("a hostile image"_ba));
    ASSERT_TRUE(testsupport::waitUntil(readerRuns));
    clock.advance(ImageImportSession::kReadingLimit - 1);
    EXPECT_EQ(session().phase(), Phase::of(Kind::reading)) << "a long reading is no failure";
    clock.advance(1);
    EXPECT_EQ(session().phase(), Phase::failed(ImageImportError::unreadable()));
    EXPECT_TRUE(state.isPopoverOpen());
    EXPECT_TRUE(testsupport::waitUntil([] { return !readerRuns(); })) << "the hung reader is ended";
    expectTheNextImportRead();
}
