// Every player's sessions as the SQLite store's sessions table holds them, kept by its writer:
// a login learns which of the player's sessions to end without an index by player on disk,
// whose random page every login would write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace server {

class LiveSessions {
  public:
    // Adds a player's newest session; gives back the player's sessions beyond the newest `kept`,
    // oldest first, which are forgotten here and which the caller ends.
    std::vector<int64_t> add(int64_t player_id, int64_t session_id, int kept);
    void remove(int64_t player_id, int64_t session_id);
    void clear();

  private:
    // Each player's session ids from the oldest, which is also the order they were made in.
    std::unordered_map<int64_t, std::vector<int64_t>> sessions_;
};

}  // namespace server
