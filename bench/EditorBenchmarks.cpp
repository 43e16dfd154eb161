// The editor on a busy day at 50,000 calendar files as a server syncs them (an invitation's text on every event, zone
// definitions on 30 %, a busy day of 300 today), read by the real store, in the popover's root with the app's other
// parts faked: the editor opened from the agenda, saved back to it, and closed without a change. Each is timed turn by
// turn of the event loop until the agenda is whole again; the longest turn is what the user feels as a stall. The
// main thread's own processor time is given beside the wall time: on a busy machine the difference is waiting.
#include "ScreenEnvironment.h"
#include "VdirGenerator.h"

#include "core/Calendar.h"
#include "core/Date.h"
#include "editor/EventEditView.h"
#include "editor/EventEditorModel.h"
#include "platform/eventstore/vdir/VdirEventStore.h"
#include "platform/privacy/FakePrivacy.h"
#include "popover/EventRowView.h"
#include "popover/PopoverRootView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr int kFiles = 50000;

double threadCpuMs() {
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) / 1e6;
}

struct SyncedCalendars {
    QTemporaryDir dir;
    platform::FakePrivacy privacy;
    std::unique_ptr<platform::vdir::VdirEventStore> ek;
    std::unique_ptr<testsupport::ScreenServices> screen;
    std::unique_ptr<popover::PopoverRootView> root;

    SyncedCalendars() {
        const QString folder = dir.path() + QStringLiteral("/calendars");
        bench::generateVdir(folder, core::Date::now(), bench::syncedShape(kFiles));
        ek = std::make_unique<platform::vdir::VdirEventStore>(privacy, folder);
        screen = std::make_unique<testsupport::ScreenServices>(*ek);
        // The store's reads run on the main thread here, so that the window is read before the screens are made.
        screen->store.setJobRunner([](std::function<void()> job) { job(); });
        screen->store.reload();
        screen->appState.setSelectedDate(core::Calendar::current().startOfDay(core::Date::now()));
        root = std::make_unique<popover::PopoverRootView>(screen->environment);
        root->resize(popover::PopoverRootView::kWidth, 700);
        root->show();
        settle();
    }

    int rows() const { return static_cast<int>(root->findChildren<popover::EventRowView*>().size()); }

    // Turns the event loop until the agenda has stopped making rows.
    void settle() {
        int same = 0;
        for (int last = -1; same < 3;) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const int now = rows();
            same = now == last ? same + 1 : 0;
            last = now;
        }
    }

    editor::EventEditView* editor() const { return qobject_cast<editor::EventEditView*>(root->screen()); }

    // Today's next event that repeats not (a save of a repeating one asks which of them first); late in the evening,
    // after the busy day's last one, the next such event of the window.
    QString nextEventID() const {
        const core::Date now = core::Date::now();
        const auto isNext = [now](const model::ODEvent& event) {
            return !event.isAllDay && !event.isRecurring && event.start > now;
        };
        for (const model::ODEvent& event : screen->store.events(now, core::Calendar::current()))
            if (isNext(event))
                return event.id;
        for (const model::ODEvent& event : screen->store.events())
            if (isNext(event))
                return event.id;
        return QString();
    }

    // The first all-day event from today on that repeats not.
    QString nextAllDayEventID() const {
        const core::Date today = core::Calendar::current().startOfDay(core::Date::now());
        for (const model::ODEvent& event : screen->store.events())
            if (event.isAllDay && !event.isRecurring && event.start >= today)
                return event.id;
        return QString();
    }
};

SyncedCalendars& calendars() {
    static SyncedCalendars synced;
    return synced;
}

// What the user feels: the longest the main thread went without turning its event loop, timed as the app's own
// stall probe does (a 10 ms timer), from `first` until the agenda has made its rows (over a second at most).
struct Turns {
    static constexpr int kWatchedMs = 1500;

    double longestCpu = 0;
    double longestWall = 0;

