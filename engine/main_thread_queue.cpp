// Completions posted by worker threads, run on the frame loop at the start of a frame.
#include <iterator>

#include "platform/engine.h"

namespace engine {

void MainThreadQueue::post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    work_.push_back(std::move(work));
}

void MainThreadQueue::drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(work_);
    }
    for (std::size_t i = 0; i < batch.size(); ++i) {
        try {
            batch[i]();
        } catch (...) {
            // The completions after the failing one run next frame, ahead of newer work.
            std::lock_guard lock(mutex_);
            work_.insert(work_.begin(), std::make_move_iterator(batch.begin() + i + 1),
                         std::make_move_iterator(batch.end()));
            throw;
        }
    }
}

bool MainThreadQueue::has_work() const {
    std::lock_guard lock(mutex_);
    return !work_.empty();
}

}  // namespace engine
