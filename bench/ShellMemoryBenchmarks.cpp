// What the application costs after use, and what an image costs it: its resident memory at rest, with the popover
// open, and 200 s after the popover closed (opened once; once after an image was read), beside a bare Qt program
// with a tray icon; and how long an image handed over from outside ("Open With") takes to its review on screen,
// beside the tesseract command line reading the same picture. The processes the application starts (its image
// reader) are counted apart. Run through bench/shell-bench; one memory iteration takes seven minutes: run them with
// --benchmark_repetitions=5 for medians.

#include "AppDriver.h"
#include "BenchPictures.h"
#include "Processes.h"
#include "EventLoop.h"
#include "ShellBenchSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <optional>

namespace {

using testsupport::AppDriver;
using Keys = testsupport::AppDriver::Keys;

constexpr int kAtRestMs = 30000;

// 200 s; ORBITDAY_BENCH_AFTER_CLOSING_S shortens it, to look at what stays sooner.
int afterClosingMs() {
    static const int seconds = qEnvironmentVariableIsSet("ORBITDAY_BENCH_AFTER_CLOSING_S")
                                   ? qEnvironmentVariableIntValue("ORBITDAY_BENCH_AFTER_CLOSING_S")
                                   : 200;
    return seconds * 1000;
}

// With ORBITDAY_BENCH_SMAPS naming a folder, what the application's memory is made of at each measure is kept
// there (its smaps, as <step>.smaps), to tell libraries from heap, and the review the imports wait for
// (review.png).
void keepMemoryMap(const AppDriver& app, const QString& step) {
    const QString folder = qEnvironmentVariable("ORBITDAY_BENCH_SMAPS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QFile map(QStringLiteral("/proc/%1/smaps").arg(app.pid()));
    QFile kept(QDir(folder).filePath(step + QStringLiteral(".smaps")));
    if (map.open(QIODevice::ReadOnly) && kept.open(QIODevice::WriteOnly))
        kept.write(map.readAll());
}

double mebibytes(long kib) {
    return static_cast<double>(kib) / 1024.0;
}

long childrenResidentKiB(qint64 pid) {
    long sum = 0;
    for (const qint64 child : testsupport::childProcesses(pid))
        sum += testsupport::residentKiB(child);
    return sum;
}

// The share of pixels that differ between two pictures of the same size (1 when the sizes differ).
double differingShare(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull())
        return 1;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* left = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* right = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            differing += left[x] != right[x];
    }
    return static_cast<double>(differing) / (static_cast<double>(a.width()) * a.height());
}

// The same screen but for a text field's caret.
bool alike(const QImage& a, const QImage& b) {
    return differingShare(a, b) < 0.01;
}

QImage panelShot(const AppDriver& app) {
    const std::optional<QRect> panel = app.panelGeometry();
    return panel ? app.screenshot(*panel) : QImage();
}

// The panel once it has stayed the same for a second and a half.
std::optional<QImage> settledPanel(const AppDriver& app, int timeoutMs) {
    QImage last;
    QElapsedTimer unchanged;
    unchanged.start();
    const bool settled = testsupport::waitUntil(
        [&] {
            const QImage now = panelShot(app);
            if (now.isNull() || !alike(now, last)) {
                last = now;
                unchanged.restart();
            }
            return !last.isNull() && unchanged.elapsed() >= 1500;
        },
        timeoutMs);
    return settled ? std::optional(last) : std::nullopt;
}

bool closePopover(AppDriver& app) {
    for (int i = 0; i < 3 && app.panelGeometry(); ++i) {
        app.chord({Keys::escape});
        app.waitForNoPanel(1000);
    }
    return !app.panelGeometry();
}

// The mail screenshot as a file among the user's pictures.
const QString& screenshotFile() {
    static const QString path = [] {
        static QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("invitation.png"));
        QFile png(file);
        if (png.open(QIODevice::WriteOnly))
            png.write(bench::mailScreenshotPng());
        return file;
    }();
    return path;
}

