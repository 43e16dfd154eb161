#pragma once

#include "store/OffThread.h"

#include <mutex>
#include <thread>
#include <vector>

namespace testsupport {

// Runs each job on a thread of its own, all joined when this goes (make it before what runs jobs on it, so that it
// goes after). ThreadSanitizer sees what such a job shares with the main thread, which it does not in Qt's pool.
class OwnThreads {
public:
    OwnThreads() = default;
    OwnThreads(const OwnThreads&) = delete;
    OwnThreads& operator=(const OwnThreads&) = delete;
    ~OwnThreads() {
        const std::lock_guard lock(m_mutex);
        for (std::thread& thread : m_threads)
            thread.join();
    }

    store::JobRunner runner() {
        return [this](std::function<void()> job) {
            const std::lock_guard lock(m_mutex);
            m_threads.emplace_back(std::move(job));
        };
    }

private:
    std::mutex m_mutex;
    std::vector<std::thread> m_threads;
};

}  // namespace testsupport
