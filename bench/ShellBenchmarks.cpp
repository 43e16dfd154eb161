// The application as a user meets it: from launch to the tray item taking its
// place and to the item naming the next event, its memory at rest and after the openings, from the hot key or a click
// to the popover on screen, and into a month outside the loaded events; how often it wakes at rest and while a
// meeting's card counts down, and the longest its main thread stalls with 50,000 events, also in saves through the
// editor. Runs the built binary in a private X server with a session bus:
//   bench/shell-bench            (from the source folder, after a build)

#include "AppDriver.h"
#include "EventLoop.h"
#include "ShellBenchSupport.h"
#include "TestEnvironment.h"
#include "VdirGenerator.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

using testsupport::AppDriver;
using Keys = testsupport::AppDriver::Keys;

using bench::eventsRead;
using bench::kEvents;
using bench::kManyEvents;
using bench::prepareHomeWith;
using bench::startWithEventsRead;

QString binary() {
    return bench::appBinary();
}

// With 5,000 events around today, or none.
QString prepareHome(bool withEvents) {
    return prepareHomeWith(withEvents ? kEvents : 0);
}

// Launch to the tray item registered with the panel; the resident memory a
// second after the events are read is reported alongside.
void BM_LaunchToTrayItem(benchmark::State& state) {
    const bool withEvents = state.range(0) != 0;
    const QString home = prepareHome(withEvents);
    double rssKiB = 0;
    for (auto _ : state) {
        AppDriver app(binary(), home);
        QElapsedTimer clock;
        clock.start();
        if (!app.start() || !app.tray().waitForItem(15000)) {
            state.SkipWithError("the application did not register its tray item");
            return;
        }
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        if (!eventsRead(app, withEvents)) {
            state.SkipWithError("the tray item did not name the next event");
            return;
        }
        testsupport::spinEventLoop(1000);
        rssKiB = static_cast<double>(app.residentKiB());
        app.stop();
    }
    state.counters["idle_rss_MiB"] = rssKiB / 1024.0;
}
BENCHMARK(BM_LaunchToTrayItem)->Arg(0)->Arg(kEvents)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// Launch to the tray item naming the next of 5,000 events: the calendars read.
void BM_LaunchToNextEventInTheTray(benchmark::State& state) {
    const QString home = prepareHome(true);
    for (auto _ : state) {
        AppDriver app(binary(), home);
        QElapsedTimer clock;
        clock.start();
        if (!startWithEventsRead(app, true)) {
            state.SkipWithError("the tray item did not name the next event");
            return;
        }
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        app.stop();
    }
}
BENCHMARK(BM_LaunchToNextEventInTheTray)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// Whether the screen shows the popover's surface at `point`.
bool painted(const AppDriver& app, QPoint point, QRgb background) {
    const QImage pixel = app.screenshot(QRect(point, QSize(1, 1)));
    return !pixel.isNull() && pixel.pixel(0, 0) != background;
}

// Time until the panel's pixels are on the X server after `open`.
template <typename Open>
void measureOpening(benchmark::State& state, QPoint probe, Open open) {
    AppDriver app(binary(), prepareHome(state.range(0) != 0));
    if (!startWithEventsRead(app, state.range(0) != 0)) {
        state.SkipWithError("the application did not register its tray item or read its events");
        return;
    }
    testsupport::spinEventLoop(500);
    const QRgb background = app.screenshot(QRect(probe, QSize(1, 1))).pixel(0, 0);
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        open(app);
        if (!testsupport::waitUntil([&] { return painted(app, probe, background); }, 5000)) {
            state.SkipWithError("the popover did not appear");
            return;
        }
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        app.chord({Keys::escape});
        testsupport::waitUntil([&] { return !painted(app, probe, background); }, 5000);
        testsupport::spinEventLoop(100);
    }
    state.counters["rss_after_MiB"] = static_cast<double>(app.residentKiB()) / 1024.0;
}

