#include "store/OffThread.h"

#include <QThreadPool>

namespace store {

JobRunner threadPoolRunner() {
    return [](std::function<void()> job) { QThreadPool::globalInstance()->start(std::move(job)); };
}

}  // namespace store
