#pragma once

#include "core/ThreadHandOff.h"

#include <QFuture>
#include <QPromise>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace store {

// Runs a job of the store's off the main thread: on Qt's thread pool in the app. A test may run it on a thread of
// its own, where ThreadSanitizer sees what the job shares with the main thread; it sees nothing of what Qt's pool
// and futures hand from one thread to another.
using JobRunner = std::function<void(std::function<void()> job)>;
JobRunner threadPoolRunner();

// Lets go of `value` in a job of `runner`'s: freeing the tens of thousands of events of a window holds the thread that
// does it for tens of milliseconds. Whatever else still shares the value keeps it; only its last holder frees it.
template <typename T>
void releaseThrough(const JobRunner& runner, T value) {
    runner([held = std::make_shared<T>(std::move(value))]() mutable { held.reset(); });
}

// What a job made, handed to the main thread under a lock the two share.
template <typename T>
class Handoff {
public:
    void put(T value) {
        const std::lock_guard lock(m_mutex);
        m_value = std::move(value);
    }
    std::optional<T> take() {
        const std::lock_guard lock(m_mutex);
        return std::exchange(m_value, std::nullopt);
    }

private:
    std::mutex m_mutex;
    std::optional<T> m_value;
};

// Once `input` has its result, runs `work` on it through `runner` and puts what it makes into `result`. The future
// returned finishes, on whichever thread, once the result may be taken, or once `input` is cancelled or ends without
// a result (nothing is put then). `work`, and whatever it holds, is let go of before.
template <typename In, typename Out>
QFuture<void> thenRun(QFuture<In> input, JobRunner runner, std::shared_ptr<Handoff<Out>> result,
                      std::function<Out(const In&)> work) {
    // Unfinished when the last of it goes, it finishes as cancelled.
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    QFuture<void> finished = done->future();
    core::handOff(done.get());
    input.then([runner = std::move(runner), result = std::move(result), work = std::move(work),
                done](QFuture<In> ready) mutable {
        core::takeOver(done.get());
        if (ready.resultCount() == 0)
            return;
        // The input's result is read where it lies: taking it would reset the input, whose continuation its promise
        // then runs once more as it goes.
        runner([result = std::move(result), work = std::move(work), done = std::move(done),
                ready = std::move(ready)]() mutable {
            result->put(work(*ready.constBegin()));
            work = nullptr;
            done->finish();
        });
    });
    return finished;
}

}  // namespace store
