// Reading shopstreet-server's answers: each body is checked for size, depth and shape before the
// game trusts any of it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"

namespace net {

// Deeper than any answer of the protocol (three levels), shallow enough that a hostile body of
// brackets is refused by a scan instead of being built.
constexpr int kMostAnswerDepth = 16;

// Whether the body is JSON within the HTTP client's size cap and kMostAnswerDepth levels.
bool answer_is_json(std::string_view body);

// Each reader takes an answer's whole body and gives nothing when any field is missing, of the
// wrong type or out of range, or the body is not JSON within the caps above.
std::optional<BackendLogin> read_login_answer(std::string_view body, std::string& ticket);
std::optional<BackendAccount> read_account_answer(std::string_view body);
std::optional<std::string> read_display_name_answer(std::string_view body);
std::optional<std::vector<LeaderboardEntry>> read_leaderboard_answer(std::string_view body);
std::optional<TransferCode> read_transfer_code_answer(std::string_view body);
// The error code and message of a refusal, both empty when the body holds none.
struct AnswerRefusal {
    std::string code;
    std::string message;
};
AnswerRefusal read_refusal_answer(std::string_view body);

}  // namespace net
