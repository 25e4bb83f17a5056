// What one run of the real game printed: its `state` lines parsed, and its other lines as they are.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/run_game.h"

struct Played {
    GameRun run;
    std::vector<nlohmann::json> states;
    std::vector<std::string> prints;
};

// Runs `build/shopstreet <args>` with `script`, as run_game does, and sorts what it printed.
inline Played play_game(const std::string& args, const std::string& script,
                        const std::filesystem::path& work) {
    Played played{run_game(args, script, work), {}, {}};
    std::istringstream lines(played.run.out);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.front() == '{') {
            played.states.push_back(nlohmann::json::parse(line));
        } else {
            played.prints.push_back(line);
        }
    }
    return played;
}