// What the panel shows once the screenshot has been read: the review, left to settle in an application of its own.
const std::optional<QImage>& reviewOfTheScreenshot() {
    static const std::optional<QImage> review = []() -> std::optional<QImage> {
        AppDriver app(bench::appBinary(), bench::prepareHomeWith(0));
        if (!bench::startWithEventsRead(app, false) || app.launchAgain({screenshotFile()}) != 0 ||
            !app.waitForPanel(20000))
            return std::nullopt;
        testsupport::spinEventLoop(5000);
        std::optional<QImage> shown = settledPanel(app, 20000);
        if (const QString folder = qEnvironmentVariable("ORBITDAY_BENCH_SMAPS"); shown && !folder.isEmpty()) {
            QDir().mkpath(folder);
            shown->save(QDir(folder).filePath(QStringLiteral("review.png")));
        }
        app.stop();
        return shown;
    }();
    return review;
}

// Hands the screenshot over as "Open With" does (a second launch with its path) and waits for its review on screen;
// the time from the launch to the review, or nothing.
std::optional<qint64> openScreenshotToReview(AppDriver& app, const QImage& review) {
    QElapsedTimer clock;
    clock.start();
    if (app.launchAgain({screenshotFile()}) != 0)
        return std::nullopt;
    if (!testsupport::waitUntil([&] { return alike(panelShot(app), review); }, 20000))
        return std::nullopt;
    return clock.nsecsElapsed();
}

