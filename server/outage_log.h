// Two log lines per database outage, however many requests it refuses: one as it starts, one
// as it ends with how long it lasted and the count of requests refused.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string_view>

namespace server {

class OutageLog {
  public:
    // `log` receives the lines; null for none. Safe from many threads at once.
    explicit OutageLog(std::function<void(std::string_view)> log);

    // A request could not reach the database; the first of an outage logs its start.
    void refused(std::string_view reason);
    // The database answered; the first answer after an outage logs its end.
    void answered();

  private:
    std::function<void(std::string_view)> log_;
    std::atomic<bool> down_{false};
    std::mutex mutex_;
    int64_t refused_ = 0;
    std::chrono::steady_clock::time_point since_{};
};

}  // namespace server
