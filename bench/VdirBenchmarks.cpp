#include "VdirGenerator.h"

#include "core/Calendar.h"
#include "model/Drafts.h"
#include "platform/eventstore/vdir/VdirCatalog.h"
#include "platform/eventstore/vdir/VdirEventStore.h"
#include "platform/privacy/FakePrivacy.h"
#include "store/CalendarStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent/QtConcurrentMap>

#include <benchmark/benchmark.h>
#include <libical/ical.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>

namespace {

struct Fixture {
    Fixture() {
        root = dir.path() + QStringLiteral("/calendars");
        bench::generateVdir(root, core::Date::now());
        const core::Calendar calendar;
        const core::Date today = calendar.startOfDay(core::Date::now());
        windowStart = *calendar.dateByAdding(core::CalendarUnit::Day, -42, today);
        windowEnd = *calendar.dateByAdding(core::CalendarUnit::Day, 49, today);
    }

    QTemporaryDir dir;
    QString root;
    core::Date windowStart;
    core::Date windowEnd;
    platform::FakePrivacy privacy;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// A store opened on 5,000 files it has never read, then the events of the 91-day window.
void BM_VdirColdOpenAndWindow(benchmark::State& state) {
    Fixture& f = fixture();
    size_t events = 0;
    for (auto _ : state) {
        platform::vdir::VdirEventStore store(f.privacy, f.root);
        events = store.events(f.windowStart, f.windowEnd, std::nullopt).size();
        benchmark::DoNotOptimize(events);
    }
    state.counters["events"] = static_cast<double>(events);
}
BENCHMARK(BM_VdirColdOpenAndWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// What a reload of the app asks of the store when nothing changed: the calendars, the lists and the window's
// events. The folder watches tell the store that nothing changed, so no file is looked at.
void BM_VdirReloadUnchanged(benchmark::State& state) {
    Fixture& f = fixture();
    platform::vdir::VdirEventStore store(f.privacy, f.root);
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.calendars(platform::EntityType::Event).size());
        benchmark::DoNotOptimize(store.calendars(platform::EntityType::Reminder).size());
        benchmark::DoNotOptimize(store.events(f.windowStart, f.windowEnd, std::nullopt).size());
    }
}
BENCHMARK(BM_VdirReloadUnchanged)->Unit(benchmark::kMillisecond);

// The same after a change was reported that turned out to be none (or a refresh): every file is looked at again
// (stat only: nothing is re-read), then the window's events.
void BM_VdirRescanAndReloadUnchanged(benchmark::State& state) {
    Fixture& f = fixture();
    platform::vdir::VdirEventStore store(f.privacy, f.root);
    for (auto _ : state) {
        store.reloadNow();
        benchmark::DoNotOptimize(store.events(f.windowStart, f.windowEnd, std::nullopt).size());
    }
}
BENCHMARK(BM_VdirRescanAndReloadUnchanged)->Unit(benchmark::kMillisecond);

void BM_VdirRescanOnly(benchmark::State& state) {
    Fixture& f = fixture();
    platform::vdir::VdirEventStore store(f.privacy, f.root);
    for (auto _ : state)
        store.reloadNow();
}
BENCHMARK(BM_VdirRescanOnly)->Unit(benchmark::kMillisecond);

// What opening the popover asks of the app's store over unchanged files: a reload of access, calendars, the window's
// events and the reminders.
void BM_StoreReloadUnchanged(benchmark::State& state) {
    Fixture& f = fixture();
    platform::vdir::VdirEventStore ek(f.privacy, f.root);
    store::CalendarStore store(ek);
    for (auto _ : state) {
        store.reload();
        benchmark::DoNotOptimize(store.events().size());
    }
    state.counters["events"] = static_cast<double>(store.events().size());
}
BENCHMARK(BM_StoreReloadUnchanged)->Unit(benchmark::kMillisecond);

// Moving to a month past the loaded window, as the popover's grid asks the store: the time the main thread is held
// by the ask, and (until_published_ms) the time until the month's events are published. Each round asks for the
// month after the last.
void BM_StoreMonthOutsideTheWindow(benchmark::State& state) {
    Fixture& f = fixture();
    platform::vdir::VdirEventStore ek(f.privacy, f.root);
    store::CalendarStore store(ek);
    core::Date next = store.loadedRange().end();
    double publishedMs = 0;
    for (auto _ : state) {
        const core::DateInterval month{next, 31 * 86400.0};
        next = month.end();
        QElapsedTimer clock;
        clock.start();
        store.ensureLoaded(month);
        state.PauseTiming();
        while (store.loadedRange().end() < month.end())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        publishedMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
        state.ResumeTiming();
    }
    state.counters["until_published_ms"] = publishedMs / static_cast<double>(state.iterations());
    state.counters["events"] = static_cast<double>(store.events().size());
}
BENCHMARK(BM_StoreMonthOutsideTheWindow)->Unit(benchmark::kMillisecond)->Iterations(12);

// The resident memory of a process that opened a folder of N one-event files and read its window (vdir_memory,
// run once per size): the whole process, and what each loaded event adds to a process that holds none, right after
// the open and after the folder watcher's rescans of the unchanged folder.
void BM_VdirResidentMemory(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/calendars");
    bench::generateVdir(root, core::Date::now(), {.files = files});
    std::map<QString, double> figures;
    for (auto _ : state) {
        QProcess tool;
        tool.start(QStringLiteral(ORBITDAY_VDIR_MEMORY), {root});
        if (!tool.waitForFinished(600000) || tool.exitCode() != 0) {
            state.SkipWithError("vdir_memory failed");
            return;
        }
        for (const QByteArray& pair : tool.readAllStandardOutput().trimmed().split(' '))
            figures[QString::fromUtf8(pair.split('=').value(0))] = pair.split('=').value(1).toDouble();
    }
    const double events = figures[QStringLiteral("items")];
    state.counters["events"] = events;
    state.counters["rss_MiB"] = figures[QStringLiteral("rss_kib")] / 1024.0;
    const auto perEvent = [&](const QString& figure) {
        return events > 0 ? (figures[figure] - figures[QStringLiteral("rss_before_kib")]) / events : 0;
    };
    state.counters["KiB_per_event"] = perEvent(QStringLiteral("rss_kib"));
    state.counters["KiB_per_event_rescanned"] = perEvent(QStringLiteral("rss_after_rescans_kib"));
}
BENCHMARK(BM_VdirResidentMemory)->Arg(5000)->Arg(20000)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Editing one event as the editor does (CalendarStore::update, the write and the reload that follows): the time
// the main thread is held, in a folder of 20,000 one-event files and in one calendar file of 5,000 events.

// The text of every `kind` component in `text`, from its BEGIN line to its END line.
QList<QByteArray> blocks(const QByteArray& text, const QByteArray& kind) {
    QList<QByteArray> found;
    const QByteArray begin = "BEGIN:" + kind + "\r\n";
    const QByteArray end = "END:" + kind + "\r\n";
    for (qsizetype at = text.indexOf(begin); at >= 0; at = text.indexOf(begin, at + 1)) {
        const qsizetype stop = text.indexOf(end, at);
        if (stop < 0)
            break;
        found << text.mid(at, stop + end.size() - at);
    }
    return found;
}

// The generated events of a folder, all in one calendar file of the collection `personal`.
void mergeIntoOneFile(const QString& root) {
    QByteArray events;
    QSet<QByteArray> zones;
    QByteArray zoneText;
    QDirIterator files(root, {QStringLiteral("*.ics")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = file.readAll();
        file.close();
        file.remove();
        for (const QByteArray& zone : blocks(text, "VTIMEZONE"))
            if (!zones.contains(zone)) {
                zones.insert(zone);
                zoneText += zone;
            }
        for (const QByteArray& event : blocks(text, "VEVENT"))
            events += event;
    }
    QFile merged(root + QStringLiteral("/personal/all.ics"));
    if (merged.open(QIODevice::WriteOnly))
        merged.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Orbitday//bench//EN\r\n" + zoneText + events +
                     "END:VCALENDAR\r\n");
}

struct Calendar {
    QTemporaryDir dir;
    platform::FakePrivacy privacy;
    std::unique_ptr<platform::vdir::VdirEventStore> ek;
    std::unique_ptr<store::CalendarStore> store;

