// The settings of the game's web server, from its command line or from the game that embeds it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/address_range.h"

namespace server {

// A statistic the game keeps a leaderboard of, and the values it takes.
struct DeclaredStatistic {
    std::string name;
    int32_t min = 0;
    int32_t max = 0;
    // How fast play can raise a player's value: at most `max_rise_per_hour` per hour of real
    // time since the value last changed (or since the account was made), plus `rise_burst` at
    // once. A post beyond that is refused as implausible. 0 leaves the rise unbounded.
    double max_rise_per_hour = 0;
    int32_t rise_burst = 0;
};

// The bound of TownRank, the number of shops a player has bought. Measured with
// `build/shopstreet-bot --minutes 60 --every 1` (the attentive player, which buys whenever the
// money allows) and `--minutes 1440 --every 10`: the fastest ten minutes of game time are the
// early game's, 66 shops (34 to 100, minutes 11 to 21); a day of play buys 489 in all. A
// speed-up runs the town at twice the time scale, so a player who kept it on all the time would
// buy those 66 in five real minutes, 792 an hour. The bound allows half as much again, 1200 an
// hour, and a burst of 30 at once, which covers the fastest minute measured (17 shops) and
// every stretch of the first hour at that rate. Re-measure when the economy or the speed-up
// changes what play can reach.
inline constexpr double kTownRankRisePerHour = 1200;
inline constexpr int32_t kTownRankBurst = 30;

struct ServerOptions {
    // Where accounts, sessions and statistics are kept: a SQLite file, or a PostgreSQL database
    // as a postgresql:// URI or a libpq key=value string.
    std::string db_path;
    // The only game whose logins are taken.
    std::string title_id = "shopstreet";
    // The statistics with a leaderboard; updates and reads of any other are refused.
    std::vector<DeclaredStatistic> statistics = {
        {"TownRank", 0, 1'000'000, kTownRankRisePerHour, kTownRankBurst}};
    // How long a session ticket stays valid; at least a minute.
    double session_hours = 24;
    // PEM files; HTTPS is served when both are given, plain HTTP when neither is.
    std::string cert_file;
    std::string key_file;
    // Logins per minute from one address, writes per minute of one player, leaderboard reads per
    // minute of one session; 0 for no limit.
    int logins_per_minute = 20;
    int writes_per_minute = 60;
    int reads_per_minute = 120;
    // Threads serving connections; 0 picks a number from the machine's cores.
    int threads = 0;
    // Seconds an idle kept-alive connection stays open.
    int keep_alive_seconds = 5;
    // A request's head, and then its body, must each arrive within this.
    std::chrono::milliseconds request_time{10'000};
    // Open connections allowed from one address; 0 for no limit.
    int connections_per_address = 64;
    // Reverse proxies in front of the server: a request from one of them is counted by the
    // address its X-Forwarded-For names, any other request by its connection's own address.
    std::vector<AddressRange> trusted_proxies;
    // Requests waiting for a thread of a database reached over the network; beyond these a
    // request is answered 503 with Retry-After at once instead of waiting behind them.
    int store_queue = 1024;
    // The wall clock for the time of day, ticket expiry and rate limits; null for the system's.
    std::function<std::chrono::system_clock::time_point()> clock;
    // A fixed instant the time service answers, for tests and scripted runs; empty for the clock.
    std::optional<std::chrono::system_clock::time_point> service_time;
    // Receives the server's log lines; null writes them to standard error.
    std::function<void(std::string_view)> log;
    // One JSON line per answered request (time, route, status, milliseconds), and every other
    // log line as JSON too.
    bool log_json = false;
};

}  // namespace server
