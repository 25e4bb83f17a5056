// A reply of the game's protocol as the HTTP layer sends it, and the JSON form of every refusal.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

struct ApiReply {
    int status = 200;
    std::string content_type = "application/json";
    std::string body;
    // Seconds, sent as Retry-After when above 0.
    int retry_after = 0;
    // Further header fields, such as Allow or WWW-Authenticate.
    std::vector<std::pair<std::string, std::string>> headers = {};
};

// Hands a reply back to the request it answers, from any thread.
using Respond = std::function<void(ApiReply)>;

// The body {"error": CODE, "message": TEXT} with the given status.
ApiReply error_reply(int status, std::string_view code, std::string_view message);

}  // namespace server
