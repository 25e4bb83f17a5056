// Counts of the server's answers by route and status, and their latency, in Prometheus text.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "server/server_store.h"

namespace server {

class RequestMetrics {
  public:
    // One set of counters per route; a route outside `routes` counts as "other".
    explicit RequestMetrics(std::vector<std::string> routes);

    // Safe from any number of threads at once; takes no lock.
    void record(std::string_view route, int status, std::chrono::nanoseconds elapsed);

    // The Prometheus text exposition of every counter, with the pool's gauges.
    std::string exposition(const PoolUse& pool) const;

    // Upper bounds of the latency buckets, in seconds; the last bucket is +Inf.
    static constexpr std::array<double, 12> kBuckets = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                        0.05,   0.1,   0.25,   0.5,   1,    2.5};

  private:
    static constexpr int kFirstStatus = 100;
    static constexpr int kStatuses = 500;
    struct Route {
        std::string name;
        std::array<std::atomic<uint64_t>, kStatuses> statuses{};
        std::array<std::atomic<uint64_t>, kBuckets.size() + 1> buckets{};
        std::atomic<uint64_t> nanoseconds{0};
        std::atomic<uint64_t> count{0};
    };
    Route& find(std::string_view route);

    std::vector<std::unique_ptr<Route>> routes_;
};

}  // namespace server
