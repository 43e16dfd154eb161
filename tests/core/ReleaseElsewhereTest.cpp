#include "core/ReleaseElsewhere.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

// Notes the thread its last holder let it go on.
struct Freed {
    std::atomic<QThread*>& on;
    ~Freed() { on = QThread::currentThread(); }
};

TEST(ReleaseElsewhereThreads, TheLastHolderLetGoFreesTheValueOnAWorkerNotHere) {
    std::atomic<QThread*> on{nullptr};
    core::releaseElsewhere(std::unique_ptr<Freed>(new Freed{on}));
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(5000));
    ASSERT_NE(on.load(), nullptr);
    EXPECT_NE(on.load(), QThread::currentThread());

    // Still shared here: handed over, it stays until this holder lets go too, which then frees it here.
    std::atomic<QThread*> sharedOn{nullptr};
    auto shared = std::shared_ptr<Freed>(new Freed{sharedOn});
    core::releaseElsewhere(shared);
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(sharedOn.load(), nullptr);
    shared.reset();
    EXPECT_EQ(sharedOn.load(), QThread::currentThread());
}

}  // namespace