void BM_HotKeyToPopoverPainted(benchmark::State& state) {
    // Without a click the panel hangs in the top right corner of the 1280-pixel screen.
    measureOpening(state, QPoint(1280 - 364 - 8 + 300, 12 + 100),
                   [](AppDriver& app) { app.chord({Keys::controlL, Keys::altL, 'c'}); });
}
BENCHMARK(BM_HotKeyToPopoverPainted)->Arg(0)->Arg(kEvents)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_ClickToPopoverPainted(benchmark::State& state) {
    measureOpening(state, QPoint(640 - 182 + 300, 22 + 100), [](AppDriver& app) { app.tray().activate(640, 10); });
}
BENCHMARK(BM_ClickToPopoverPainted)->Arg(0)->Arg(kEvents)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// Alt+Right from the popover into the next month, each one outside the events
// loaded so far (the window reaches seven weeks ahead): time until the panel's
// month shows anew.
void BM_MonthOutsideTheWindowPainted(benchmark::State& state) {
    constexpr std::uint32_t kRight = 0xff53;
    AppDriver app(binary(), prepareHome(state.range(0) != 0));
    if (!startWithEventsRead(app, state.range(0) != 0)) {
        state.SkipWithError("the application did not register its tray item or read its events");
        return;
    }
    testsupport::spinEventLoop(500);
    app.chord({Keys::controlL, Keys::altL, 'c'});
    if (!app.waitForPanel()) {
        state.SkipWithError("the popover did not appear");
        return;
    }
    testsupport::spinEventLoop(500);
    const QRect month(app.panelGeometry()->topLeft(), QSize(364, 320));
    for (auto _ : state) {
        const QImage before = app.screenshot(month);
        QElapsedTimer clock;
        clock.start();
        app.chord({Keys::altL, kRight});
        if (!testsupport::waitUntil([&] { return app.screenshot(month) != before; }, 5000)) {
            state.SkipWithError("the month did not change");
            return;
        }
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        testsupport::spinEventLoop(100);
    }
}
BENCHMARK(BM_MonthOutsideTheWindowPainted)->Arg(0)->Arg(kEvents)->UseManualTime()->Iterations(12)->Unit(benchmark::kMillisecond);

// Context switches of a thread. A voluntary one is the thread going to sleep until something wakes it: each is a
// wake-up. An involuntary one is the thread taken off a processor while it ran, which a busy machine does often and
// the application cannot help: counted apart.
struct Switches {
    long voluntary = 0;
    long involuntary = 0;
};

// By thread, so far.
QHash<QString, Switches> contextSwitches(qint64 pid) {
    QHash<QString, Switches> counts;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks.filePath(task) + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n')) {
            const long count = line.mid(line.indexOf(':') + 1).trimmed().toLong();
            if (line.startsWith("voluntary_ctxt_switches:"))
                counts[task].voluntary = count;
            else if (line.startsWith("nonvoluntary_ctxt_switches:"))
                counts[task].involuntary = count;
        }
    }
    return counts;
}

// The switches since `before` of the threads alive now (a thread that ended meanwhile took its count with it).
Switches switchesSince(const QHash<QString, Switches>& before, qint64 pid) {
    Switches since;
    const QHash<QString, Switches> now = contextSwitches(pid);
    for (auto it = now.begin(); it != now.end(); ++it) {
        since.voluntary += it->voluntary - before.value(it.key()).voluntary;
        since.involuntary += it->involuntary - before.value(it.key()).involuntary;
    }
    return since;
}

// The processor time each thread of the application has used so far, in milliseconds (from each one's schedstat, in
// nanoseconds: the process's own clock-tick counts are too coarse for a minute at rest).
QHash<QString, double> processorMs(qint64 pid) {
    QHash<QString, double> byThread;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks.filePath(task) + QStringLiteral("/schedstat"));
        if (schedstat.open(QIODevice::ReadOnly))
            byThread[task] = schedstat.readAll().split(' ').value(0).toDouble() / 1e6;
    }
    return byThread;
}

