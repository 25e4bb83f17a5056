// Reads --flips, --log-flips, --seed and --game for the flip campaign, each with the values it
// allows.
#include "tools/flips/command_line.h"

#include <sstream>

#include "server/command_words.h"

namespace flips {

namespace {

// The most flips of one kind a campaign takes.
constexpr uint64_t kMostFlips = 1000000;

bool whole_number(const std::string& text, uint64_t high, uint64_t& out) {
    std::istringstream in(text);
    uint64_t value = 0;
    if (text.empty() || text[0] == '-' || !(in >> value) || !in.eof() || value > high) {
        return false;
    }
    out = value;
    return true;
}

// Checks one option's value and keeps it; false when it is not one the option allows.
bool take_value(const std::string& flag, const std::string& value, Options& o) {
    uint64_t n = 0;
    if (flag == "--flips" || flag == "--log-flips") {
        if (!whole_number(value, kMostFlips, n)) {
            return false;
        }
        (flag == "--flips" ? o.flips : o.log_flips) = static_cast<int>(n);
        return true;
    }
    if (flag == "--seed") {
        return whole_number(value, UINT64_MAX, o.seed);
    }
    o.game = value;
    return true;
}

}  // namespace

std::string usage() {
    return "usage: shopstreet-flips [--flips N] [--log-flips N] [--seed N] [--game PATH]\n"
           "Plays a town for a minute and a young town of five shops with the game (PATH, else "
           "the\n"
           "shopstreet beside this program), kills each, then flips N random single bits (400) "
           "of the\n"
           "played town's database file, as killed and as folded, and N (160) of the two towns' "
           "logs,\n"
           "one at a time, and starts each. Prints how many were harmless, refused with the way "
           "back "
           "named, refused otherwise,\n"
           "and lost; fails when any was lost.\n";
}

bool parse_command_line(const std::vector<std::string>& args, Options& o, std::string& error) {
    return command_words::read_values(
        args, {"--flips", "--log-flips", "--seed", "--game"},
        [&o](const std::string& option, const std::string& value) {
            return take_value(option, value, o);
        },
        error);
}

}  // namespace flips
