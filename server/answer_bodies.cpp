// The server's answers whose JSON is written by hand, for speed, and the player ids they show.
#include "server/answer_bodies.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <ctime>

namespace server {

namespace {

using nlohmann::json;

// A string as JSON; names of plain ASCII, nearly all of them, are copied as they are.
void append_json_string(std::string& out, const std::string& text) {
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        return c >= 0x20 && c < 0x7f && c != '"' && c != '\\';
    });
    if (plain) {
        out += '"';
        out += text;
        out += '"';
    } else {
        out += json_body(json(text));
    }
}

}  // namespace

std::string utc_timestamp(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string json_body(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string format_player_id(int64_t player_id) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text(16, '0');
    auto id = static_cast<uint64_t>(player_id);
    for (std::size_t i = text.size(); i-- > 0; id >>= 4) {
        text[i] = kDigits[id & 0x0f];
    }
    return text;
}

// The page of a leaderboard, written straight out: it is the reply sent most often.
std::string leaderboard_body(int64_t start, const std::vector<LeaderboardRow>& rows) {
    std::string out;
    out.reserve(32 + rows.size() * 96);
    out += "{\"entries\":[";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        out += i == 0 ? "{\"display_name\":" : ",{\"display_name\":";
        if (rows[i].display_name) {
            append_json_string(out, *rows[i].display_name);
        } else {
            out += "null";
        }
        out += ",\"player_id\":\"";
        out += format_player_id(rows[i].player_id);
        out += "\",\"position\":";
        out += std::to_string(start + static_cast<int64_t>(i));
        out += ",\"value\":";
        out += std::to_string(rows[i].value);
        out += '}';
    }
    out += "]}";
    return out;
}

// The answer to a login, written straight out: every login waits for it on one thread, and its
// fields are hex digits, a boolean and a timestamp, none of which needs escaping.
std::string login_body(const std::string& ticket, int64_t player_id, bool newly_created,
                       int64_t expires_at) {
    std::string out;
    out.reserve(160);
    out += "{\"expires_at\":\"";
    out += utc_timestamp(expires_at);
    out += "\",\"newly_created\":";
    out += newly_created ? "true" : "false";
    out += ",\"player_id\":\"";
    out += format_player_id(player_id);
    out += "\",\"session_ticket\":\"";
    out += ticket;
    out += "\"}";
    return out;
}

}  // namespace server
