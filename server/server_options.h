// The settings of the game's web server, from its command line or from the game that embeds it.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace server {

struct ServerOptions {
    // The SQLite file of accounts, sessions and statistics.
    std::string db_path;
    // The only game whose logins are taken.
    std::string title_id = "shopstreet";
    // How long a session ticket stays valid.
    double session_hours = 24;
    // PEM files; HTTPS is served when both are given, plain HTTP when neither is.
    std::string cert_file;
    std::string key_file;
    // Logins per minute from one address and writes per minute of one player; 0 for no limit.
    int logins_per_minute = 20;
    int writes_per_minute = 60;
    // Threads serving connections; 0 picks a number from the machine's cores.
    int threads = 0;
    // Seconds an idle kept-alive connection stays open.
    int keep_alive_seconds = 5;
    // The wall clock for the time of day, ticket expiry and rate limits; null for the system's.
    std::function<std::chrono::system_clock::time_point()> clock;
    // A fixed instant the time service answers, for tests and scripted runs; empty for the clock.
    std::optional<std::chrono::system_clock::time_point> service_time;
    // Receives the server's log lines; null writes them to standard error.
    std::function<void(std::string_view)> log;
};

}  // namespace server
