// Every player's sessions, oldest first, for the SQLite store's writer.
#include "server/live_sessions.h"

#include <algorithm>

namespace server {

// Keeps each player's session ids in ascending order, so the ones to end form a prefix that add()
// cuts off and hands back. With ids 4 and 7 held, adding 9 with `kept` 2 gives back 4 and leaves 7
// and 9.
std::vector<int64_t> LiveSessions::add(int64_t player_id, int64_t session_id, int kept) {
    std::vector<int64_t>& sessions = sessions_[player_id];
    const auto at = std::upper_bound(sessions.begin(), sessions.end(), session_id);
    sessions.insert(at, session_id);
    const std::size_t keep = static_cast<std::size_t>(std::max(kept, 1));
    if (sessions.size() <= keep) {
        return {};
    }
    const auto first_kept = sessions.end() - static_cast<std::ptrdiff_t>(keep);
    std::vector<int64_t> ended(sessions.begin(), first_kept);
    sessions.erase(sessions.begin(), first_kept);
    return ended;
}

void LiveSessions::remove(int64_t player_id, int64_t session_id) {
    const auto found = sessions_.find(player_id);
    if (found == sessions_.end()) {
        return;
    }
    std::vector<int64_t>& sessions = found->second;
    sessions.erase(std::remove(sessions.begin(), sessions.end(), session_id), sessions.end());
    // A player without sessions has no entry, so the map holds only those with a session left.
    if (sessions.empty()) {
        sessions_.erase(found);
    }
}

void LiveSessions::clear() {
    sessions_.clear();
}

}  // namespace server
