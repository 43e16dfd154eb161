/*
 * Tests of the import session's phases, driven step by step from the test. The fixture gives the
 * session a runner that only queues jobs, a fake loader and recognizer, and a scoped test clock.
 * Each test therefore decides when a job runs, when its posted results arrive through the Qt event
 * loop, and how much time passes. The session is handed to the fixture's app state, which opens
 * and closes the popover through callbacks that count openings and cancel the import on close.
 * Tests check phase, thumbnail, extraction, route and announcements across replaced, cancelled,
 * timed-out and retried imports, and when the recognition is prepared and released.
 */
#include "imageimport/flow/ImageImportSession.h"

#include "core/Clock.h"
#include "platform/images/FakeImageLoader.h"
#include "platform/textrecognition/FakeTextRecognizer.h"
#include "platform/workspace/FakeClipboardReader.h"
#include "state/AppState.h"

#include "EventLoop.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>

using namespace Qt::Literals::StringLiterals;
using app::PopoverRoute;
using imageimport::ImageImportError;
using imageimport::ImageImportInput;
using imageimport::ImageImportSession;
using Phase = ImageImportSession::Phase;
using Kind = ImageImportSession::Phase::Kind;

namespace {

// The session on fakes: jobs wait in a queue until the test runs them, on its own
// thread, and what they post back arrives when the test delivers it.
class ImportSession : public ::testing::Test {
protected:
    ImportSession() {
        state.setImageImport(import);
        // Each opening is counted, so tests can tell whether the session asked for the popover,
        // and how often.
        state.onOpenPopover = [this] {
            ++opened;
            state.setPopoverOpen(true);
        };
        // Closing the popover also cancels the import under way.
        state.onClosePopover = [this] {
            state.setPopoverOpen(false);
            session().cancel();
        };
        session().setAppState(&state);
        // Jobs are only queued here, never run. runJob decides when each one starts, which is how
        // the tests interleave begin, cancel and the clock.
        session().setRunner([this](std::function<void()> job) { jobs.push_back(std::move(job)); });
        // The third reading slot stays null here. The clipboard test gives a fourth, the clipboard
        // reader.
        session().setReading({&loader, &recognizer, nullptr});
        session().setAnnouncer([this](const QString& text) { announced << text; });
        // Bytes "a", "b" and "c" load as images 1, 2 and 3 pixels wide, so a thumbnail's width
        // tells which input was read: for "b", 'b' - 'a' + 1 = 2.
        for (const char* name : {"a", "b", "c"})
            loader.add(QByteArray(name), platform::ImageLoader::Format::image, image(name[0] - 'a' + 1));
        // Every test starts from a recognizer that reads one line, which becomes the extraction's
        // title.
        readText({u"Team offsite"_s});
    }

    ImageImportSession& session() { return state.imageImport(); }

    // A width×1 image with four bytes a pixel, so two of these compare equal only when their
    // widths match.
    static platform::LoadedImage image(int width) { return {width, 1, QByteArray(width * 4, '\x7f')}; }
    void readText(const QStringList& texts) {
        std::vector<platform::TextPiece> pieces;
        // top is lowered before each use, so the first piece sits at 0.8, the second at 0.7, and
        // so on down the image.
        double top = 0.9;
        for (const QString& text : texts)
            pieces.push_back({text, QRectF(0.1, top -= 0.1, 0.5, 0.05)});
        recognizer.setResult(pieces);
    }

    // Runs the oldest waiting job, then delivers what it posted.
    void runJob() {
        ASSERT_FALSE(jobs.empty());
        // The job leaves the queue before it runs. Any job it queues itself, such as a second
        // reading try, lands behind it, and runAllJobs picks that up.
        auto job = std::move(jobs.front());
        jobs.pop_front();
        job();
        // What a job posts back only arrives once events are processed, so checks made after
        // runJob already see it.
        deliver();
    }
    void runAllJobs() {
        while (!jobs.empty())
            runJob();
    }
    static void deliver() { QCoreApplication::processEvents(); }

