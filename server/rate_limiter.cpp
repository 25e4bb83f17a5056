// Sliding-window rate limiting, sharded by key so that busy threads rarely share a lock.
#include "server/rate_limiter.h"

#include <functional>

namespace server {

namespace {

// Keys idle for a whole window are forgotten after this many acquisitions of their shard.
constexpr int kAcquisitionsPerSweep = 4096;

}  // namespace

RateLimiter::RateLimiter(int limit, std::chrono::seconds window) : limit_(limit), window_(window) {}

std::optional<int> RateLimiter::acquire(std::string_view key, TimePoint now) {
    if (limit_ <= 0) {
        return std::nullopt;
    }
    Shard& shard = shards_[std::hash<std::string_view>{}(key) % kShards];
    std::lock_guard lock(shard.mutex);
    if (++shard.acquisitions_since_sweep >= kAcquisitionsPerSweep) {
        shard.acquisitions_since_sweep = 0;
        sweep(shard, now);
    }
    auto& stamps = shard.attempts[std::string(key)];
    while (!stamps.empty() && stamps.front() + window_ <= now) {
        stamps.pop_front();
    }
    if (stamps.size() < static_cast<std::size_t>(limit_)) {
        stamps.push_back(now);
        return std::nullopt;
    }
    const auto wait = stamps.front() + window_ - now;
    const auto seconds = std::chrono::ceil<std::chrono::seconds>(wait).count();
    return static_cast<int>(seconds < 1 ? 1 : seconds);
}

void RateLimiter::sweep(Shard& shard, TimePoint now) {
    std::erase_if(shard.attempts, [&](const auto& entry) {
        return entry.second.empty() || entry.second.back() + window_ <= now;
    });
}

}  // namespace server
