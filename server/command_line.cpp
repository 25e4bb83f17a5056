// Reads --listen, --db, --title-id, --session-hours, --cert, --key, --service-time,
// --log-json, the limits per address, player and session, and --trusted-proxy.
#include "server/command_line.h"

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "server/command_words.h"
#include "server/time_of_day.h"

namespace server {

namespace {

// Splits "HOST:PORT" or "[IPV6]:PORT".
bool split_listen(std::string_view text, std::string& host, int& port) {
    // The last colon splits the text, since an IPv6 host has colons of its own: [::1]:8443 gives
    // [::1] and 8443. A colon in first place means there is no host, so :8443 is refused.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) {
        return false;
    }
    std::string_view h = text.substr(0, colon);
    const std::string_view p = text.substr(colon + 1);
    // The brackets come off the host here. An empty pair leaves an empty host, which the test
    // below refuses.
    if (h.size() >= 2 && h.front() == '[' && h.back() == ']') {
        h = h.substr(1, h.size() - 2);
    }
    // The number is read straight into port, so port may have changed even when the text is
    // refused; host is set on success alone. An empty port and trailing characters, as in 80x,
    // both fail, and 0 is allowed.
    const auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), port);
    if (ec != std::errc{} || end != p.data() + p.size() || port < 0 || port > 65535 || h.empty()) {
        return false;
    }
    host = std::string(h);
    return true;
}

// A whole number from 0 to 1,000,000, as every limit is.
bool parse_limit(const std::string& text, int& out) {
    // Read into a local so that out keeps its old value when the text is refused. The number must
    // fill the whole text: 1e6 stops at the e and is refused, as is 1,000.
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || value < 0 ||
        value > 1'000'000) {
        return false;
    }
    out = value;
    return true;
}

// The options that each set one limit, and where they keep it.
int* limit_of(std::string_view flag, ServerOptions& options) {
    if (flag == "--connections-per-address") {
        return &options.connections_per_address;
    }
    if (flag == "--logins-per-minute") {
        return &options.logins_per_minute;
    }
    if (flag == "--writes-per-minute") {
        return &options.writes_per_minute;
    }
    if (flag == "--reads-per-minute") {
        return &options.reads_per_minute;
    }
    return nullptr;
}

// Checks the value of one option and keeps it; returns why it is refused, or nothing.
std::string take_value(std::string_view flag, const std::string& value, ServerCommand& command) {
    // Each case either stores the value or returns the message for the user. A flag with no case
    // here falls through to the empty string and counts as accepted, so an option added to the
    // parser needs its case as well.
    if (flag == "--listen") {
        if (!split_listen(value, command.host, command.port)) {
            return "--listen must be HOST:PORT, got " + value;
        }
    } else if (flag == "--db") {
        // An empty value is let through here, and parse_command_line then reports --db as missing.
        command.options.db_path = value;
    } else if (flag == "--title-id") {
        if (value.empty()) {
            return "--title-id must not be empty";
        }
        command.options.title_id = value;
    } else if (flag == "--session-hours") {
        char* end = nullptr;
        const double hours = std::strtod(value.c_str(), &end);
        // Refuses text with no number at the start, then text with something after it, such as
        // 12h. The lower bound is written as a negated >= because strtod also reads nan, for which
        // each comparison is false: hours < 1.0 / 60 would let it pass. 0.5 is taken as half an
        // hour.
        if (end == value.c_str() || *end != '\0' || !(hours >= 1.0 / 60) || hours > 24 * 365) {
            return "--session-hours must be a number of hours from 1/60 (one minute) to "
                   "8760, got " +
                   value;
        }
        // The pointer found in the condition is where the number goes, so the four limits share
        // one check and one message.
        command.options.session_hours = hours;
    } else if (int* limit = limit_of(flag, command.options)) {
        if (!parse_limit(value, *limit)) {
            return std::string(flag) + " must be a whole number from 0 (no limit) to " +
                   "1000000, got " + value;
        }
    } else if (flag == "--trusted-proxy") {
        const auto range = AddressRange::parse(value);
        if (!range) {
            return "--trusted-proxy must be an address or ADDRESS/BITS, such as 10.0.0.0/8, "
                   "got " +
                   value;
        }
        // Appended where the other options overwrite, so repeating --trusted-proxy builds up a
        // list.
        command.options.trusted_proxies.push_back(*range);
    } else if (flag == "--cert") {
        command.options.cert_file = value;
    } else if (flag == "--key") {
        command.options.key_file = value;
    } else if (flag == "--service-time") {
        // The current time is passed along because HH:MM:SS names a time without a day.
        command.options.service_time = parse_service_time(value, std::chrono::system_clock::now());
        if (!command.options.service_time) {
            return "--service-time must be HH:MM:SS or YYYY-MM-DDTHH:MM:SSZ, got " + value;
        }
    }
    return "";
}

}  // namespace

