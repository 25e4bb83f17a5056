// Counts attempts per key over a sliding window and refuses those beyond the limit.
#pragma once

#include <array>
#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace server {

class RateLimiter {
  public:
    using TimePoint = std::chrono::system_clock::time_point;

    // At most `limit` attempts per key in any `window`; a limit of 0 or less lets everything by.
    RateLimiter(int limit, std::chrono::seconds window);

    // Counts one attempt of `key` at `now`. When the key has used up its window nothing is
    // counted and the result is the whole seconds to wait before the next attempt can pass.
    std::optional<int> acquire(std::string_view key, TimePoint now);

  private:
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, std::deque<TimePoint>> attempts;
        int acquisitions_since_sweep = 0;
    };
    static constexpr std::size_t kShards = 32;

    void sweep(Shard& shard, TimePoint now);

    int limit_;
    std::chrono::seconds window_;
    std::array<Shard, kShards> shards_;
};

}  // namespace server
