// Reads --kills, --seed, --game, --data-dir, --life-ms and --verbose for the kill storm.
#include "tools/soak/command_line.h"

#include <cstdint>

#include "server/command_words.h"

namespace soak {

namespace {

// Digits are all it takes, so signs, spaces and decimal points are refused. The limit of 19
// characters keeps std::stoull from overflowing: 9999999999999999999 still fits in 64 bits,
// whereas some 20-digit numbers do not. On failure `out` is left alone.
bool whole_number(const std::string& text, uint64_t& out) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
        text.size() > 19) {
        return false;
    }
    out = std::stoull(text);
    return true;
}

// Checks one option's value and keeps it; false when the storm cannot take it.
bool take_value(const std::string& flag, const std::string& value, StormOptions& options) {
    uint64_t n = 0;
    // A malformed or out-of-range number fails its condition and falls through to the final
    // `else`, just like an unknown flag. The upper bounds also keep the casts to `int` within
    // range.
    if (flag == "--kills" && whole_number(value, n) && n <= 10000000) {
        options.kills = static_cast<int>(n);
    } else if (flag == "--seed" && whole_number(value, n)) {
        options.seed = n;
    } else if (flag == "--life-ms" && whole_number(value, n) && n >= 1 && n <= 600000) {
        options.life_ms = static_cast<int>(n);
    } else if (flag == "--game") {
        options.game = value;
    } else if (flag == "--data-dir") {
        options.data_dir = value;
    } else {
        return false;
    }
    return true;
}

}  // namespace

// The defaults quoted here are plain text, so a changed default has to be changed here as well.
std::string usage() {
    return "usage: shopstreet-soak [--kills N] [--seed S] [--game PATH] [--data-dir DIR]\n"
           "                       [--life-ms MS] [--verbose]\n"
           "  --kills N      kill the game N times (default 1000)\n"
           "  --seed S       the storm's seed (default: a fresh one, printed)\n"
           "  --game PATH    the game (default: shopstreet beside this program)\n"
           "  --data-dir DIR the saved town to play (default: a new folder, removed after a "
           "clean\n"
           "                 storm and kept after a violation)\n"
           "  --life-ms MS   the longest a run lives before it is killed (default 600)\n"
           "  --verbose      print every move and kill\n";
}

// Values are stored as they are checked, so after a refusal `options` may already hold some of
// them and should not be used.
CommandLine parse_command_line(const std::vector<std::string>& args, StormOptions& options,
                               std::string& error) {
    CLI::App app;
    // Called without arguments, this removes CLI11's built-in help, so that `--help` can be an
    // ordinary flag counted below. Allowing extras gathers unknown words instead of failing at the
    // first.
    app.set_help_flag();
    app.allow_extras();
    const CLI::Option* help = app.add_flag("--help,-h");
    app.add_flag("--verbose", options.verbose);
    for (const char* flag : {"--kills", "--seed", "--life-ms", "--game", "--data-dir"}) {
        // Each time an option is given takes one value, and each value is checked.
        app.add_option(flag)->expected(1)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    }
    const command_words::Read read = command_words::read(app, args);
    // Looked at before the result of the read, so a help flag that was counted wins over an error
    // elsewhere.
    if (help->count() > 0) {
        return CommandLine::Help;
    }
    if (!read.ok) {
        error = read.lacking.empty() ? read.error : read.lacking + " needs a value";
        return CommandLine::Refused;
    }
    // All the leftover words go into one message: `foo bar` gives "bad option foo bar".
    if (!app.remaining().empty()) {
        error = "bad option";
        for (const std::string& word : app.remaining()) {
            error += " " + word;
        }
        return CommandLine::Refused;
    }
    // A repeated option is checked each time and the later value overwrites the earlier one.
    // `--verbose` is skipped because CLI11 has already written it to `options.verbose`.
    for (const command_words::Given& given : command_words::in_order(app)) {
        if (given.option != "--verbose" && !take_value(given.option, given.value, options)) {
            error = "bad option " + given.option + " " + given.value;
            return CommandLine::Refused;
        }
    }
    return CommandLine::Run;
}

}  // namespace soak
