// Reads shopstreet-bot's command line: how long, how and against what the bot plays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/bot/bot_player.h"

struct BotOptions {
    double minutes = 30;
    uint64_t seed = 1;
    // Seconds of game time between two looks at the town.
    double look = 5;
    // Minutes between two rows of money and income; 0 for a row every tenth of the game.
    double every = 0;
    float frame = 1 / 60.0f;
    // The folder of the town's *.json.
    std::string data;
    // A text whose milestone rows the game's pace must keep to, such as data/README.md.
    std::string check;
    double tolerance = 0.2;
    BotPlayer player = BotPlayer::Attentive;
    // Fails a long game past the goals of its pace.
    bool goals = false;
};

// Reads the arguments after the program name into `o`, which holds the defaults; on a wrong
// argument returns false with the reason.
bool parse_bot_command_line(const std::vector<std::string>& args, BotOptions& o,
                            std::string& error);

std::string bot_usage();