// The processor time used since `before` by the threads alive now. A thread that ended meanwhile took its time with
// it: counting its earlier time against the others made a minute's figure come out below zero.
double processorMsSince(const QHash<QString, double>& before, qint64 pid) {
    double since = 0;
    const QHash<QString, double> now = processorMs(pid);
    for (auto it = now.begin(); it != now.end(); ++it)
        since += it.value() - before.value(it.key());
    return since;
}

// The resident memory 5 s and 60 s after launch with nothing opened, then, after the popover has been opened and
// closed once, how often the application wakes in a minute of rest (and how often the machine took it off a
// processor meanwhile) and the processor time it takes in it; with no events, 5,000 and 50,000 (and 50,000 as a server
// syncs them, `synced`). Nothing starts near the hour it runs at: a meeting's card on screen counts seconds, which is
// not rest (and the synced calendars' busy day would put one there from its morning to its evening). One iteration
// takes two minutes: run it with --benchmark_repetitions=5 for medians.
void BM_AtRest(benchmark::State& state) {
    const bool withEvents = state.range(0) != 0;
    const QString home = prepareHomeWith(static_cast<int>(state.range(0)), state.range(1) != 0, true);
    for (auto _ : state) {
        AppDriver app(binary(), home);
        QElapsedTimer sinceLaunch;
        sinceLaunch.start();
        if (!startWithEventsRead(app, withEvents)) {
            state.SkipWithError("the application did not register its tray item or read its events");
            return;
        }
        testsupport::spinEventLoop(static_cast<int>(std::max<qint64>(0, 5000 - sinceLaunch.elapsed())));
        state.counters["rss_5s_MiB"] = static_cast<double>(app.residentKiB()) / 1024.0;
        testsupport::spinEventLoop(static_cast<int>(std::max<qint64>(0, 60000 - sinceLaunch.elapsed())));
        state.counters["rss_60s_MiB"] = static_cast<double>(app.residentKiB()) / 1024.0;

        app.chord({Keys::controlL, Keys::altL, 'c'});
        if (!app.waitForPanel()) {
            state.SkipWithError("the popover did not appear");
            return;
        }
        testsupport::spinEventLoop(500);
        app.chord({Keys::escape});
        app.waitForNoPanel();
        // Past the memory the app hands back two seconds after the popover closes: the minute measured is rest.
        testsupport::spinEventLoop(5000);
        const QHash<QString, Switches> before = contextSwitches(app.pid());
        const QHash<QString, double> processorBefore = processorMs(app.pid());
        testsupport::spinEventLoop(60000);
        const Switches rest = switchesSince(before, app.pid());
        state.counters["wakeups_per_min"] = static_cast<double>(rest.voluntary);
        state.counters["preemptions_per_min"] = static_cast<double>(rest.involuntary);
        state.counters["cpu_ms_per_min"] = processorMsSince(processorBefore, app.pid());
        state.counters["rss_after_opening_MiB"] = static_cast<double>(app.residentKiB()) / 1024.0;
        app.stop();
    }
}
BENCHMARK(BM_AtRest)
    ->Args({0, 0})
    ->Args({kEvents, 0})
    ->Args({kManyEvents, 0})
    ->Args({kManyEvents, 1})
    ->ArgNames({"events", "synced"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// A meeting's card on screen counting the seconds down: how often the application wakes in a minute of it, the main
// thread apart from the others (Qt's reader of the X server's events among them), and the processor time it takes. A
// clock that changes once a second needs one wake-up a second. One iteration takes a minute and a quarter.
void BM_MeetingCardCountingDown(benchmark::State& state) {
    int run = 0;
    for (auto _ : state) {
        AppDriver app(binary(), QStringLiteral("meeting-card-%1").arg(++run));
        app.grantCalendarAccess();
        // Due from the first check on, and counting for minutes after it.
        app.setPreference(QStringLiteral("alertLeadTime"), QStringLiteral("900"));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        app.addEvent(QStringLiteral("Design review"), now.addSecs(300), now.addSecs(2100),
                     "URL:https://zoom.us/j/5551234");
        if (!app.start() || !app.tray().waitForItem(15000)) {
            state.SkipWithError("the application did not register its tray item");
            return;
        }
        const auto cardShown = [&app] {
            const std::vector<QRect> windows = app.visibleWindows();
            return std::any_of(windows.begin(), windows.end(),
                               [](const QRect& window) { return window.width() == 340; });
        };
        if (!testsupport::waitUntil(cardShown, 15000)) {
            state.SkipWithError("no meeting card appeared");
            return;
        }
        testsupport::spinEventLoop(3000);
        const QString mainThread = QString::number(app.pid());
        const QHash<QString, Switches> before = contextSwitches(app.pid());
        const QHash<QString, double> processorBefore = processorMs(app.pid());
        testsupport::spinEventLoop(60000);
        const Switches all = switchesSince(before, app.pid());
        const long mainWakes =
            contextSwitches(app.pid()).value(mainThread).voluntary - before.value(mainThread).voluntary;
        state.counters["cpu_ms_per_min"] = processorMsSince(processorBefore, app.pid());
        if (!cardShown()) {
            state.SkipWithError("the card went away within the minute");
            return;
        }
        state.counters["wakeups_per_min"] = static_cast<double>(all.voluntary);
        state.counters["main_thread_wakeups_per_min"] = static_cast<double>(mainWakes);
        state.counters["other_threads_wakeups_per_min"] = static_cast<double>(all.voluntary - mainWakes);
        app.stop();
    }
}
BENCHMARK(BM_MeetingCardCountingDown)->Iterations(1)->Unit(benchmark::kSecond);

// The probe logs every gap of the main thread over 10 ms (StallProbe.cpp) to a file, ORBITDAY_STALL_LOG when it names
// one; the run marks its steps there before it sends each step's input, so that each gap is counted in the step it
// ended in.
class StallLog {
public:
    explicit StallLog(const QString& fallback)
        : m_path(qEnvironmentVariable("ORBITDAY_STALL_LOG", fallback)), m_start(QFileInfo(m_path).size()) {}

    const QString& path() const { return m_path; }

    void mark(const QByteArray& step) {
        QFile file(m_path);
        if (file.open(QIODevice::Append))
            file.write(QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + " step " + step + '\n');
        m_steps.push_back(step);
    }

    struct Longest {
        double gap = 0;
        // The main thread's own processor time in its longest gap: the rest was waiting for a processor.
        double cpu = 0;
    };

    // The longest gap in each step marked (a step without one over 10 ms counts 0).
    std::map<QByteArray, Longest> longestBySteps() const {
        std::map<QByteArray, Longest> longest;
        for (const QByteArray& step : m_steps)
            longest[step] = {};
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            return longest;
        file.seek(m_start);
        QByteArray step;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() < 3)
                continue;
            if (fields[1] == "step") {
                step = line.mid(line.indexOf(" step ") + 6);
            } else if (fields[1] == "gap" && longest.count(step) != 0) {
                Longest& held = longest[step];
                held.cpu = std::max(held.cpu, fields.size() >= 5 ? fields[4].toDouble() : 0);
                held.gap = std::max(held.gap, fields[2].toDouble());
            }
        }
        return longest;
    }

private:
    QString m_path;
    // What the file held before this run: a log named by the user may hold earlier runs.
    qint64 m_start;
    std::vector<QByteArray> m_steps;
};

