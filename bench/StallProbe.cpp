// Preloaded into the application by bench_shell (LD_PRELOAD): a 10 ms timer on the
// main thread, whose longest gap between two ticks is how long the main thread was
// kept from its event loop. Written, in milliseconds, to the file named by
// ORBITDAY_STALL_PROBE each time it grows; the gaps before the event loop first
// runs (the launch's own set-up) are not counted. With ORBITDAY_STALL_LOG naming a file, every gap over 10 ms is
// added to it as "<ms since 1970> gap <ms> cpu <ms>", beside the benchmark's own marks of what it was doing: the
// main thread's own processor time in the gap tells work from waiting for a processor on a busy machine.

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <ctime>
#include <memory>

namespace {

constexpr int kTickMs = 10;
constexpr qint64 kLoggedGapMs = 10;

// The calling thread's processor time, in milliseconds.
double threadCpuMs() {
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) / 1e6;
}

void logGap(qint64 gap, double cpu) {
    static const QString log = qEnvironmentVariable("ORBITDAY_STALL_LOG");
    if (log.isEmpty() || gap <= kLoggedGapMs)
        return;
    QFile file(log);
    if (file.open(QIODevice::Append))
        file.write(QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + " gap " + QByteArray::number(gap) +
                   " cpu " + QByteArray::number(cpu, 'f', 0) + '\n');
}

void startStallProbe() {
    const QString path = qEnvironmentVariable("ORBITDAY_STALL_PROBE");
    if (path.isEmpty())
        return;
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setTimerType(Qt::PreciseTimer);
    auto clock = std::make_shared<QElapsedTimer>();
    auto longest = std::make_shared<qint64>(0);
    auto cpu = std::make_shared<double>(0);
    QObject::connect(timer, &QTimer::timeout, [path, clock, longest, cpu] {
        const double cpuNow = threadCpuMs();
        if (clock->isValid()) {
            const qint64 gap = clock->elapsed() - kTickMs;
            logGap(gap, cpuNow - *cpu);
            if (gap > *longest) {
                *longest = gap;
                QFile file(path);
                if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    file.write(QByteArray::number(gap));
            }
        }
        clock->start();
        *cpu = cpuNow;
    });
    timer->start(kTickMs);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(startStallProbe)
