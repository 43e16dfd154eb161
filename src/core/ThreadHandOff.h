#pragma once

#include <QRunnable>
#include <QThreadPool>

#include <functional>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#define ORBITDAY_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ORBITDAY_THREAD_SANITIZER 1
#endif
#endif

#ifdef ORBITDAY_THREAD_SANITIZER
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

namespace core {

// Qt hands a task to a pool's thread under a lock of its own, which ThreadSanitizer does not see
// (Qt is not built with it): everything the task was given would look raced between the thread
// that made it and the one that runs it. A task says the hand-off itself: `handOff` as the last
// step of the thread that made it, `takeOver` as the first of the thread that runs it. Elsewhere
// both cost nothing.
inline void handOff([[maybe_unused]] void* task) {
#ifdef ORBITDAY_THREAD_SANITIZER
    __tsan_release(task);
#endif
}

inline void takeOver([[maybe_unused]] void* task) {
#ifdef ORBITDAY_THREAD_SANITIZER
    __tsan_acquire(task);
#endif
}

// Runs `job` on one of `pool`'s threads.
inline void startOn(QThreadPool& pool, std::function<void()> job) {
    class Task final : public QRunnable {
    public:
        explicit Task(std::function<void()> job) : m_job(std::move(job)) {}
        void run() override {
            takeOver(this);
            m_job();
        }

    private:
        std::function<void()> m_job;
    };
    auto* task = new Task(std::move(job));
    handOff(task);
    pool.start(task);
}

}  // namespace core
