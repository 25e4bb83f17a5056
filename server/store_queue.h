// A few threads that make the calls of a database reached over the network, fed from a bounded
// queue: the io threads hand them a request and go on serving every other connection.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace server {

class StoreQueue {
  public:
    // `threads` workers, at least one; at most `capacity` jobs wait (at least one) beyond those
    // the idle workers are about to take.
    StoreQueue(int threads, std::size_t capacity);
    // Runs every job already queued, then joins the workers.
    ~StoreQueue();
    StoreQueue(const StoreQueue&) = delete;
    StoreQueue& operator=(const StoreQueue&) = delete;

    // Queues the job, run in the order given; false, with nothing queued, when the queue is full.
    bool try_post(std::function<void()> job);

  private:
    void work();

    const std::size_t capacity_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
    // Workers running no job, including those not yet woken for one.
    std::size_t idle_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace server
