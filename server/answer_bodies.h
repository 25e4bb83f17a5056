// The server's answers whose JSON is written by hand, for speed, and the player ids they show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "server/server_store.h"

namespace server {

// A JSON value as an answer's body, on one line; bytes that are not UTF-8 are replaced.
std::string json_body(const nlohmann::json& value);

// A time as the answers write it: "2024-05-02T14:03:27Z".
std::string utc_timestamp(int64_t seconds);

// A player id as clients see it: 16 uppercase hex digits.
std::string format_player_id(int64_t player_id);

// The page of a leaderboard, its first row at position `start`.
std::string leaderboard_body(int64_t start, const std::vector<LeaderboardRow>& rows);

// The answer to a login with its new session's ticket.
std::string login_body(const std::string& ticket, int64_t player_id, bool newly_created,
                       int64_t expires_at);

}  // namespace server
