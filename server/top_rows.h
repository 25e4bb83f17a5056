// The first rows of each statistic's leaderboard, kept between reads because nearly every read
// asks for them, and forgotten when a write changes them.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "server/server_store.h"

namespace server {

class TopRows {
  public:
    // How many rows of each statistic are kept.
    static constexpr int64_t kRows = 100;

    using Read = std::function<std::vector<LeaderboardRow>(std::string_view statistic,
                                                           int64_t start, int64_t max)>;
    using Touches =
        std::function<bool(const std::string& statistic, const std::vector<LeaderboardRow>& top)>;

    // Kept rows are read again once older than `max_age`, or only when a write forgets them.
    explicit TopRows(std::optional<std::chrono::milliseconds> max_age = std::nullopt)
        : max_age_(max_age) {}

    // The page from `start`, up to `max` rows: from the kept rows when it lies inside them,
    // otherwise by `read`, which also fills the kept rows when they are missing.
    std::vector<LeaderboardRow> page(std::string_view statistic, int64_t start, int max,
                                     const Read& read);

    // Forgets the kept rows a write may have changed: `touches` says whether it changes them.
    void forget(const Touches& touches);

    // Whether `player_id` has one of `rows`.
    static bool holds(const std::vector<LeaderboardRow>& rows, int64_t player_id);
    // Whether the player's new `value` changes the kept `top`: the player is in it, or the
    // value reaches into it.
    static bool reached_by(const std::vector<LeaderboardRow>& top, int64_t player_id,
                           int64_t value);

  private:
    struct Kept {
        std::shared_ptr<const std::vector<LeaderboardRow>> rows;
        std::chrono::steady_clock::time_point read_at;
    };

    const std::optional<std::chrono::milliseconds> max_age_;
    std::mutex mutex_;
    std::unordered_map<std::string, Kept> kept_;
    // A read that began before a write (`writes_` moved on) keeps its rows to itself: they may
    // be from before that write.
    uint64_t writes_ = 0;
};

}  // namespace server
