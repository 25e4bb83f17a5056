// Chooses the storm's moves: claim orders, merge and combine shops, buy power-ups and shops,
// make room on a full street, let time pass, and now and then pause the game as a phone would.
#include "tools/soak/player.h"

#include <algorithm>
#include <vector>

namespace soak {

namespace {

// The buy buttons show whether the money reaches the price as of their last refresh, early in
// a frame; shoppers may pay after it. One more frame lets them catch up with the state line.
constexpr const char* kRefresh = "frames 1\n";

// Game seconds, more than any move runs at the fastest speed-up: a prompt due sooner is waited
// for and put off before the move.
constexpr int kPromptMargin = 300;

std::string lot(int index) {
    return "Lot" + std::to_string(index);
}

// Two shops at their kinds' top levels that make a higher kind together: any two of the three
// starting kinds, or a cafe and a bookstore.
bool combine(int a, int b) {
    if (a == b) {
        return false;
    }
    if (a <= 2 && b <= 2) {
        return true;
    }
    return (a == 3 && b == 4) || (a == 4 && b == 3);
}

struct Choice {
    Move move;
    int weight = 1;
};

void add_lot_pairs(const TownView& view, std::vector<Choice>& choices) {
    for (std::size_t a = 0; a < view.lots.size(); ++a) {
        const int ka = view.kind_of(view.lots[a].name);
        if (ka < 0) {
            continue;
        }
        const int top = view.kinds[static_cast<std::size_t>(ka)].max_level;
        for (std::size_t b = 0; b < view.lots.size(); ++b) {
            const int kb = view.kind_of(view.lots[b].name);
            if (a == b || kb < 0) {
                continue;
            }
            const bool merge =
                ka == kb && view.lots[a].level == view.lots[b].level && view.lots[a].level < top;
            const bool combined =
                combine(ka, kb) && view.lots[a].level == top &&
                view.lots[b].level == view.kinds[static_cast<std::size_t>(kb)].max_level;
            if (!merge && !combined) {
                continue;
            }
            Move m;
            m.lines = "tap " + lot(static_cast<int>(a)) + "\nframes 1\ntap " +
                      lot(static_cast<int>(b)) + "\n";
            m.what = (merge ? "merge " : "combine ") + lot(static_cast<int>(a)) + " into " +
                     lot(static_cast<int>(b));
            m.kind = merge ? "merge" : "combine";
            m.changes_lots = true;
            choices.push_back({m, combined ? 40 : 20});
        }
    }
}

// Several shops of one kind bought in a row without waiting for the town in between, so that a
// kill can fall between two purchases and their saves.
void add_shop_run(const TownView& view, std::mt19937_64& random, std::vector<Choice>& choices) {
    const std::size_t k =
        std::uniform_int_distribution<std::size_t>(0, view.prices.size() - 1)(random);
    ShopPrice price = view.prices[k];
    const float discount = k < view.discounts.size() ? view.discounts[k] : 0.0f;
    double money = view.money;
    Move m;
    m.lines = kRefresh;
    int count = 0;
    const int most = std::min(view.empty_lots(), 6);
    while (count < most && price.price <= money) {
        m.lines += "tap ShopButton" + std::to_string(k) + "\n";
        m.may_spend += price.price;
        money -= price.price;
        ++price.bought;
        price.price = shop_price(price, discount);
        ++count;
    }
    if (count < 2) {
        return;
    }
    m.what = "buy " + std::to_string(count) + " of " + view.kinds[k].name + " in a row";
    m.kind = "shops";
    m.buys_kind = static_cast<int>(k);
    m.buys = count;
    m.changes_lots = true;
    choices.push_back({m, 8});
}

// A full street with nothing left to merge or combine makes room: the smallest shop goes.
void add_demolition(const TownView& view, std::vector<Choice>& choices) {
    int smallest = -1;
    for (std::size_t i = 0; i < view.lots.size(); ++i) {
        const Lot& lot = view.lots[i];
        if (view.kind_of(lot.name) < 0) {
            continue;
        }
        const Lot* best = smallest < 0 ? nullptr : &view.lots[static_cast<std::size_t>(smallest)];
        if (best == nullptr || view.kind_of(lot.name) < view.kind_of(best->name) ||
            (lot.name == best->name && lot.level < best->level)) {
            smallest = static_cast<int>(i);
        }
    }
    if (smallest < 0) {
        return;
    }
    Move m;
    m.lines =
        "tap DemolishButton\nframes 1\ntap " + lot(smallest) + "\nframes 1\ntap DemolishButton\n";
    m.what = "demolish " + lot(smallest);
    m.kind = "demolish";
    m.changes_lots = true;
    choices.push_back({m, 10});
}

}  // namespace

void Move::book(Ledger& ledger) const {
    ledger.may_spend += may_spend;
    if (buys_kind >= 0 && static_cast<std::size_t>(buys_kind) < ledger.may_buy.size()) {
        ledger.may_buy[static_cast<std::size_t>(buys_kind)] += buys;
    }
    ledger.lots_may_change = ledger.lots_may_change || changes_lots;
    ledger.goods_may_drop = ledger.goods_may_drop || takes_goods;
    ledger.moves_since.push_back(what);
}

Move choose_move(const TownView& view, std::mt19937_64& random) {
    std::vector<Choice> choices;
    auto finish = [](Move m) {
        m.lines += "frames 1\nstate\n";
        return m;
    };
    if (view.rating_prompt_shown) {
        Move m;
        m.lines = "tap RateLater\n";
        m.what = "put the rating prompt off";
        m.kind = "rate";
        return finish(m);
    }
    if (view.rating_prompt_in > 0 && view.rating_prompt_in < kPromptMargin) {
        // The prompt comes up within the next move: let it come first, so that no tap of a move
        // lands on it. One that came due while a panel was up shows as that panel closes, at
        // the end of the move that closed it, and the next move puts it off.
        Move m;
        m.lines = "seconds " + std::to_string(kPromptMargin) + "\n";
        m.what = "wait for the rating prompt";
        m.kind = "rate";
        return finish(m);
    }
    if (view.selecting_state != 0) {
        // A selection left over: tapping the selected shop again lets it go, and the demolition
        // button ends demolition.
        Move m;
        m.lines = view.selecting_state == 1 ? "tap " + lot(view.selected_index) + "\n"
                                            : "tap DemolishButton\n";
        m.what = "let the selection go";
        m.kind = "deselect";
        m.changes_lots = true;
        return finish(m);
    }
    for (const Order& order : view.orders) {
        if (view.covers(order)) {
            Move m;
            m.lines = "tap MissionsButton\nframes 1\ntap Claim[0]\nframes 1\ntap MissionsClose\n";
            m.what = "claim " + order.name;
            m.kind = "claim";
            m.takes_goods = true;
            choices.push_back({m, 30});
            break;
        }
    }
    add_lot_pairs(view, choices);
    if (choices.empty() && view.empty_lots() == 0) {
        add_demolition(view, choices);
    }
    for (const PowerUp& p : view.powerups) {
        if (p.bought < p.max_level && p.price <= view.money) {
            Move m;
            m.lines = "tap PowerUpsButton\nframes 1\ntap " + p.row +
                      "/Buy\nframes 1\ntap PowerUpsClose\n";
            m.what = "buy " + p.row;
            m.kind = "power-up";
            m.may_spend = p.price;
            // A level-up lifts the standing shops of its kind to the new starting level.
            m.changes_lots = p.row.rfind("PowerUpBuildingLevelUp", 0) == 0;
            choices.push_back({m, 6});
        }
    }
    if (view.empty_lots() > 1) {
        add_shop_run(view, random, choices);
    }
    if (view.empty_lots() > 0) {
        for (std::size_t k = 0; k < view.prices.size(); ++k) {
            if (view.prices[k].price <= view.money) {
                Move m;
                m.lines = std::string(kRefresh) + "tap ShopButton" + std::to_string(k) + "\n";
                m.what = "buy a " + view.kinds[k].name;
                m.may_spend = view.prices[k].price;
                m.kind = "shop";
                m.buys_kind = static_cast<int>(k);
                m.changes_lots = true;
                choices.push_back({m, 12});
            }
        }
    }
    {
        Move m;
        const int seconds = std::uniform_int_distribution<int>(1, 40)(random);
        m.lines = "seconds " + std::to_string(seconds) + "\n";
        m.what = "wait " + std::to_string(seconds) + " s";
        m.kind = "wait";
        choices.push_back({m, 10});
    }
    {
        Move m;
        const bool pause = std::uniform_int_distribution<int>(0, 1)(random) == 0;
        m.lines = pause ? "event pause\nevent resume\n" : "event focus-lost\nevent focus-gained\n";
        m.what = pause ? "pause and resume" : "lose and regain focus";
        m.kind = pause ? "pause" : "focus";
        // These save the whole town and the orders' countdown, which plain play does not.
        choices.push_back({m, 3});
    }
    int total = 0;
    for (const Choice& c : choices) {
        total += c.weight;
    }
    int pick = std::uniform_int_distribution<int>(0, total - 1)(random);
    for (const Choice& c : choices) {
        if (pick < c.weight) {
            return finish(c.move);
        }
        pick -= c.weight;
    }
    return finish(choices.back().move);
}

}  // namespace soak
