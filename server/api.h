// The game's protocol apart from HTTP itself: each call takes a request's parts, gives a reply.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "server/rate_limiter.h"
#include "server/server_options.h"
#include "server/server_store.h"

namespace server {

struct ApiReply {
    int status = 200;
    std::string content_type = "application/json";
    std::string body;
    // Seconds, sent as Retry-After when above 0.
    int retry_after = 0;
};

using QueryParams = std::multimap<std::string, std::string>;

// Every call is safe from many threads at once. Replies to refused calls carry the JSON body
// {"error": CODE, "message": TEXT}; a message never holds a custom id or a ticket.
class Api {
  public:
    // `options` must have its clock and log set.
    Api(ServerStore& store, const ServerOptions& options);

    ApiReply time_of_day() const;
    ApiReply login(std::string_view address, std::string_view body);
    ApiReply account(std::string_view authorization);
    ApiReply display_name(std::string_view authorization, std::string_view body);
    ApiReply statistics(std::string_view authorization, std::string_view body);
    ApiReply leaderboard(std::string_view authorization, const QueryParams& query);

    static ApiReply error(int status, std::string_view code, std::string_view message);

  private:
    template <class F>
    ApiReply guarded(std::string_view call, F&& work);
    int64_t authenticate(std::string_view authorization);
    void count_write(int64_t player_id);

    ServerStore& store_;
    const ServerOptions& options_;
    int64_t session_seconds_;
    RateLimiter logins_;
    RateLimiter writes_;
};

// A player id as clients see it: 16 uppercase hex digits.
std::string format_player_id(int64_t player_id);

}  // namespace server
