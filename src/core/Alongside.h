#pragma once

#include <future>
#include <system_error>
#include <type_traits>

namespace core {

// Starts `work` on a thread of its own beside the caller's, which takes its result through the future. Where the
// system has no thread to give, the work waits and runs on the thread that asks for the result: slower, never lost.
template <typename Work>
std::future<std::invoke_result_t<Work>> alongside(const Work& work) {
    try {
        return std::async(std::launch::async, work);
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, work);
    }
}

}  // namespace core
