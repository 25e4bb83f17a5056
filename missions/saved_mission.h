// Reading one order's saved keys, checked once where they leave the store.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/item_kind.h"
#include "core/order_keys.h"
#include "platform/engine.h"
#include "platform/prefs.h"

struct SavedMission {
    std::vector<e_ItemToProduce> requests;
    std::vector<int> amounts;
    double reward = 0;
    // What the Regulars perk added; 0 for an order without the key.
    double bonus = 0;
    int portrait = 0;
};

// The order saved under `name`, or nothing when a key is missing or damaged; each damage is
// written to the error log with its key. A reward above `most_reward`, the most an order of the
// top level pays, was never saved by the game.
std::optional<SavedMission> read_saved_mission(const Prefs& prefs, engine::Log& log,
                                               const std::string& name, int portraits,
                                               double most_reward);
