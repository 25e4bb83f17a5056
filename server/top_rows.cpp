// The kept first rows of the leaderboards.
#include "server/top_rows.h"

#include <algorithm>
#include <cstddef>

namespace server {

// Serves leaderboard pages from a kept copy of each statistic's first kRows rows. A page reaching
// past them (start 90, max 20) goes straight to `read`; otherwise missing or aged rows are read in
// full, kept, and the page cut from them. The read runs without the mutex, so `writes_` is
// compared before and after it, and rows that a forget overtook are returned but not kept. Writers
// must therefore call forget once their change can be read.
std::vector<LeaderboardRow> TopRows::page(std::string_view statistic, int64_t start, int max,
                                          const Read& read) {
    if (start < 0 || max <= 0 || start + max > kRows) {
        return read(statistic, start, max);
    }
    const auto now = std::chrono::steady_clock::now();
    std::shared_ptr<const std::vector<LeaderboardRow>> top;
    uint64_t writes = 0;
    {
        std::lock_guard lock(mutex_);
        if (const auto it = kept_.find(std::string(statistic));
            it != kept_.end() && (!max_age_ || now - it->second.read_at < *max_age_)) {
            top = it->second.rows;
        }
        writes = writes_;
    }
    if (!top) {
        top = std::make_shared<const std::vector<LeaderboardRow>>(read(statistic, 0, kRows));
        std::lock_guard lock(mutex_);
        if (writes == writes_) {
            kept_[std::string(statistic)] = {top, now};
        }
    }
    // Both ends are clamped, so a start past the last row gives an empty page.
    const auto first = std::min(static_cast<std::size_t>(start), top->size());
    const auto last = std::min(first + static_cast<std::size_t>(max), top->size());
    return {top->begin() + static_cast<std::ptrdiff_t>(first),
            top->begin() + static_cast<std::ptrdiff_t>(last)};
}

void TopRows::forget(const Touches& touches) {
    std::lock_guard lock(mutex_);
    ++writes_;
    // A page being cut from erased rows holds its own shared_ptr to them.
    std::erase_if(kept_,
                  [&](const auto& entry) { return touches(entry.first, *entry.second.rows); });
}

bool TopRows::holds(const std::vector<LeaderboardRow>& rows, int64_t player_id) {
    return std::any_of(rows.begin(), rows.end(),
                       [&](const LeaderboardRow& row) { return row.player_id == player_id; });
}

bool TopRows::reached_by(const std::vector<LeaderboardRow>& top, int64_t player_id, int64_t value) {
    // The size test also keeps back() off an empty list. A tie with the last row counts as
    // reaching it.
    return top.size() < static_cast<std::size_t>(kRows) || value >= top.back().value ||
           holds(top, player_id);
}

}  // namespace server
