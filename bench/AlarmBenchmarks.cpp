// What looking for the next alarm costs when the store publishes its events, and each time an alarm falls due:
// 50,000 loaded events, of which 10,000 carry alarms (two each), and 300 reminders with one, some of them shown
// before. It runs on the main thread, so it must stay far below a frame.

#include "alerts/AlarmLedger.h"
#include "alerts/AlarmPlan.h"
#include "model/ODEvent.h"
#include "model/ODReminder.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr double kDay = 86400;
const core::Date kNow(1773129600);  // 10 March 2026

std::vector<model::ODEvent> events(int count, int withAlarms) {
    std::vector<model::ODEvent> result;
    result.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        model::ODEvent event;
        event.eventIdentifier = QStringLiteral("event-%1@example.com").arg(i);
        // Spread over the six weeks the store loads, around now.
        event.start = kNow + (i % 1000 - 300) * (42 * kDay / 1000);
        event.end = event.start + 3600;
        event.id = model::ODEvent::makeID(event.eventIdentifier, event.start);
        event.title = QStringLiteral("Event %1").arg(i);
        if (i % (count / withAlarms) == 0) {
            event.alarmOffsets = {-900, -86400};
            const quint64 item = model::alarmItemKey(event.eventIdentifier.toUtf8(), std::nullopt);
            event.alarmMoments = {{event.start - 900, item}, {event.start - 86400, item}};
        }
        result.push_back(std::move(event));
    }
    return result;
}

std::vector<model::ODReminder> reminders(int count) {
    std::vector<model::ODReminder> result;
    for (int i = 0; i < count; ++i) {
        model::ODReminder reminder;
        reminder.id = QStringLiteral("reminder-%1").arg(i);
        reminder.title = QStringLiteral("Reminder %1").arg(i);
        reminder.due = kNow + (i - count / 2) * 3600;
        reminder.hasDueTime = true;
        reminder.alarmMoments = {{*reminder.due, model::alarmItemKey(reminder.id.toUtf8(), std::nullopt)}};
        result.push_back(std::move(reminder));
    }
    return result;
}

void BM_NextAlarm(benchmark::State& state) {
    const std::vector<model::ODEvent> loaded =
        events(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const std::vector<model::ODReminder> open = reminders(300);
    alerts::AlarmLedger ledger{QString()};
    for (const model::ODEvent& event : loaded)
        if (!event.alarmMoments.empty() && event.alarmMoments.front().at <= kNow)
            ledger.markShown(event.alarmMoments.front().item, event.alarmMoments.front().at);
    size_t due = 0;
    for (auto _ : state) {
        const alerts::AlarmPlan plan = alerts::AlarmPlan::make(loaded, open, ledger, kNow);
        due = plan.due.size();
        benchmark::DoNotOptimize(plan.next);
    }
    state.counters["due"] = static_cast<double>(due);
}
BENCHMARK(BM_NextAlarm)->Args({50'000, 10'000})->Args({5'000, 1'000})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