    Calendar(int files, bool oneFile) {
        const QString root = dir.path() + QStringLiteral("/calendars");
        bench::generateVdir(root, core::Date::now(), {.files = files});
        if (oneFile)
            mergeIntoOneFile(root);
        ek = std::make_unique<platform::vdir::VdirEventStore>(privacy, root);
        store = std::make_unique<store::CalendarStore>(*ek);
    }
};

void editOneEvent(benchmark::State& state, Calendar& calendar) {
    int round = 0;
    for (auto _ : state) {
        // A single timed event of the window, as the agenda shows it.
        const model::ODEvent* target = nullptr;
        for (const model::ODEvent& e : calendar.store->events())
            if (!e.isAllDay && !e.isRecurring) {
                target = &e;
                break;
            }
        if (!target) {
            state.SkipWithError("no event to edit");
            return;
        }
        model::EventDraft draft = model::EventDraft::fromEvent(*target);
        draft.title = QStringLiteral("Edited %1").arg(++round);
        calendar.store->update(target->id, draft, model::EditSpan::thisEvent);
    }
}

void BM_EditOneEventInAFolderOf20000Files(benchmark::State& state) {
    static Calendar calendar(20000, false);
    editOneEvent(state, calendar);
}
BENCHMARK(BM_EditOneEventInAFolderOf20000Files)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_EditOneEventInAFileOf5000Events(benchmark::State& state) {
    static Calendar calendar(5000, true);
    editOneEvent(state, calendar);
}
BENCHMARK(BM_EditOneEventInAFileOf5000Events)->Unit(benchmark::kMillisecond)->Iterations(10);

// 10,000 one-event files arriving at once in the watched folders of 2,000 (a first sync): another thread moves them
// in, as a sync tool renames what it wrote, while the main thread runs its event loop until the store holds them
// all (and, with CalendarStore over it, until its events show them). longest_stall_ms is the longest the main
// thread went without running its loop (the gaps of a 2 ms timer); the time is that until they are shown.
struct Arrival {
    QTemporaryDir dir;
    QString root = dir.path() + QStringLiteral("/calendars");
    QString incoming = dir.path() + QStringLiteral("/incoming");
    QStringList names;  // below either folder
    platform::FakePrivacy privacy;
    std::unique_ptr<platform::vdir::VdirEventStore> ek;
    std::unique_ptr<store::CalendarStore> store;