// A panel that has not changed for `stableMs`: what the last input brought is all shown.
bool waitForSettledPanel(const AppDriver& app, int timeoutMs = 60000, int stableMs = 1000) {
    const std::optional<QRect> panel = app.panelGeometry();
    if (!panel)
        return false;
    QElapsedTimer clock;
    clock.start();
    QImage last = app.screenshot(*panel);
    while (clock.elapsed() < timeoutMs) {
        testsupport::spinEventLoop(stableMs);
        const QImage now = app.screenshot(*panel);
        if (now == last)
            return true;
        last = now;
    }
    return false;
}

// Waits for the panel to change from `before`, then to settle.
bool waitForNewPanel(const AppDriver& app, const QImage& before, int timeoutMs = 60000, int stableMs = 1000) {
    const std::optional<QRect> panel = app.panelGeometry();
    return panel && testsupport::waitUntil([&] { return app.screenshot(*panel) != before; }, timeoutMs) &&
           waitForSettledPanel(app, timeoutMs, stableMs);
}

// A sync's files are read in the background, at 50,000 events for over a second, and the panel may change at the
// start of that read (the calendars, the time it last read them): it counts as settled only after longer than that
// read, so that the publishing of what was read falls in the step that brought it.
constexpr int kSettledAfterSyncMs = 3000;

