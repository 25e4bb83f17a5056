// The database's workers: first come, first served, and a full queue refused at once.
#include "server/store_queue.h"

#include <algorithm>

namespace server {

StoreQueue::StoreQueue(int threads, std::size_t capacity)
    : capacity_(std::max<std::size_t>(capacity, 1)),
      idle_(static_cast<std::size_t>(std::max(threads, 1))) {
    for (int i = 0; i < std::max(threads, 1); ++i) {
        workers_.emplace_back([this] { work(); });
    }
}

StoreQueue::~StoreQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    ready_.notify_all();
    for (std::thread& worker : workers_) {
        worker.join();
    }
}

bool StoreQueue::try_post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        // A job an idle worker is about to take does not wait, however slowly that worker
        // wakes: only the jobs beyond the idle workers count against the queue.
        if (jobs_.size() >= capacity_ + idle_) {
            return false;
        }
        jobs_.push_back(std::move(job));
    }
    ready_.notify_one();
    return true;
}

void StoreQueue::work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) {
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
            --idle_;
        }
        job();
        std::lock_guard lock(mutex_);
        ++idle_;
    }
}

}  // namespace server
