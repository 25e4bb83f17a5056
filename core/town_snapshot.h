// The town's saved state as the managers and lots hold it, to put back a change the store refused.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/item_kind.h"
#include "core/lot_snapshot.h"
#include "core/manager_gamemanager.h"
#include "core/town_part.h"

// Everything a change may alter that the store keeps (the registry, money, shop records, goods,
// kinds opened, the street's reputation and perks, and the parts the subsystems above keep: the
// power-up records, the mission state and orders), with what only shows it (each lot's own copy
// of its shop) and the selection the change started from. A manager the scene lacks is left out.
struct TownSnapshot {
    std::vector<std::string> lot_names;
    std::vector<int> lot_levels;
    std::vector<e_ItemToProduce> lot_items;
    std::vector<c_LotPrices> lot_prices;
    double money = 0;
    std::vector<int> goods;
    float speed_up_minute = 0;
    float speed_up_second = 0;
    std::vector<LotSnapshot> lots;
    std::array<bool, 6> opened{};
    // One for each of the game manager's parts, in its order.
    std::vector<std::unique_ptr<TownPart::Held>> parts;
    // The streets moved from and the perks bought.
    int reputation = 0;
    int reputation_spent = 0;
    int moves = 0;
    std::vector<int> perk_levels;
    double coins_earned = 0;
    double coins_before = 0;

    int selected_index = 0;
    int selected_level = 0;
    int selecting_state = 0;
    std::string selected_name;
    bool max_level = false;

    // The town as it stands now.
    static TownSnapshot of_town();
    // Whether what the store keeps still stands as taken. The lots' own copies follow the
    // registry and the selection is not saved, so a tap that only selects or redraws has
    // nothing to undo.
    bool same_town(const TownSnapshot& p_Other) const;
    // Puts the town back as taken, the selection with it, and redraws the lots that changed.
    void put_back() const;
};
