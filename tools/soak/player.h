// The storm's player: picks a move a player could make in the town it was last shown.
#pragma once

#include <random>
#include <string>

#include "tools/soak/checks.h"
#include "tools/soak/town_view.h"

namespace soak {

struct Move {
    // Driver lines; every move ends with a frame and a `state` line.
    std::string lines;
    std::string what;
    // The kind of move, for the storm's tally: "shop", "merge", "power-up", "wait"...
    std::string kind;
    double may_spend = 0;
    int buys_kind = -1;
    int buys = 1;
    bool changes_lots = false;
    bool takes_goods = false;

    // Tells the ledger what this move may have done if the game dies before showing it.
    void book(Ledger& ledger) const;
};

Move choose_move(const TownView& view, std::mt19937_64& random);

}  // namespace soak