// The defaults and bounds are plain text here, not taken from ServerOptions or take_value, so a
// change to either has to be made here by hand.
std::string usage() {
    return "usage: shopstreet-server --listen HOST:PORT --db FILE|CONNINFO [--title-id ID] "
           "[--session-hours H] [--cert FILE --key FILE] [--service-time TIME] [--log-json]\n"
           "       [--connections-per-address N] [--logins-per-minute N] [--writes-per-minute N]\n"
           "       [--reads-per-minute N] [--trusted-proxy CIDR]...\n"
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
           "                      (UTC) or an instant such as 2026-12-23T10:00:00Z\n"
           "  --log-json          one JSON line per request, and every other log line as JSON\n"
           "  --connections-per-address N  open connections from one address (default 64)\n"
           "  --logins-per-minute N        logins from one address a minute (default 20)\n"
           "  --writes-per-minute N        name and statistic updates of one player a minute\n"
           "                               (default 60)\n"
           "  --reads-per-minute N         leaderboard reads of one session a minute (default "
           "120)\n"
           "                               0 lifts any of these four limits\n"
           "  --trusted-proxy CIDR         a reverse proxy in front, such as 10.0.0.0/8 or\n"
           "                               ::1/128; requests from it are counted by the client\n"
           "                               X-Forwarded-For names; may be given again\n";
}

// Gives the command to run, or the message that says why the arguments are refused. CLI11 splits
// the arguments into options and values, take_value checks each value, and the rules that concern
// several options or a missing one come last, when the order they were typed in no longer matters.
std::variant<ServerCommand, std::string> parse_command_line(int argc, const char* const argv[]) {
    ServerCommand command;
    CLI::App app;
    // CLI11 gives an App a help flag of its own that ends parsing with its own text. Removing it
    // frees the names --help and -h for the plain flag below, so that the caller decides what to
    // show.
    app.set_help_flag();
    // Unknown arguments are collected in remaining() and not treated as a parse error, so that
    // they can be reported below in this program's own words.
    app.allow_extras();
    const CLI::Option* help = app.add_flag("--help,-h", command.help);
    app.add_flag("--log-json", command.options.log_json);
    // Kept so that its count can be read after parsing: whether --listen was given is judged by
    // that and not by the host or port in command.
    const CLI::Option* listen = nullptr;
    for (const char* flag :
         {"--listen", "--db", "--title-id", "--session-hours", "--connections-per-address",
          "--logins-per-minute", "--writes-per-minute", "--reads-per-minute", "--trusted-proxy",
          "--cert", "--key", "--service-time"}) {
        // Each time an option is given takes one value; the last one given counts, but every
        // --trusted-proxy is kept.
        CLI::Option* option =
            app.add_option(flag)->expected(1)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
        if (std::string_view(flag) == "--listen") {
            listen = option;
        }
    }
    // Skips the program's name in argv[0], so argc must be at least 1.
    const command_words::Read read = command_words::read(app, {argv + 1, argv + argc});
    // --help before an option without its value still asks for the help.
    if (help->count() > 0) {
        // Set by hand because a parse that failed on a later option may not have reached the step
        // that fills in the flag's variable. Returning here also skips the demand for --listen and
        // --db.
        command.help = true;
        return command;
    }
    if (!read.ok) {
        // lacking names the option left without its value, if that was the trouble; otherwise the
        // parser's own message is passed on.
        return read.lacking.empty() ? read.error : read.lacking + " needs a value";
    }
    if (!app.remaining().empty()) {
        return "unknown argument " + app.remaining().front();
    }
    for (const command_words::Given& given : command_words::in_order(app)) {
        // Values are taken one after another, so a later --db replaces an earlier one. An earlier
        // value still has to be valid, since the first refusal ends the loop and drops the
        // half-filled command.
        const std::string problem = take_value(given.option, given.value, command);
        if (!problem.empty()) {
            return problem;
        }
    }
    const bool listen_given = listen->count() > 0;
    if (!listen_given) {
        return std::string("--listen HOST:PORT is required");
    }
    if (command.options.db_path.empty()) {
        return std::string("--db FILE or --db CONNINFO is required");
    }
    // Comparing the two empty() results refuses exactly one being given; both or neither pass.
    if (command.options.cert_file.empty() != command.options.key_file.empty()) {
        return std::string("--cert and --key go together");
    }
    return command;
}

}  // namespace server
