#include "platform/memory/FreeMemory.h"

#include <gtest/gtest.h>

#include <barrier>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORBITDAY_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ORBITDAY_OWN_ALLOCATOR 1
#endif
#endif

namespace {

// The sanitizers bring an allocator of their own, which the C library's settings do not reach.
bool cLibraryHeap() {
#ifdef ORBITDAY_OWN_ALLOCATOR
    return false;
#else
    return true;
#endif
}

// The C library marks each block that is not the main thread's heap's in the size word before it.
bool fromTheMainThreadsHeap(const void* block) {
    constexpr std::uintptr_t kNotMainHeap = 0x4;
    std::uintptr_t size = 0;
    const std::uintptr_t word = reinterpret_cast<std::uintptr_t>(block) - sizeof size;
    std::memcpy(&size, reinterpret_cast<const void*>(word), sizeof size);
    return (size & kNotMainHeap) == 0;
}

std::size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    std::size_t resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Made and written through, as a window's events are: only written pages are resident.
void* filled(std::size_t bytes) {
    void* block = std::malloc(bytes);
    if (block != nullptr)
        std::memset(block, 1, bytes);
    return block;
}

TEST(Heap, ReadersRunningTogetherNeverAllocateFromTheMainThreadsHeap) {
    if (!cLibraryHeap())
        GTEST_SKIP() << "the sanitizer's allocator";
    platform::setUpHeap();
    // Fewer than the C library lets have a heap each on a machine with one processor (eight).
    constexpr int kReaders = 6;
    std::vector<char> sharedMain(static_cast<std::size_t>(kReaders), 0);
    // All hold their first block at once: a thread that gets a heap of its own only when another's is free would
    // pass one at a time.
    std::barrier together(kReaders);
    std::vector<std::thread> readers;
    for (int i = 0; i < kReaders; ++i)
        readers.emplace_back([&, i] {
            void* block = filled(200);
            sharedMain[static_cast<std::size_t>(i)] = fromTheMainThreadsHeap(block) ? 1 : 0;
            together.arrive_and_wait();
            std::free(block);
        });
    for (std::thread& reader : readers)
        reader.join();
    for (int i = 0; i < kReaders; ++i)
        EXPECT_EQ(sharedMain[static_cast<std::size_t>(i)], 0) << "reader " << i;
}

TEST(Heap, AWindowSizedArrayFreedGoesBackToTheSystemAtOnceAlsoAfterALargerOne) {
    if (!cLibraryHeap())
        GTEST_SKIP() << "the sanitizer's allocator";
    platform::setUpHeap();
    constexpr std::size_t kMiB = 1024 * 1024;
    // On a reader's thread, where windows are made, and on the main thread, where they are also copied.
    const auto check = [&](const char* where) {
        std::free(filled(16 * kMiB));
        const std::size_t before = residentBytes();
        void* window = filled(12 * kMiB);
        ASSERT_NE(window, nullptr);
        ASSERT_GE(residentBytes(), before + 10 * kMiB) << where;
        std::free(window);
        EXPECT_LT(residentBytes(), before + 2 * kMiB) << where;
    };
    std::thread reader([&] { check("a reader's thread"); });
    reader.join();
    check("the main thread");
}

}  // namespace
