// Reads shopstreet-flips's command line: how many bits of the store and of its log to flip.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace flips {

struct Options {
    int flips = 400;
    int log_flips = 160;
    uint64_t seed = 1;
    // The game to play the towns with; empty for the shopstreet beside this program.
    std::string game;
};

// Reads the arguments after the program name into `o`, which holds the defaults; on a wrong
// argument returns false with the reason.
bool parse_command_line(const std::vector<std::string>& args, Options& o, std::string& error);

std::string usage();

}  // namespace flips
