// The kill storm: plays the game, kills it at random moments, restarts it and checks the town.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace soak {

struct StormOptions {
    std::string game;
    std::string data_dir;
    uint64_t seed = 0;
    int kills = 1000;
    // A run lives up to this long before it is killed.
    int life_ms = 600;
    bool verbose = false;
};

struct StormResult {
    int kills = 0;
    int restarts = 0;
    int violations = 0;
};

StormResult run_storm(const StormOptions& options, std::ostream& out);

}  // namespace soak
