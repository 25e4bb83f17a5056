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
};

struct ServerOptions {
    // Where accounts, sessions and statistics are kept: a SQLite file, or a PostgreSQL database
    // as a postgresql:// URI or a libpq key=value string.
    std::string db_path;
    // The only game whose logins are taken.
    std::string title_id = "shopstreet";
    // The statistics with a leaderboard; updates and reads of any other are refused.
    std::vector<DeclaredStatistic> statistics = {{"TownRank", 0, 1'000'000}};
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
