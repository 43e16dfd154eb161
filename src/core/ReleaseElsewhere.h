#pragma once

#include "core/ThreadHandOff.h"

#include <QRunnable>
#include <QThreadPool>

#include <utility>

namespace core {

// Lets go of `value` on a worker thread: freeing tens of thousands of events or parsed files holds the thread that
// does it for tens of milliseconds, which on the main thread is a stall the user sees. Whatever else still shares the
// value keeps it; only the last holder frees it. The value must be safe to destroy on another thread (plain data,
// implicitly shared Qt values, no QObject).
template <class T>
void releaseElsewhere(T value) {
    class Release final : public QRunnable {
    public:
        explicit Release(T held) : m_held(std::move(held)) {}
        void run() override {
            takeOver(this);
            [[maybe_unused]] const T gone = std::move(m_held);
        }

    private:
        T m_held;
    };
    auto* release = new Release(std::move(value));
    handOff(release);
    QThreadPool::globalInstance()->start(release);
}

}  // namespace core