    explicit Arrival(bool withCalendarStore) {
        bench::generateVdir(root, core::Date::now(), {.files = 2000});
        bench::generateVdir(incoming, core::Date::now(), {.files = 10000, .randomSeed = 7});
        QDirIterator files(incoming, {QStringLiteral("*.ics")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
            names << files.next().mid(incoming.size());
        ek = std::make_unique<platform::vdir::VdirEventStore>(privacy, root);
        if (withCalendarStore)
            store = std::make_unique<store::CalendarStore>(*ek);
    }

    // Moves every file from one folder to the other on another thread; the main thread runs its loop meanwhile
    // until `done` holds. Returns the longest gap between two turns of the loop, in milliseconds.
    double move(const QString& from, const QString& to, const std::function<bool()>& done) {
        std::atomic<bool> allMoved = false;
        std::thread mover([&] {
            for (const QString& name : names)
                std::rename(QFile::encodeName(from + name).constData(), QFile::encodeName(to + name).constData());
            allMoved = true;
        });
        QElapsedTimer sinceTick;
        sinceTick.start();
        qint64 longest = 0;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [&] { longest = std::max(longest, sinceTick.restart()); });
        tick.start(2);
        bool moved = false;
        while (!moved || !done()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
            if (!moved && allMoved) {
                mover.join();
                moved = true;
            }
        }
        // What held the loop last is over once `done` holds.
        return static_cast<double>(std::max(longest, sinceTick.elapsed()));
    }
};

void BM_VdirTenThousandFilesArrive(benchmark::State& state) {
    Arrival arrival(state.range(0) != 0);
    const size_t held = arrival.ek->catalog().items().size();
    const size_t shownBefore = arrival.store ? arrival.store->events().size() : 0;
    const auto shown = [&](bool arrived) {
        const size_t items = arrival.ek->catalog().items().size();
        if (items != (arrived ? held + static_cast<size_t>(arrival.names.size()) : held))
            return false;
        return !arrival.store || (arrival.store->events().size() > shownBefore) == arrived;
    };
    double longest = 0;
    for (auto _ : state) {
        longest = std::max(longest, arrival.move(arrival.incoming, arrival.root, [&] { return shown(true); }));
        state.PauseTiming();
        arrival.move(arrival.root, arrival.incoming, [&] { return shown(false); });
        state.ResumeTiming();
    }
    state.counters["longest_stall_ms"] = longest;
}
BENCHMARK(BM_VdirTenThousandFilesArrive)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// Processor time of the whole process (every thread), in seconds.
double processCpuSeconds() {
    timespec time{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

// The calling thread's processor time, in milliseconds: unlike the wall clock, a busy machine does not lengthen it.
double threadCpuMs() {
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) / 1e6;
}

// A folder of 50,000 files as a server syncs them (an invitation's text on every event, zone definitions on 30 %, a
// busy day of 300 today), read by the store, shared by every kind of save below.
struct SyncedStore {
    QTemporaryDir dir;
    platform::FakePrivacy privacy;
    std::unique_ptr<platform::vdir::VdirEventStore> ek;
    std::unique_ptr<store::CalendarStore> calendarStore;
    int round = 0;

    SyncedStore() {
        const QString root = dir.path() + QStringLiteral("/calendars");
        bench::generateVdir(root, core::Date::now(), bench::syncedShape(50000));
        // A list of reminders, as a server's task list syncs to, holding one: a reminder added and undone each round
        // neither fills an empty list nor empties it.
        QDir(root).mkpath(QStringLiteral("tasks"));
        QFile components(root + QStringLiteral("/tasks/components"));
        if (components.open(QIODevice::WriteOnly))
            components.write("VTODO\n");
        components.close();
        QFile task(root + QStringLiteral("/tasks/passport.ics"));
        if (task.open(QIODevice::WriteOnly))
            task.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\nBEGIN:VTODO\r\nUID:passport\r\n"
                       "DTSTAMP:20250101T000000Z\r\nSUMMARY:Renew passport\r\nEND:VTODO\r\nEND:VCALENDAR\r\n");
        task.close();
        ek = std::make_unique<platform::vdir::VdirEventStore>(privacy, root);
        calendarStore = std::make_unique<store::CalendarStore>(*ek);
    }
};

SyncedStore& syncedStore() {
    static SyncedStore synced;
    return synced;
}

// The kinds of change a user makes, each as the editor (or the reminder screen) makes it.
enum class SaveKind {
    timedTitle,
    allDayTitle,
    multiDayAllDayTitle,
    wholeSeries,
    oneOccurrence,
    thisAndFollowing,
    reminder,
    allDayCreate,
    allDayDelete
};

const char* nameOf(SaveKind kind) {
    switch (kind) {
        case SaveKind::timedTitle:
            return "timed title";
        case SaveKind::allDayTitle:
            return "all-day title";
        case SaveKind::multiDayAllDayTitle:
            return "multi-day all-day title";
        case SaveKind::wholeSeries:
            return "all-day series, whole";
        case SaveKind::oneOccurrence:
            return "all-day series, one occurrence";
        case SaveKind::thisAndFollowing:
            return "all-day series, this and following";
        case SaveKind::reminder:
            return "reminder added";
        case SaveKind::allDayCreate:
            return "all-day event added";
        case SaveKind::allDayDelete:
            return "all-day event deleted";
    }
    return "";
}

// The first event from today on that `wanted` picks, as the agenda shows it.
std::optional<model::ODEvent> firstFromToday(const store::CalendarStore& calendarStore,
                                             const std::function<bool(const model::ODEvent&)>& wanted) {
    const core::Date today = core::Calendar().startOfDay(core::Date::now());
    for (const model::ODEvent& e : calendarStore.events())
        if (e.start >= today && wanted(e))
            return e;
    return std::nullopt;
}

// The change of that kind, made ready outside the time: returns it, or nothing when there is nothing to change.
std::function<void()> prepareSave(SaveKind kind, store::CalendarStore& calendarStore, int round) {
    const QString title = QStringLiteral("Edited %1").arg(round);
    // Only the title differs from what the event holds, as the editor saves a new title.
    const auto retitled = [&](const model::ODEvent& e, model::EditSpan span) -> std::function<void()> {
        const model::EventDraft basis = model::EventDraft::fromEvent(e);
        model::EventDraft edited = basis;
        edited.title = title;
        return [&calendarStore, id = e.id, edited, basis, span] { calendarStore.update(id, edited, span, basis); };
    };
    const auto allDaySeries = [](const model::ODEvent& e) { return e.isAllDay && e.isRecurring; };
    const auto single = [](bool allDay) {
        return [allDay](const model::ODEvent& e) { return e.isAllDay == allDay && !e.isRecurring; };
    };
    std::optional<model::ODEvent> target;
    switch (kind) {
        case SaveKind::timedTitle:
            if ((target = firstFromToday(calendarStore, single(false))))
                return retitled(*target, model::EditSpan::thisEvent);
            break;
        case SaveKind::allDayTitle:
            if ((target = firstFromToday(calendarStore, single(true))))
                return retitled(*target, model::EditSpan::thisEvent);
            break;
        case SaveKind::multiDayAllDayTitle:
            target = firstFromToday(calendarStore, [](const model::ODEvent& e) {
                return e.isAllDay && !e.isRecurring && e.end - e.start > 86400 * 2;
            });
            if (!target) {
                // The folders hold none: one of four days is added, outside the time.
                const core::Date today = core::Calendar().startOfDay(core::Date::now());
                calendarStore.create(
                    model::EventDraft(QStringLiteral("Conference"), today + 86400 * 3, today + 86400 * 7, true));
                return prepareSave(kind, calendarStore, round);
            }
            return retitled(*target, model::EditSpan::thisEvent);
        case SaveKind::wholeSeries:
            // From its first occurrence, long before the window: every occurrence changes.
            if ((target = firstFromToday(calendarStore, allDaySeries)))
                if (std::optional<model::ODEvent> first = calendarStore.currentEvent(target->eventIdentifier))
                    return retitled(*first, model::EditSpan::futureEvents);
            break;
        case SaveKind::oneOccurrence:
            if ((target = firstFromToday(calendarStore, allDaySeries)))
                return retitled(*target, model::EditSpan::thisEvent);
            break;
        case SaveKind::thisAndFollowing:
            if ((target = firstFromToday(calendarStore, allDaySeries)))
                return retitled(*target, model::EditSpan::futureEvents);
            break;
        case SaveKind::reminder:
            return [&calendarStore, title] { calendarStore.createReminder(model::ReminderDraft{.title = title}); };
        case SaveKind::allDayCreate: {
            const core::Date today = core::Calendar().startOfDay(core::Date::now());
            return [&calendarStore, title, today] {
                calendarStore.create(model::EventDraft(title, today, today + 86400, true));
            };
        }
        case SaveKind::allDayDelete:
            if ((target = firstFromToday(calendarStore, single(true))))
                return [&calendarStore, id = target->id] { calendarStore.deleteEvent(id, model::EditSpan::thisEvent); };
            break;
    }
    return nullptr;
}

// One change of each kind through the store in a folder of 50,000 files as a server syncs them, as the editor makes
// it, and its undo: the main thread's own processor time in the change (`main_cpu_ms`, the time is the wall clock) and
// in its undo (`undo_main_cpu_ms`, and `undo_to_save`, the one over the other), and the processor time of every
// thread in the two seconds after each, while the folder watch reports the write (`after_cpu_ms`,
// `undo_after_cpu_ms`: a rescan of the folders, or a read of the whole window, would show there).
void BM_SaveAmong50000SyncedFiles(benchmark::State& state) {
    const auto kind = static_cast<SaveKind>(state.range(0));
    state.SetLabel(nameOf(kind));
    SyncedStore& synced = syncedStore();
    store::CalendarStore& calendarStore = *synced.calendarStore;
    std::vector<double> mainCpu;
    std::vector<double> afterCpu;
    std::vector<double> undoCpu;
    std::vector<double> undoAfterCpu;
    // The processor time of every thread while the watch reports what was just written.
    const auto settle = [] {
        const double processBefore = processCpuSeconds();
        QEventLoop after;
        QTimer::singleShot(2000, &after, &QEventLoop::quit);
        after.exec();
        return (processCpuSeconds() - processBefore) * 1e3;
    };
    for (auto _ : state) {
        state.PauseTiming();
        const std::function<void()> save = prepareSave(kind, calendarStore, ++synced.round);
        if (!save) {
            state.SkipWithError("nothing to change");
            return;
        }
        state.ResumeTiming();
        const double before = threadCpuMs();
        try {
            save();
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            return;
        }
        mainCpu.push_back(threadCpuMs() - before);
        state.PauseTiming();
        afterCpu.push_back(settle());
        const double beforeUndo = threadCpuMs();
        std::optional<QString> told;
        try {
            told = calendarStore.undo();
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            return;
        }
        undoCpu.push_back(threadCpuMs() - beforeUndo);
        if (told) {
            state.SkipWithError(told->toUtf8().constData());
            return;
        }
        undoAfterCpu.push_back(settle());
        state.ResumeTiming();
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0 : values[values.size() / 2];
    };
    state.counters["main_cpu_ms"] = median(mainCpu);
    state.counters["after_cpu_ms"] = median(afterCpu);
    state.counters["undo_main_cpu_ms"] = median(undoCpu);
    state.counters["undo_after_cpu_ms"] = median(undoAfterCpu);
    state.counters["undo_to_save"] = median(undoCpu) / std::max(median(mainCpu), 1e-3);
    state.counters["events"] = static_cast<double>(calendarStore.events().size());
}
BENCHMARK(BM_SaveAmong50000SyncedFiles)
    ->DenseRange(0, static_cast<int>(SaveKind::allDayDelete))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// What any reader of a calendar file does at least: open it, read it to its end and close it (five system calls),
// then have libical parse it into a tree, freed at once.
void readAndParseWithLibicalAlone(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        QByteArray text(static_cast<qsizetype>(st.st_size) + 1, Qt::Uninitialized);
        qsizetype total = 0;
        for (ssize_t n = 1; n > 0 && total < text.size(); total += n)
            n = std::max<ssize_t>(::read(fd, text.data() + total, static_cast<size_t>(text.size() - total)), 0);
        text.truncate(total);
        if (icalcomponent* root = icalparser_parse_string(text.constData()))
            icalcomponent_free(root);
    }
    ::close(fd);
}

// A folder of N one-event files read cold into a catalog, as the app's first read and a sync's arrivals are (the
// listing, each file read, parsed and mapped, the items indexed, on the pool's threads), against libical alone
// reading and parsing the same files: on the same pool of threads (`ratio`, processor time over processor time,
// every thread counted), and one after another on one thread (`ratio_to_one_thread`; reading on many threads costs
// libical alone a fifth to a third more processor time here). Medians of the rounds; each round times all three one right
// after the other, so that a busy machine weighs on them alike.
void BM_FolderReadAgainstLibical(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/calendars");
    bench::generateVdir(root, core::Date::now(), {.files = files});
    std::vector<QByteArray> paths;
    for (QDirIterator it(root, {QStringLiteral("*.ics")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        paths.push_back(QFile::encodeName(it.next()));
    const auto timed = [](const auto& work) {
        const double start = processCpuSeconds();
        work();
        return processCpuSeconds() - start;
    };
    std::vector<double> ours;
    std::vector<double> pooled;
    std::vector<double> oneThread;
    size_t items = 0;
    for (auto _ : state) {
        std::optional<platform::vdir::VdirCatalog> catalog;
        ours.push_back(timed([&] {
            catalog.emplace(root);
            catalog->reload();
        }));
        state.PauseTiming();
        items = catalog->items().size();
        // Freed outside the time: freeing is no part of reading.
        catalog.reset();
        pooled.push_back(timed([&] { QtConcurrent::blockingMap(paths, readAndParseWithLibicalAlone); }));
        oneThread.push_back(timed([&] { std::for_each(paths.begin(), paths.end(), readAndParseWithLibicalAlone); }));
        state.ResumeTiming();
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0 : values[values.size() / 2];
    };
    std::vector<double> ratios;
    std::vector<double> ratiosToOne;
    for (size_t i = 0; i < ours.size(); ++i) {
        ratios.push_back(ours[i] / pooled[i]);
        ratiosToOne.push_back(ours[i] / oneThread[i]);
    }
    state.counters["cpu_ms"] = median(ours) * 1e3;
    state.counters["libical_cpu_ms"] = median(pooled) * 1e3;
    state.counters["libical_one_thread_cpu_ms"] = median(oneThread) * 1e3;
    state.counters["ratio"] = median(ratios);
    state.counters["ratio_to_one_thread"] = median(ratiosToOne);
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_FolderReadAgainstLibical)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