    // Time moves only through clock.advance, which the tests use to pass the reading delay, the
    // reading limit and the release time.
    core::ScopedTestClock clock{core::Date(1749547800)};
    app::AppState state;
    ImageImportSession import;
    platform::FakeImageLoader loader;
    platform::FakeTextRecognizer recognizer;
    std::deque<std::function<void()>> jobs;
    QStringList announced;
    int opened = 0;
};

TEST_F(ImportSession, AFastImportGoesStraightToItsResultAndOnlyThenOpensThePopover) {
    std::vector<Kind> seen;
    QObject::connect(&session(), &ImageImportSession::phaseChanged, [&] { seen.push_back(session().phase().kind); });
    session().begin(ImageImportInput::data("a"));
    // begin alone only prepares. The popover stays shut and the route stays main until there is
    // something to show.
    EXPECT_EQ(session().phase(), Phase::of(Kind::preparing));
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(state.route(), PopoverRoute::main());

    const QUuid before = session().resultID();
    // The job runs before the reading phase falls due, so the session goes from preparing straight
    // to review.
    clock.advance(0.2);
    runJob();
    EXPECT_EQ(session().phase(), Phase::of(Kind::review));
    EXPECT_EQ(session().thumbnail(), image(1));
    ASSERT_TRUE(session().extraction());
    EXPECT_EQ(session().extraction()->title, u"Team offsite"_s);
    // Each result gets a fresh ID.
    EXPECT_NE(session().resultID(), before);
    EXPECT_EQ(state.route(), PopoverRoute::imageImport());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(announced, QStringList{session().extraction()->summary() + u". Event: Team offsite. Return adds, Tab for more details."_s});

    // Time passing after the result must not bring the reading phase back.
    clock.advance(1);
    EXPECT_EQ(seen, (std::vector<Kind>{Kind::preparing, Kind::review})) << "never reading";
}

TEST_F(ImportSession, ASlowImportShowsReadingAfterAMomentAndTheNextBeginReplacesItWhole) {
    session().begin(ImageImportInput::data("a"));
    // B begins 0.25 s after A, so A's delay falls due while B is current.
    clock.advance(0.25);
    session().begin(ImageImportInput::data("b"));
    // A's moment passes: it moves nothing.
    clock.advance(0.1);
    EXPECT_EQ(session().phase(), Phase::of(Kind::preparing));
    EXPECT_EQ(opened, 0);
    // 0.3 s after B began, B's own delay has passed: reading shows, and the popover opens once.
    clock.advance(0.2);
    EXPECT_EQ(session().phase(), Phase::of(Kind::reading));
    EXPECT_EQ(state.route(), PopoverRoute::imageImport());
    EXPECT_EQ(opened, 1);

    // A's job was dropped before it started, B's runs; nothing of A ever shows.
    std::vector<std::optional<platform::LoadedImage>> thumbnails;
    QObject::connect(&session(), &ImageImportSession::thumbnailChanged, [&] { thumbnails.push_back(session().thumbnail()); });
    runAllJobs();
    // Only B's width-2 image ever appears as a thumbnail.
    EXPECT_EQ(thumbnails, (std::vector<std::optional<platform::LoadedImage>>{image(2)}));
    EXPECT_EQ(recognizer.recognitions(), 1);
    EXPECT_EQ(session().phase(), Phase::of(Kind::review));
    EXPECT_EQ(announced.size(), 1);
}

TEST_F(ImportSession, ALateResultOfACancelledOrReplacedImportIsDropped) {
    // A result that was on its way when the import was replaced.
    session().begin(ImageImportInput::data("a"));
    // A's job is run by hand while A is current. Its result is only delivered after B has replaced
    // A.
    auto first = std::move(jobs.front());
    jobs.clear();
    first();
    session().begin(ImageImportInput::data("b"));
    deliver();
    EXPECT_EQ(session().phase(), Phase::of(Kind::preparing));
    EXPECT_FALSE(session().thumbnail());
    EXPECT_FALSE(session().extraction());

    // Cancelled while reading: the recognition is asked to stop, and what it read is dropped.
    clock.advance(0.3);
    ASSERT_EQ(session().phase(), Phase::of(Kind::reading));
    bool stopped = false;
    // The recognizer cancels from inside its own run, then looks at the stop token it was handed.
    recognizer.whileReading = [&](const platform::LoadedImage&, std::stop_token stop) {
        session().cancel();
        stopped = stop.stop_requested();
    };
    runJob();
    EXPECT_TRUE(stopped);
    EXPECT_EQ(session().phase(), Phase::of(Kind::idle));
    EXPECT_FALSE(session().extraction());
    EXPECT_TRUE(announced.isEmpty());
}

TEST_F(ImportSession, AnImportPastItsLimitIsReadOnceMoreThenGivenUpAsFailedAndItsLateResultDropped) {
    session().begin(ImageImportInput::data("a"));
    // One second short of the limit the import is still reading. The job then spends one more
    // second inside recognition, which crosses the limit.
    clock.advance(ImageImportSession::kReadingLimit - 1);
    EXPECT_EQ(session().phase(), Phase::of(Kind::reading));

    bool stopped = false;
    recognizer.whileReading = [&](const platform::LoadedImage&, std::stop_token stop) {
        clock.advance(1);
        stopped = stop.stop_requested();
    };
    runJob();
    EXPECT_TRUE(stopped) << "the work under way is asked to stop";
    EXPECT_EQ(session().phase(), Phase::of(Kind::reading)) << "read once more, with a limit of its own";
    EXPECT_FALSE(session().extraction()) << "what it read on its way out is not shown";
    // The second try is queued as a new job, not run at once.
    ASSERT_EQ(jobs.size(), 1u);

    stopped = false;
    recognizer.whileReading = [&](const platform::LoadedImage&, std::stop_token stop) {
        // The second try spends a whole limit of its own while it reads.
        clock.advance(ImageImportSession::kReadingLimit);
        stopped = stop.stop_requested();
    };
    runJob();
    EXPECT_TRUE(stopped);
    EXPECT_EQ(session().phase(), Phase::failed(ImageImportError::readingFailed()));
    EXPECT_FALSE(session().extraction());
    EXPECT_TRUE(jobs.empty()) << "never a third time";
    // The popover stays on the import screen to show the failure.
    EXPECT_EQ(state.route(), PopoverRoute::imageImport());
    EXPECT_TRUE(announced.isEmpty());

    // Each import has a limit of its own; one that ends in time is no failure.
    recognizer.whileReading = nullptr;
    session().begin(ImageImportInput::data("b"));
    // B's result comes one second before B's own limit, so A's time is not counted against B. The
    // ten seconds after it do not turn the result into a failure.
    clock.advance(ImageImportSession::kReadingLimit - 1);
    runJob();
    clock.advance(10);
    EXPECT_EQ(session().phase(), Phase::of(Kind::review));
}

// A reader that crashed or could not start says nothing of the image: it is no bad file.
TEST_F(ImportSession, AnUnansweredReadingIsTriedOnceMoreAndOnlyThenSaysReadingFailed) {
    int tries = 0;
    // whileReading sets the result for each try: a crash on the first, text on the second.
    recognizer.whileReading = [&](const platform::LoadedImage&, std::stop_token) {
        if (++tries == 1)
            recognizer.setResult(platform::RecognitionError{u"the reader crashed"_s, true});
        else
            readText({u"Team offsite"_s});
    };
    // With true as its second field the error is retried once. The engine error below leaves that
    // field out and fails at once.
    recognizer.setResult(platform::RecognitionError{u"the reader crashed"_s, true});
    session().begin(ImageImportInput::data("a"));
    runAllJobs();
    EXPECT_EQ(tries, 2);
    EXPECT_EQ(session().phase(), Phase::of(Kind::review)) << "the second try read it";
    EXPECT_EQ(announced.size(), 1);

    recognizer.whileReading = nullptr;
    recognizer.setResult(platform::RecognitionError{u"the reader crashed"_s, true});
    session().begin(ImageImportInput::data("b"));
    runAllJobs();
    // Two recognitions for A and two for B make four.
    EXPECT_EQ(recognizer.recognitions(), 4) << "each import tries twice at most";
    EXPECT_EQ(session().phase(), Phase::failed(ImageImportError::readingFailed()));
    EXPECT_EQ(session().thumbnail(), image(2)) << "what was loaded stays";

    // The engine's own error is the image's: no second try.
    recognizer.setResult(platform::RecognitionError{u"no language data"_s});
    session().begin(ImageImportInput::data("c"));
    runAllJobs();
    // One more recognition with no retry makes five.
    EXPECT_EQ(recognizer.recognitions(), 5);
    EXPECT_EQ(session().phase(), Phase::failed(ImageImportError::unreadable()));
}

// As the app runs it, on the session's own worker thread: the main thread replaces
// the import while the worker reads the first image.
TEST_F(ImportSession, OnItsOwnWorkerThreadAReplacedImportStopsReadingAndOnlyTheNewOneArrives) {
    // With no runner the session runs its jobs on its own worker thread, and the test no longer
    // steps them.
    session().setRunner(nullptr);
    std::promise<void> reading;
    std::atomic<bool> stopped = false;
    // Only A's image, 1 pixel wide, blocks. It signals that reading began, then waits until its
    // stop token is requested, because the predicate never turns true.
    recognizer.whileReading = [&](const platform::LoadedImage& read, std::stop_token stop) {
        if (read.width != 1)
            return;
        reading.set_value();
        std::mutex mutex;
        std::condition_variable_any wake;
        std::unique_lock lock(mutex);
        wake.wait(lock, stop, [] { return false; });
        stopped = stop.stop_requested();
    };
    session().begin(ImageImportInput::data("a"));
    // B begins only once A is inside recognition.
    reading.get_future().wait();
    session().begin(ImageImportInput::data("b"));
    // waitUntil keeps waiting until B's result has reached review on the main thread.
    ASSERT_TRUE(testsupport::waitUntil([&] { return session().phase() == Phase::of(Kind::review); }, 10000));
    EXPECT_TRUE(stopped);
    EXPECT_EQ(session().thumbnail(), image(2));
}

TEST_F(ImportSession, ABurstOfBeginsReadsOnlyTheLastImage) {
    // Twenty begins alternate "c" and "b". The last, i = 19, is odd and so "b", which shows as the
    // width-2 thumbnail.
    for (int i = 0; i < 20; ++i)
        session().begin(ImageImportInput::data(i % 2 ? "b" : "c"));
    runAllJobs();
    EXPECT_EQ(recognizer.recognitions(), 1);
    EXPECT_EQ(session().thumbnail(), image(2));
    EXPECT_EQ(announced.size(), 1);
}

TEST_F(ImportSession, FailuresKeepWhatWasLoadedAndComeUpAtOnce) {
    // Not an image: failed at once, with no job.
    session().begin(ImageImportInput::unsupported());
    // The failure comes up with no job, and the popover still opens to show it.
    EXPECT_EQ(session().phase(), Phase::failed(ImageImportError::notAnImage()));
    EXPECT_EQ(opened, 1);
    // Nothing is read; the import screen only gets the reading ready for the next image.
    runAllJobs();
    EXPECT_EQ(recognizer.preparations(), 1);
    EXPECT_EQ(recognizer.recognitions(), 0);

    // Bytes that do not decode.
    session().begin(ImageImportInput::data("garbage"));
    runJob();
    EXPECT_EQ(session().phase(), Phase::failed(ImageImportError::unreadable()));
    EXPECT_FALSE(session().thumbnail());

    // Recognition that cannot run after a good load: the thumbnail stays.
    recognizer.setResult(platform::RecognitionError{u"no language data"_s});
    session().begin(ImageImportInput::data("c"));
    runJob();
    EXPECT_EQ(session().phase(), Phase::failed(ImageImportError::unreadable()));
    // The width-3 thumbnail of "c" stays shown beside the failure.
    EXPECT_EQ(session().thumbnail(), image(3));
    EXPECT_FALSE(session().extraction());
    EXPECT_TRUE(announced.isEmpty());
    EXPECT_EQ(state.route(), PopoverRoute::imageImport());
}

TEST_F(ImportSession, TheThumbnailIsTheImageShrunkForTheScreensWhileRecognitionReadsItWhole) {
    // A 4000×3 photo with four bytes a pixel.
    const platform::LoadedImage photo{4000, 3, QByteArray(4000 * 3 * 4, '\x40')};
    loader.add("photo", platform::ImageLoader::Format::image, photo);
    int read = 0;
    recognizer.whileReading = [&](const platform::LoadedImage& image, std::stop_token) { read = image.width; };
    session().begin(ImageImportInput::data("photo"));
    runJob();
    EXPECT_EQ(read, 4000);
    ASSERT_TRUE(session().thumbnail());
    // Recognition gets all 4000 pixels, while the thumbnail comes down to 1000 wide, and a height
    // of 3 comes out as 1.
    EXPECT_EQ(session().thumbnail()->width, 1000);
    EXPECT_EQ(session().thumbnail()->height, 1);
}

TEST_F(ImportSession, CancelLeavesAFinishedResultAndAWhitespaceResultIsNoText) {
    // Pieces that hold only spaces and a tab count as no text.
    readText({u"  "_s, u"\t"_s});
    session().begin(ImageImportInput::data("a"));
    runJob();
    EXPECT_EQ(session().phase(), Phase::of(Kind::noText));
    EXPECT_EQ(announced, QStringList{u"No text found in the image."_s});
    session().cancel();
    EXPECT_EQ(session().phase(), Phase::of(Kind::noText));
    // The no-text phase still keeps an extraction, and cancel does not clear it.
    EXPECT_TRUE(session().extraction());
}

TEST_F(ImportSession, ACancelledChangeOfImageBringsTheReviewBack) {
    std::optional<QUrl> chosen;
    // The chooser returns chosen, which is never set, so every choice here is cancelled.
    session().setFileChooser([&] { return chosen; });
    session().begin(ImageImportInput::data("a"));
    runJob();
    const QUuid result = session().resultID();
    ASSERT_TRUE(state.isPopoverOpen());

    session().chooseFile();
    // The popover closes while the chooser is up and comes back only once events are delivered.
    EXPECT_FALSE(state.isPopoverOpen());
    deliver();
    EXPECT_TRUE(state.isPopoverOpen());
    EXPECT_EQ(state.route(), PopoverRoute::imageImport());
    EXPECT_EQ(session().phase(), Phase::of(Kind::review));
    // The review that comes back is the same result, not a new one.
    EXPECT_EQ(session().resultID(), result);

    // From the main screen a cancelled choice leaves the popover closed.
    state.setRoute(PopoverRoute::main());
    session().chooseFile();
    deliver();
    EXPECT_FALSE(state.isPopoverOpen());
    EXPECT_EQ(state.route(), PopoverRoute::main());
}

TEST_F(ImportSession, TheRecognitionIsMadeReadyInTheBackground) {
    session().prepareReading();
    // prepareReading only queues a job. The recognizer is prepared when that job runs.
    EXPECT_EQ(recognizer.preparations(), 0);
    runJob();
    EXPECT_EQ(recognizer.preparations(), 1);
    // Preparing leaves the phase at its default.
    EXPECT_EQ(session().phase(), Phase());
}

TEST_F(ImportSession, TheRecognitionGetsReadyOnlyWhenAnImageMayComeAndOnceUntilItIsLetGo) {
    // At rest nothing of it is made, nor when the popover only shows the month.
    clock.advance(60);
    // Opening and closing the popover on the main route queues nothing.
    for (int i = 0; i < 10; ++i) {
        state.setPopoverOpen(true);
        state.setPopoverOpen(false);
    }
    EXPECT_TRUE(jobs.empty());

    state.setRoute(PopoverRoute::imageImport());
    runAllJobs();
    EXPECT_EQ(recognizer.preparations(), 1);
    state.setRoute(PopoverRoute::main());
    state.setRoute(PopoverRoute::imageImport());
    session().prepareReading();
    EXPECT_TRUE(jobs.empty()) << "ready already";

    // Minutes after its last use it is let go, and the next file chooser makes it again.
    clock.advance(ImageImportSession::kReleaseReadingAfter - 1);
    EXPECT_TRUE(jobs.empty());
    clock.advance(2);
    runAllJobs();
    EXPECT_EQ(recognizer.releases(), 1);
    // An empty choice is enough: opening the chooser prepares the reading again.
    session().setFileChooser([] { return std::optional<QUrl>(); });
    session().chooseFile();
    runAllJobs();
    EXPECT_EQ(recognizer.preparations(), 2);
    // Lets the events the chooser posted run before the test ends.
    deliver();
}

TEST_F(ImportSession, EachUseKeepsTheRecognitionAndAnImportUnderWayIsNeverLetGo) {
    state.setRoute(PopoverRoute::imageImport());
    runAllJobs();
    // The import starts 10 s before the release is due and runs for almost its limit. The assert
    // below shows that no release job is queued meanwhile.
    clock.advance(ImageImportSession::kReleaseReadingAfter - 10);
    // A result read late still counts as the last use.
    session().begin(ImageImportInput::data("a"));
    clock.advance(ImageImportSession::kReadingLimit - 1);
    ASSERT_EQ(jobs.size(), 1u) << "only the import";
    runJob();
    EXPECT_EQ(session().phase(), Phase::of(Kind::review));
    EXPECT_EQ(recognizer.releases(), 0);
    // The release time is counted again from the result, so only a full release time after it is
    // the recognition let go.
    clock.advance(ImageImportSession::kReleaseReadingAfter);
    runAllJobs();
    EXPECT_EQ(recognizer.releases(), 1);
    EXPECT_EQ(recognizer.preparations(), 1) << "the import made it ready itself";
}

TEST_F(ImportSession, APastedImageIsReadOffTheClipboardByTheImportNotWhenItBegins) {
    platform::FakeClipboardReader clipboard;
    clipboard.offer(u"image/png"_s, "b");
    session().setReading({&loader, &recognizer, nullptr, &clipboard});
    // begin keeps only the format. The bytes are read from the clipboard by the job.
    session().begin(ImageImportInput::clipboard(u"image/png"_s));
    EXPECT_EQ(clipboard.reads(), 0);
    runJob();
    EXPECT_EQ(clipboard.reads(), 1);
    EXPECT_EQ(session().thumbnail(), image(2));

    // Gone from the clipboard by then: unreadable, as bytes that do not decode are.
    session().begin(ImageImportInput::clipboard(u"image/tiff"_s));
    runJob();
    EXPECT_EQ(session().phase(), Phase::failed(ImageImportError::unreadable()));
}

TEST(ImportAnnouncement, NamesTheKindAndTheTitle) {
    imageimport::ImageExtraction reminder;
    reminder.kind = imageimport::ImageExtraction::Kind::reminder;
    reminder.title = u"Pay rent"_s;
    reminder.recognizedText = u"Pay rent by Friday"_s;
    // announcement is the summary, then the kind and the title, then the key hints.
    EXPECT_EQ(ImageImportSession::announcement(reminder),
              reminder.summary() + u". Reminder: Pay rent. Return adds, Tab for more details."_s);
}

}  // namespace
