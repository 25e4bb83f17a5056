// Reads the bot's options, each with the values it allows.
#include "tools/bot/bot_command_line.h"

#include <sstream>

#include "server/command_words.h"

namespace {

bool number(const std::string& text, double low, double high, double& out) {
    std::istringstream in(text);
    double value = 0;
    if (!(in >> value) || !in.eof() || !(value >= low && value <= high)) {
        return false;
    }
    out = value;
    return true;
}

// Checks one option's value and keeps it; false when it is not one the option allows.
bool take_value(const std::string& flag, const std::string& value, BotOptions& o) {
    double n = 0;
    bool ok = true;
    if (flag == "--minutes") {
        ok = number(value, 1, 100 * 60, o.minutes);
    } else if (flag == "--seed") {
        ok = number(value, 0, 1e15, n) && n == static_cast<double>(static_cast<uint64_t>(n));
        o.seed = static_cast<uint64_t>(n);
    } else if (flag == "--look") {
        ok = number(value, 0.1, 600, o.look);
    } else if (flag == "--every") {
        ok = number(value, 1, 100 * 60, o.every);
    } else if (flag == "--frame") {
        ok = number(value, 0.001, 0.5, n);
        o.frame = static_cast<float>(n);
    } else if (flag == "--data") {
        o.data = value;
    } else if (flag == "--check") {
        o.check = value;
    } else if (flag == "--goals") {
        ok = value == "on" || value == "off";
        o.goals = value == "on";
    } else if (flag == "--player") {
        ok = value == "attentive" || value == "naive";
        o.player = value == "naive" ? BotPlayer::Naive : BotPlayer::Attentive;
    } else if (flag == "--tolerance") {
        ok = number(value, 0, 10, o.tolerance);
    }
    return ok;
}

}  // namespace

std::string bot_usage() {
    return "usage: shopstreet-bot [--minutes N] [--seed N] [--look SECONDS] [--every MINUTES]\n"
           "                      [--frame SECONDS] [--data DIR] [--check FILE] [--tolerance F]\n"
           "                      [--player attentive|naive] [--goals on|off]\n"
           "Plays the town from DIR/*.json for N minutes of game time (30, at most 6000) and "
           "prints\n"
           "the first shop of each kind and level, the money and income over time and, last, the "
           "pace\n"
           "over the whole game. With --check, fails when a milestone of those minutes is more "
           "than F\n"
           "(0.2) off the time FILE quotes for it. The naive player buys the cheapest shop or "
           "power-up\n"
           "and combines the first pair that fits. With --goals on, fails when the longest wait "
           "passes\n"
           "10 min, the longest stretch without a new goal 45 min, when it moved street fewer "
           "than\n"
           "twice, or when, after the first move, no order paid a minute of income or, with the "
           "Night\n"
           "Shift, an 8-hour night paid less than 30 minutes.\n";
}

bool parse_bot_command_line(const std::vector<std::string>& args, BotOptions& o,
                            std::string& error) {
    return command_words::read_values(
        args,
        {"--minutes", "--seed", "--look", "--every", "--frame", "--data", "--check", "--tolerance",
         "--player", "--goals"},
        [&o](const std::string& option, const std::string& value) {
            return take_value(option, value, o);
        },
        error);
}