// The resident memory at rest, with the popover open, 200 s after it was closed, and 200 s after an image was read
// and the popover closed again; the image reader's, while the popover is open, and whether it is still there after.
// With no events, 5,000 and 50,000, and 50,000 as a server syncs them (`synced`: an invitation's text on every event,
// zone definitions on 30 %, a busy day of 300 today).
void BM_MemoryAfterUse(benchmark::State& state) {
    const int events = static_cast<int>(state.range(0));
    const bool synced = state.range(1) != 0;
    const QString home = bench::prepareHomeWith(events, synced);
    const QString kept = QString::number(events) + (synced ? QStringLiteral("-synced") : QString());
    const std::optional<QImage>& review = reviewOfTheScreenshot();
    if (!review) {
        state.SkipWithError("the screenshot's review did not show");
        return;
    }
    for (auto _ : state) {
        AppDriver app(bench::appBinary(), home);
        QElapsedTimer sinceLaunch;
        sinceLaunch.start();
        if (!bench::startWithEventsRead(app, events > 0)) {
            state.SkipWithError("the application did not register its tray item or read its events");
            return;
        }
        testsupport::spinEventLoop(static_cast<int>(std::max<qint64>(0, kAtRestMs - sinceLaunch.elapsed())));
        state.counters["rss_rest_MiB"] = mebibytes(app.residentKiB());
        keepMemoryMap(app, QStringLiteral("rest-%1").arg(kept));

        app.chord({Keys::controlL, Keys::altL, 'c'});
        if (!app.waitForPanel()) {
            state.SkipWithError("the popover did not appear");
            return;
        }
        testsupport::spinEventLoop(5000);
        state.counters["rss_open_MiB"] = mebibytes(app.residentKiB());
        keepMemoryMap(app, QStringLiteral("open-%1").arg(kept));
        state.counters["reader_rss_open_MiB"] = mebibytes(childrenResidentKiB(app.pid()));
        closePopover(app);
        testsupport::spinEventLoop(afterClosingMs());
        state.counters["rss_200s_after_opening_MiB"] = mebibytes(app.residentKiB());
        keepMemoryMap(app, QStringLiteral("after-opening-%1").arg(kept));

        if (!openScreenshotToReview(app, *review)) {
            state.SkipWithError("the screenshot's review did not show");
            return;
        }
        testsupport::spinEventLoop(1000);
        state.counters["reader_rss_import_MiB"] = mebibytes(childrenResidentKiB(app.pid()));
        closePopover(app);
        testsupport::spinEventLoop(afterClosingMs());
        state.counters["rss_200s_after_import_MiB"] = mebibytes(app.residentKiB());
        keepMemoryMap(app, QStringLiteral("after-import-%1").arg(kept));
        state.counters["processes_200s_after_import"] = static_cast<double>(testsupport::childProcesses(app.pid()).size());
        app.stop();
    }
}
BENCHMARK(BM_MemoryAfterUse)
    ->Args({0, 0})
    ->Args({bench::kEvents, 0})
    ->Args({bench::kManyEvents, 0})
    ->Args({bench::kManyEvents, 1})
    ->ArgNames({"events", "synced"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// A Qt program that shows an icon in the tray and nothing else, at rest: the floor the application is measured against.
void BM_BareQtTrayAtRest(benchmark::State& state) {
    for (auto _ : state) {
        AppDriver bare(QStringLiteral(ORBITDAY_BARE_TRAY_BINARY), QStringLiteral("bare-home"));
        QElapsedTimer sinceLaunch;
        sinceLaunch.start();
        if (!bare.start() || !bare.tray().waitForItem(15000)) {
            state.SkipWithError("the bare tray program did not register its tray item");
            return;
        }
        testsupport::spinEventLoop(static_cast<int>(std::max<qint64>(0, kAtRestMs - sinceLaunch.elapsed())));
        state.counters["rss_rest_MiB"] = mebibytes(bare.residentKiB());
        bare.stop();
    }
}
BENCHMARK(BM_BareQtTrayAtRest)->Iterations(1)->Unit(benchmark::kSecond);

// The first image after launch: the application at rest (its popover never opened) is handed the screenshot, from
// the second launch that hands it over to the review painted.
void BM_FirstImageToReview(benchmark::State& state) {
    const std::optional<QImage>& review = reviewOfTheScreenshot();
    if (!review) {
        state.SkipWithError("the screenshot's review did not show");
        return;
    }
    for (auto _ : state) {
        AppDriver app(bench::appBinary(), bench::prepareHomeWith(0));
        if (!bench::startWithEventsRead(app, false)) {
            state.SkipWithError("the application did not register its tray item");
            return;
        }
        testsupport::spinEventLoop(3000);
        const std::optional<qint64> elapsed = openScreenshotToReview(app, *review);
        if (!elapsed) {
            state.SkipWithError("the screenshot's review did not show");
            return;
        }
        state.SetIterationTime(static_cast<double>(*elapsed) / 1e9);
        app.stop();
    }
}
BENCHMARK(BM_FirstImageToReview)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The same screenshot handed over again, the popover closed after the last one's review.
void BM_NextImageToReview(benchmark::State& state) {
    const std::optional<QImage>& review = reviewOfTheScreenshot();
    AppDriver app(bench::appBinary(), bench::prepareHomeWith(0));
    if (!review || !bench::startWithEventsRead(app, false) || !openScreenshotToReview(app, *review)) {
        state.SkipWithError("the screenshot's review did not show");
        return;
    }
    for (auto _ : state) {
        closePopover(app);
        testsupport::spinEventLoop(1000);
        const std::optional<qint64> elapsed = openScreenshotToReview(app, *review);
        if (!elapsed) {
            state.SkipWithError("the screenshot's review did not show");
            return;
        }
        state.SetIterationTime(static_cast<double>(*elapsed) / 1e9);
    }
}
BENCHMARK(BM_NextImageToReview)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The tesseract command line reading the same screenshot, from its start to its end: an engine made anew and the
// page read once; with OpenMP's own threads (0), whose spinning on a busy machine costs seconds, and with one (1).
void BM_TesseractCommandLineOnTheScreenshot(benchmark::State& state) {
    for (auto _ : state) {
        QProcess tesseract;
        if (state.range(0) == 1) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
            tesseract.setProcessEnvironment(environment);
        }
        QElapsedTimer clock;
        clock.start();
        tesseract.start(QStringLiteral("tesseract"), {screenshotFile(), QStringLiteral("stdout")});
        if (!tesseract.waitForFinished(30000) || tesseract.exitCode() != 0) {
            state.SkipWithError("tesseract did not read the screenshot");
            return;
        }
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_TesseractCommandLineOnTheScreenshot)->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
