// The game's protocol apart from HTTP itself: each call takes a request's parts, gives a reply.
#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/answer_bodies.h"
#include "server/cloud_saves.h"
#include "server/rate_limiter.h"
#include "server/reply.h"
#include "server/server_options.h"
#include "server/server_store.h"
#include "server/validation.h"

namespace server {

using QueryParams = std::multimap<std::string, std::string>;

// Every call is safe from many threads at once. Replies to refused calls carry the JSON body
// {"error": CODE, "message": TEXT}; a message never holds a custom id or a ticket. A 401 carries
// WWW-Authenticate: Bearer.
class Api {
  public:
    // `options` must have its clock and log set.
    Api(ServerStore& store, const ServerOptions& options);

    ApiReply time_of_day() const;
    // Answers through `respond` once the session is stored, which may be on a thread of the
    // store's own.
    void login(std::string_view address, std::string_view body, Respond respond);
    // Ends the session of the ticket.
    ApiReply logout(std::string_view authorization);
    ApiReply account(std::string_view authorization);
    ApiReply display_name(std::string_view authorization, std::string_view body);
    ApiReply statistics(std::string_view authorization, std::string_view body);
    ApiReply leaderboard(std::string_view authorization, const QueryParams& query);
    // The caller's own position and value, wherever the player stands.
    ApiReply leaderboard_place(std::string_view authorization, const QueryParams& query);
    // The public page of the first declared statistic's leaderboard, `page` (from 1) of the
    // query, for anyone with a browser; its reads count against the asking address.
    ApiReply public_leaderboard(std::string_view address, const QueryParams& query);

    // The town kept for each player and the codes that move it, on the same store and options.
    CloudSaves& cloud_saves() { return cloud_saves_; }

    static ApiReply error(int status, std::string_view code, std::string_view message);

  private:
    template <class F>
    ApiReply guarded(std::string_view call, F&& work);
    // The login's checks; its new session's secret is set in `secret`.
    LoginRequest login_request(std::string_view address, std::string_view body,
                               std::string& secret);
    ApiReply logged_in(int64_t expires_at, const std::string& secret,
                       const std::optional<LoginOutcome>& outcome, std::exception_ptr error);
    struct Caller {
        int64_t player_id = 0;
        int64_t session_id = 0;
    };
    Caller authenticate(std::string_view authorization);
    void count_write(int64_t player_id);
    void count_read(int64_t session_id);
    // Throws the refusal of a value that play cannot have reached since the player's last one.
    void check_plausible(int64_t player_id, const std::vector<StatisticValue>& values, int64_t now);
    const DeclaredStatistic& declared(const QueryParams& query) const;

    ServerStore& store_;
    const ServerOptions& options_;
    int64_t session_seconds_;
    RateLimiter logins_;
    RateLimiter writes_;
    RateLimiter reads_;
    NameRules names_;
    CloudSaves cloud_saves_;
};

}  // namespace server