    template <class First>
    static Turns after(First&& first) {
        Turns turns;
        QEventLoop loop;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        QElapsedTimer wall;
        QElapsedTimer watched;
        double cpuAt = threadCpuMs();
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const double cpuNow = threadCpuMs();
            turns.longestWall = std::max(turns.longestWall, static_cast<double>(wall.nsecsElapsed()) / 1e6 - 10);
            turns.longestCpu = std::max(turns.longestCpu, cpuNow - cpuAt);
            wall.start();
            cpuAt = cpuNow;
            if (watched.elapsed() > kWatchedMs)
                loop.quit();
        });
        QTimer::singleShot(0, [&] {
            watched.start();
            wall.start();
            cpuAt = threadCpuMs();
            probe.start(10);
            first();
        });
        loop.exec();
        return turns;
    }

    void report(benchmark::State& state, const std::string& prefix = {}) const {
        state.counters[prefix + "longest_gap_cpu_ms"] = longestCpu;
        state.counters[prefix + "longest_gap_ms"] = longestWall;
    }
};

// The editor opened on today's next event from an agenda of 300 rows, until it shows.
void BM_EditorOpenedOnABusyDay(benchmark::State& state) {
    SyncedCalendars& c = calendars();
    const QString id = c.nextEventID();
    for (auto _ : state) {
        const Turns turns = Turns::after([&] { c.screen->appState.setRoute(app::PopoverRoute::eventEdit(id)); });
        state.PauseTiming();
        if (c.editor() == nullptr) {
            state.SkipWithError("the editor did not open");
            return;
        }
        turns.report(state);
        c.screen->appState.setRoute(app::PopoverRoute::main());
        c.settle();
        state.ResumeTiming();
    }
    state.counters["rows"] = c.rows();
}
BENCHMARK(BM_EditorOpenedOnABusyDay)->Iterations(1)->Unit(benchmark::kMillisecond);

// A new title saved through the editor, back to the agenda of 300 rows, until every row is made: of today's next
// timed event (0), and of an all-day one (1); then the save undone (`undo_…`), as the agenda's Ctrl+Z undoes it.
void BM_EditorSavedOnABusyDay(benchmark::State& state) {
    SyncedCalendars& c = calendars();
    const bool allDay = state.range(0) == 1;
    state.SetLabel(allDay ? "all-day event" : "timed event");
    int saves = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Found anew each round: a save of an all-day event may change where it lies among the day's.
        const QString id = allDay ? c.nextAllDayEventID() : c.nextEventID();
        c.screen->appState.setRoute(app::PopoverRoute::eventEdit(id));
        c.settle();
        editor::EventEditView* view = c.editor();
        if (view == nullptr) {
            state.SkipWithError("the editor did not open");
            return;
        }
        view->model().setTitle(QStringLiteral("Renamed %1").arg(++saves));
        state.ResumeTiming();
        const Turns turns = Turns::after([&] { view->model().save(); });
        state.PauseTiming();
        if (c.editor() != nullptr) {
            state.SkipWithError("the editor did not close");
            return;
        }
        turns.report(state);
        std::optional<QString> told;
        const Turns undone = Turns::after([&] { told = c.screen->store.undo(); });
        if (told) {
            state.SkipWithError(told->toUtf8().constData());
            return;
        }
        undone.report(state, "undo_");
        state.ResumeTiming();
    }
    state.counters["rows"] = c.rows();
}
BENCHMARK(BM_EditorSavedOnABusyDay)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// The editor closed without a change, back to the agenda of 300 rows, until every row is made.
void BM_EditorClosedOnABusyDay(benchmark::State& state) {
    SyncedCalendars& c = calendars();
    const QString id = c.nextEventID();
    for (auto _ : state) {
        state.PauseTiming();
        c.screen->appState.setRoute(app::PopoverRoute::eventEdit(id));
        c.settle();
        state.ResumeTiming();
        const Turns turns = Turns::after([&] { c.screen->appState.setRoute(app::PopoverRoute::main()); });
        state.PauseTiming();
        turns.report(state);
        state.ResumeTiming();
    }
    state.counters["rows"] = c.rows();
}
BENCHMARK(BM_EditorClosedOnABusyDay)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("Events in the loaded window: %zu, rows shown: %d\n", calendars().screen->store.events().size(),
                calendars().rows());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    calendars().root.reset();
    return EXIT_SUCCESS;
}