QImage panelShot(const AppDriver& app) {
    const std::optional<QRect> panel = app.panelGeometry();
    return panel ? app.screenshot(*panel) : QImage();
}

// A sync bringing `files` events into a calendar of their own, as sync tools write them: each file written under a
// hidden name elsewhere and renamed into place. Returns the paths written. One of them is an all-day event today, at
// the top of today's agenda: the others may all fall below what a busy day's agenda shows.
QStringList syncIn(const QString& calendarRoot, const QString& staging, int files) {
    bench::generateVdir(staging, core::Date::now(), {.files = files - 1, .randomSeed = 7});
    const QDate today = QDate::currentDate();
    QFile day(staging + QStringLiteral("/personal/synced-day.ics"));
    if (day.open(QIODevice::WriteOnly))
        day.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Orbitday//bench//EN\r\nBEGIN:VEVENT\r\n"
                  "UID:synced-day@generated.example\r\nDTSTAMP:20240101T000000Z\r\nSUMMARY:Synced day\r\n"
                  "DTSTART;VALUE=DATE:" + today.toString(QStringLiteral("yyyyMMdd")).toUtf8() +
                  "\r\nDTEND;VALUE=DATE:" + today.addDays(1).toString(QStringLiteral("yyyyMMdd")).toUtf8() +
                  "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    const QString folder = calendarRoot + QStringLiteral("/synced");
    QDir().mkpath(folder);
    QFile name(folder + QStringLiteral("/displayname"));
    if (name.open(QIODevice::WriteOnly))
        name.write("Synced");
    QStringList written;
    QDirIterator it(staging, {QStringLiteral("*.ics")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = folder + QLatin1Char('/') + it.fileName();
        if (QFile::rename(from, to))
            written << to;
    }
    return written;
}

// The longest the main thread went without turning its event loop, with no events, 5,000 and 50,000 (and 50,000 as a
// server syncs them: `synced`, an invitation's text on every event, zone definitions on 30 %, a busy day of 300 today),
// in each step of a run: launch until the tray names the next event; the popover opened; five months switched into
// days not loaded yet; today's next event opened in the editor; the editor closed back to today's agenda (kept behind
// the editor, with every row of a busy day); quick add closed the same way; 10,000 files synced in while the popover shows; the
// same files deleted. Timed by a 10 ms timer preloaded into the application (StallProbe.cpp); `longest_stall_ms` is
// the longest of all.
void BM_LongestMainThreadStall(benchmark::State& state) {
    constexpr std::uint32_t kRight = 0xff53;
    constexpr int kSyncedFiles = 10000;
    const int events = static_cast<int>(state.range(0));
    const QString home = prepareHomeWith(events, state.range(1) != 0);
    QTemporaryDir probeDir;
    const QString probe = probeDir.filePath(QStringLiteral("stall"));
    const bool logNamed = qEnvironmentVariableIsSet("ORBITDAY_STALL_LOG");
    for (auto _ : state) {
        QFile::remove(probe);
        StallLog log(probeDir.filePath(QStringLiteral("stall-%1.log").arg(events)));
        qputenv("LD_PRELOAD", ORBITDAY_STALL_PROBE_LIBRARY);
        qputenv("ORBITDAY_STALL_PROBE", probe.toLocal8Bit());
        qputenv("ORBITDAY_STALL_LOG", log.path().toLocal8Bit());
        AppDriver app(binary(), home);
        log.mark("launch");
        const bool started = startWithEventsRead(app, events > 0);
        qunsetenv("LD_PRELOAD");
        qunsetenv("ORBITDAY_STALL_PROBE");
        if (!logNamed)
            qunsetenv("ORBITDAY_STALL_LOG");
        if (!started) {
            state.SkipWithError("the application did not register its tray item or read its events");
            return;
        }
        log.mark("events read");
        testsupport::spinEventLoop(1000);
        log.mark("popover opened");
        app.chord({Keys::controlL, Keys::altL, 'c'});
        if (!app.waitForPanel()) {
            state.SkipWithError("the popover did not appear");
            return;
        }
        testsupport::spinEventLoop(1000);
        const QRect month(app.panelGeometry()->topLeft(), QSize(364, 320));
        log.mark("month switches");
        for (int i = 0; i < 5; ++i) {
            const QImage before = app.screenshot(month);
            app.chord({Keys::altL, kRight});
            testsupport::waitUntil([&] { return app.screenshot(month) != before; }, 5000);
            // The month's events arrive a moment after its days.
            testsupport::spinEventLoop(1000);
        }
        // Back to today's month: today's agenda stayed selected all along.
        app.chord({'t'});
        waitForSettledPanel(app);

        if (events > 0) {
            // Return opens today's next event in the editor; Escape goes back to the day.
            log.mark("editor opened");
            app.chord({Keys::returnKey});
            waitForNewPanel(app, app.screenshot(month), 10000);
            const QImage editor = panelShot(app);
            log.mark("editor closed");
            app.chord({Keys::escape});
            waitForNewPanel(app, editor, 10000);
        }
        app.chord({'a'});
        const QImage beforeQuickAdd = app.screenshot(month);
        testsupport::waitUntil([&] { return app.screenshot(month) != beforeQuickAdd; }, 10000);
        waitForSettledPanel(app);
        const QImage quickAdd = panelShot(app);
        log.mark("quick add closed");
        app.chord({Keys::escape});
        waitForNewPanel(app, quickAdd, 10000);

        QTemporaryDir staging;
        const QImage beforeSync = panelShot(app);
        log.mark("files arrived");
        const QStringList synced = syncIn(app.calendarRoot(), staging.path(), kSyncedFiles);
        if (!waitForNewPanel(app, beforeSync, 60000, kSettledAfterSyncMs)) {
            state.SkipWithError("the synced events did not show");
            return;
        }
        const QImage withSynced = panelShot(app);
        log.mark("files left");
        for (const QString& file : synced)
            QFile::remove(file);
        waitForNewPanel(app, withSynced, 60000, kSettledAfterSyncMs);
        log.mark("cleaned up");
        QDir(app.calendarRoot() + QStringLiteral("/synced")).removeRecursively();
        waitForSettledPanel(app);

        double longestOfAll = 0;
        for (const auto& [step, longest] : log.longestBySteps()) {
            if (step == "cleaned up")
                continue;
            QByteArray name = step;
            name.replace(' ', '_');
            state.counters[QByteArray(name + "_ms").toStdString()] = longest.gap;
            state.counters[QByteArray(name + "_cpu_ms").toStdString()] = longest.cpu;
            longestOfAll = std::max(longestOfAll, longest.gap);
        }
        QFile file(probe);
        state.counters["longest_stall_ms"] =
            file.open(QIODevice::ReadOnly) ? file.readAll().toDouble() : longestOfAll;
        app.stop();
    }
}
BENCHMARK(BM_LongestMainThreadStall)
    ->Args({0, 0})
    ->Args({kEvents, 0})
    ->Args({kManyEvents, 0})
    ->Args({kManyEvents, 1})
    ->ArgNames({"events", "synced"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// A save through the editor at 50,000 events as a server syncs them, five times in a run: the popover opened, Return
// opens today's next event in the editor, a letter is added to its title and Ctrl+Return saves it back to the day's
// agenda (a busy day of 300), the popover closed. The longest main-thread gap of each step and the main thread's own
// processor time in it, timed by the probe as in BM_LongestMainThreadStall; the counters are the medians of the five.
void BM_SaveThroughTheEditor(benchmark::State& state) {
    constexpr int kSaves = 5;
    const QString home = prepareHomeWith(kManyEvents, true);
    QTemporaryDir probeDir;
    for (auto _ : state) {
        StallLog log(probeDir.filePath(QStringLiteral("save.log")));
        qputenv("LD_PRELOAD", ORBITDAY_STALL_PROBE_LIBRARY);
        qputenv("ORBITDAY_STALL_PROBE", probeDir.filePath(QStringLiteral("save")).toLocal8Bit());
        qputenv("ORBITDAY_STALL_LOG", log.path().toLocal8Bit());
        AppDriver app(binary(), home);
        const bool started = startWithEventsRead(app, true);
        qunsetenv("LD_PRELOAD");
        qunsetenv("ORBITDAY_STALL_PROBE");
        qunsetenv("ORBITDAY_STALL_LOG");
        if (!started) {
            state.SkipWithError("the application did not register its tray item or read its events");
            return;
        }
        testsupport::spinEventLoop(1000);
        for (int i = 0; i < kSaves; ++i) {
            log.mark("popover opened " + QByteArray::number(i));
            app.chord({Keys::controlL, Keys::altL, 'c'});
            if (!app.waitForPanel() || !waitForSettledPanel(app)) {
                state.SkipWithError("the popover did not appear");
                return;
            }
            const QImage agenda = panelShot(app);
            log.mark("editor opened " + QByteArray::number(i));
            app.chord({Keys::returnKey});
            if (!waitForNewPanel(app, agenda, 10000)) {
                state.SkipWithError("the editor did not open");
                return;
            }
            app.chord({Keys::end});
            app.type(QStringLiteral("x"));
            waitForSettledPanel(app);
            const QImage editor = panelShot(app);
            log.mark("editor saved " + QByteArray::number(i));
            app.chord({Keys::controlL, Keys::returnKey});
            if (!waitForNewPanel(app, editor, 10000)) {
                state.SkipWithError("the editor did not save");
                return;
            }
            log.mark("popover closed " + QByteArray::number(i));
            app.chord({Keys::escape});
            app.waitForNoPanel();
            testsupport::spinEventLoop(500);
        }
        const std::map<QByteArray, StallLog::Longest> longest = log.longestBySteps();
        for (const QByteArray& step : {QByteArray("editor opened"), QByteArray("editor saved")}) {
            std::vector<double> gaps;
            std::vector<double> cpus;
            for (int i = 0; i < kSaves; ++i) {
                const auto it = longest.find(step + ' ' + QByteArray::number(i));
                if (it == longest.end())
                    continue;
                gaps.push_back(it->second.gap);
                cpus.push_back(it->second.cpu);
            }
            const auto median = [](std::vector<double> values) {
                std::sort(values.begin(), values.end());
                return values.empty() ? 0.0 : values[values.size() / 2];
            };
            QByteArray name = step;
            name.replace(' ', '_');
            state.counters[QByteArray(name + "_ms").toStdString()] = median(gaps);
            state.counters[QByteArray(name + "_cpu_ms").toStdString()] = median(cpus);
        }
        app.stop();
    }
}
BENCHMARK(BM_SaveThroughTheEditor)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY") || !std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
        std::fprintf(stderr, "run through bench/shell-bench: it needs an X server and a session bus\n");
        return 2;
    }
    testsupport::isolateProcess();
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    testsupport::cleanUp();
    return 0;
}
