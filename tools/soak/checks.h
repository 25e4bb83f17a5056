// What must hold in every town the game shows, and what a restart must have kept.
#pragma once

#include <string>
#include <vector>

#include "tools/soak/town_view.h"

namespace soak {

// What the storm last saw the game show after a move, and what it asked of the game since:
// a kill may or may not have let those later moves reach the store.
struct Ledger {
    bool seen_any = false;
    TownView seen;
    double may_spend = 0;
    std::vector<int> may_buy;
    bool lots_may_change = false;
    bool goods_may_drop = false;
    // What was asked since, to show with a violation.
    std::vector<std::string> moves_since;

    void acknowledge(const TownView& view);
};

// The shop price the game must show for a record's count bought under a discount, as the
// game's own rule gives it.
double shop_price(const ShopPrice& price, float discount);

// Non-negative money, goods and prices; lots empty or valid shops; the registry and the lots
// agreeing; the shop prices following from the counts bought and the discounts.
std::vector<std::string> check_town(const TownView& view);

// After a restart: money no lower than last seen less what the moves since could spend, and
// every shop, count, good, power-up, order and achievement seen still there.
std::vector<std::string> check_kept(const TownView& now, const Ledger& ledger);

}  // namespace soak
