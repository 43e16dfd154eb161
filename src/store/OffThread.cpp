/*
 * Supplies the app's JobRunner, which hands each job to Qt's global thread pool through
 * core::startOn.
 */
#include "store/OffThread.h"

#include "core/ThreadHandOff.h"

#include <QThreadPool>

namespace store {

JobRunner threadPoolRunner() {
    return [](std::function<void()> job) { core::startOn(*QThreadPool::globalInstance(), std::move(job)); };
}

}  // namespace store
