// Parsing of --listen, --db, --title-id, --session-hours, --cert, --key, --service-time and
// --log-json.
#include "server/command_line.h"

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <string_view>

#include "server/time_of_day.h"

namespace server {

namespace {

// Splits "HOST:PORT" or "[IPV6]:PORT".
bool split_listen(std::string_view text, std::string& host, int& port) {
    // The last colon is the separator, so a bracketed IPv6 address keeps its own colons:
    // "[::1]:8080" splits into "[::1]" and "8080". A colon in first place would mean an empty
    // host.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) {
        return false;
    }
    std::string_view h = text.substr(0, colon);
    const std::string_view p = text.substr(colon + 1);
    // The brackets only fence off the address and are dropped from the host. "[]:80" leaves
    // nothing here, which the h.empty() test below refuses.
    if (h.size() >= 2 && h.front() == '[' && h.back() == ']') {
        h = h.substr(1, h.size() - 2);
    }
    // from_chars fails on an empty port or one too big for an int, and the end test refuses
    // trailing text such as "80x". It writes port before the range test, so after a false return
    // port may hold 70000, while host is set only on success.
    const auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), port);
    if (ec != std::errc{} || end != p.data() + p.size() || port < 0 || port > 65535 || h.empty()) {
        return false;
    }
    host = std::string(h);
    return true;
}

}  // namespace

std::string usage() {
    return "usage: shopstreet-server --listen HOST:PORT --db FILE|CONNINFO [--title-id ID] "
           "[--session-hours H] [--cert FILE --key FILE] [--service-time TIME] [--log-json]\n"
           "  --listen HOST:PORT  address to serve on; port 0 picks a free one\n"
           "  --db FILE           SQLite file of accounts, sessions and statistics\n"
           "  --db CONNINFO       a PostgreSQL database instead, shared by several servers:\n"
           "                      postgresql://USER@HOST:PORT/NAME or \"host=... dbname=...\"\n"
           "                      (give the password by PGPASSWORD or ~/.pgpass)\n"
           "  --title-id ID       the game whose logins are taken (default shopstreet)\n"
           "  --session-hours H   hours a session ticket stays valid, at least 1/60 (default 24)\n"
           "  --cert FILE         PEM certificate; with --key, serves HTTPS\n"
           "  --key FILE          PEM private key of the certificate\n"
           "  --service-time T    the time service answers this fixed time: HH:MM:SS today\n"
           "                      (UTC) or an instant such as 2026-12-23T10:00:00Z\n";
}

// Reads the arguments once from left to right and returns at the first fault. A repeated flag
// overwrites its earlier value; rules that concern required or paired flags wait until the loop
// ends, so order does not matter.
std::variant<ServerCommand, std::string> parse_command_line(int argc, const char* const argv[]) {
    ServerCommand command;
    bool listen_given = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        // Help skips whatever follows it and the checks for required flags, so "--help" alone
        // succeeds.
        if (flag == "--help" || flag == "-h") {
            command.help = true;
            return command;
        }
        // Handled before a value is fetched, since this flag takes none and would otherwise
        // swallow the next argument.
        if (flag == "--log-json") {
            command.options.log_json = true;
            continue;
        }
        if (i + 1 >= argc) {
            return std::string(flag) + " needs a value";
        }
        const std::string value = argv[++i];
        if (flag == "--listen") {
            if (!split_listen(value, command.host, command.port)) {
                return "--listen must be HOST:PORT, got " + value;
            }
            listen_given = true;
        } else if (flag == "--db") {
            command.options.db_path = value;
        } else if (flag == "--title-id") {
            if (value.empty()) {
                return std::string("--title-id must not be empty");
            }
            command.options.title_id = value;
        } else if (flag == "--session-hours") {
            char* end = nullptr;
            const double hours = std::strtod(value.c_str(), &end);
            // Refuses an empty value (end did not move), trailing text such as "24h", and numbers
            // out of range. The lower bound is a negated >= because comparisons with NaN are
            // false, so a parsed "nan" is refused too.
            if (end == value.c_str() || *end != '\0' || !(hours >= 1.0 / 60) || hours > 24 * 365) {
                return "--session-hours must be a number of hours from 1/60 (one minute) to "
                       "8760, got " +
                       value;
            }
            command.options.session_hours = hours;
        } else if (flag == "--cert") {
            command.options.cert_file = value;
        } else if (flag == "--key") {
            command.options.key_file = value;
        } else if (flag == "--service-time") {
            // The current time is passed in because a bare HH:MM:SS carries no date.
            command.options.service_time =
                parse_service_time(value, std::chrono::system_clock::now());
            if (!command.options.service_time) {
                return "--service-time must be HH:MM:SS or YYYY-MM-DDTHH:MM:SSZ, got " + value;
            }
        } else {
            return "unknown argument " + std::string(flag);
        }
    }
    if (!listen_given) {
        return std::string("--listen HOST:PORT is required");
    }
    // An explicitly empty --db value counts as not given.
    if (command.options.db_path.empty()) {
        return std::string("--db FILE or --db CONNINFO is required");
    }
    // The two sides differ when exactly one file is named; both or neither passes.
    if (command.options.cert_file.empty() != command.options.key_file.empty()) {
        return std::string("--cert and --key go together");
    }
    return command;
}

}  // namespace server
