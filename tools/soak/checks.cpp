// The kill storm's checks on a town, and on a town after a restart against what was seen.
#include "tools/soak/checks.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "core/shop_price.h"

namespace soak {

namespace {

// Seventeen significant digits tell any two different doubles apart, so two prices that differ in
// the last bit also read differently in a message.
std::string number(double value) {
    std::ostringstream out;
    out.precision(17);
    out << value;
    return out.str();
}

// Appends to `out` and stops at nothing, so one lot can give several lines: first its name, level
// and goods are held against the kinds, then against what the lot itself shows.
void check_lots(const TownView& view, std::vector<std::string>& out) {
    for (std::size_t i = 0; i < view.lots.size(); ++i) {
        const Lot& lot = view.lots[i];
        const std::string where = "lot " + std::to_string(i) + " ";
        // The name "Lot" marks an empty lot, which must have level 0 and goods "None".
        if (lot.name == "Lot") {
            if (lot.level != 0 || lot.item != "None") {
                // A negative `k` means that no kind bears the name. `k` stays in scope in the last
                // branch, where it is known to be a usable index.
                out.push_back(where + "is empty but has level " + std::to_string(lot.level) +
                              " and goods " + lot.item);
            }
        } else if (const int k = view.kind_of(lot.name); k < 0) {
            out.push_back(where + "holds \"" + lot.name + "\", which is no kind of shop");
        } else {
            const Kind& kind = view.kinds[static_cast<std::size_t>(k)];
            if (lot.level < 1 || lot.level > kind.max_level) {
                out.push_back(where + "holds a " + lot.name + " at level " +
                              std::to_string(lot.level) + ", outside 1 to " +
                              std::to_string(kind.max_level));
            }
            if (lot.item != kind.item) {
                out.push_back(where + "holds a " + lot.name + " making " + lot.item +
                              " instead of " + kind.item);
            }
        }
        // Tested first, so that `own_name` and `own_level` are compared just for a lot that is
        // shown.
        if (!lot.has_own) {
            out.push_back("the registry has lot " + std::to_string(i) + " but no lot shows it");
        } else if (lot.own_name != lot.name || lot.own_level != lot.level) {
            out.push_back(where + "shows " + lot.own_name + " level " +
                          std::to_string(lot.own_level) + " but the registry holds " + lot.name +
                          " level " + std::to_string(lot.level));
        }
    }
}

int shops(const TownView& view) {
    return static_cast<int>(view.lots.size()) - view.empty_lots();
}

}  // namespace

// Hands the record's own base, growth and count to the game's pricing rule, so the check in
// check_town has no second formula to keep in step.
double shop_price(const ShopPrice& p, float discount) {
    return shop_price::price_of({p.base, p.growth, p.late_price, p.late_growth}, p.bought,
                                discount);
}

// Makes `view` the new baseline and withdraws every allowance gathered for earlier moves.
// `may_buy` gets one zero for each price row; until it is raised, check_kept accepts no count but
// the one seen.
void Ledger::acknowledge(const TownView& view) {
    seen_any = true;
    seen = view;
    may_spend = 0;
    may_buy.assign(view.prices.size(), 0);
    lots_may_change = false;
    goods_may_drop = false;
    moves_since.clear();
}

// Judges one view by itself, without the ledger. An empty result means that nothing was found
// wrong; otherwise there is one line for each violation.
std::vector<std::string> check_town(const TownView& view) {
    std::vector<std::string> out;
    // The finite test is needed because NaN compares false with 0 and positive infinity is above
    // it, so the second test alone would let both through.
    if (!std::isfinite(view.money) || view.money < 0) {
        out.push_back("money is " + number(view.money));
    }
    for (const auto& [item, amount] : view.goods) {
        if (amount < 0) {
            out.push_back("goods " + item + " are " + std::to_string(amount));
        }
    }
    check_lots(view, out);
    for (std::size_t k = 0; k < view.prices.size(); ++k) {
        const ShopPrice& p = view.prices[k];
        // A price row beyond the list of kinds is named by its index.
        const std::string kind = k < view.kinds.size() ? view.kinds[k].name : std::to_string(k);
        if (p.bought < 0) {
            out.push_back(kind + " shows " + std::to_string(p.bought) + " bought");
        }
        // A row without a discount entry is priced at discount 0.
        const float discount = k < view.discounts.size() ? view.discounts[k] : 0.0f;
        const double expected = shop_price(p, discount);
        // Written as a negation so that NaN fails too. The comparison is exact, with no tolerance:
        // the shown price must be the very double the rule gives.
        if (!(p.price >= 0) || p.price != expected) {
            out.push_back(kind + " costs " + number(p.price) + " after " +
                          std::to_string(p.bought) + " bought, not " + number(expected));
        }
    }
    for (const PowerUp& p : view.powerups) {
        if (!(p.price >= 0)) {
            out.push_back(p.row + " costs " + number(p.price));
        }
        // Both ends are allowed: with `max_level` 5, levels 0 to 5 pass and 6 is reported.
        if (p.bought < 0 || p.bought > p.max_level) {
            out.push_back(p.row + " is at level " + std::to_string(p.bought) + " of " +
                          std::to_string(p.max_level));
        }
    }
    return out;
}

// Compares the restarted town with the last acknowledged view, widened by what the later moves may
// have done. Before the first acknowledgement there is nothing to compare, so the result is empty.
// Most lists are paired by position up to the shorter length, so both views must list their
// entries in the same order.
std::vector<std::string> check_kept(const TownView& now, const Ledger& ledger) {
    std::vector<std::string> out;
    if (!ledger.seen_any) {
        return out;
    }
    const TownView& seen = ledger.seen;
    // The money goes to the store as text of 15 significant digits.
    const double floor = seen.money - ledger.may_spend;
    // The slack absorbs the rounding of the stored text. With 1000 seen and 300 that may be spent,
    // the floor is 700 and the slack about 1e-9, so 700 passes and 699.99 is reported. `std::abs`
    // keeps the slack positive when the allowance exceeds the money seen and the floor is
    // negative.
    if (now.money < floor - std::abs(floor) * 1e-14 - 1e-9) {
        out.push_back("money " + number(now.money) + " is below the " + number(seen.money) +
                      " last seen less the " + number(ledger.may_spend) +
                      " the moves since could spend");
    }
    for (std::size_t k = 0; k < now.prices.size() && k < seen.prices.size(); ++k) {
        const int was = seen.prices[k].bought;
        const int is = now.prices[k].bought;
        const int more = k < ledger.may_buy.size() ? ledger.may_buy[k] : 0;
        // A purchase asked for after the last view may or may not have been saved, so a range is
        // accepted. With 3 seen and 2 allowed, 3, 4 and 5 pass, while 2 and 6 are reported.
        if (is < was || is > was + more) {
            out.push_back(seen.kinds[k].name + " bought " + std::to_string(is) + " times, not " +
                          std::to_string(was) +
                          (more > 0 ? " to " + std::to_string(was + more) : std::string()));
        }
    }
    // With different lot counts the indexes no longer pair up, so this line stands in for the
    // comparisons below.
    if (now.lots.size() != seen.lots.size()) {
        out.push_back("the town has " + std::to_string(now.lots.size()) + " lots, not " +
                      std::to_string(seen.lots.size()));
    } else if (!ledger.lots_may_change) {
        // No move since could touch the lots, so name, level and goods must match exactly.
        for (std::size_t i = 0; i < now.lots.size(); ++i) {
            const Lot& a = seen.lots[i];
            const Lot& b = now.lots[i];
            if (a.name != b.name || a.level != b.level || a.item != b.item) {
                out.push_back("lot " + std::to_string(i) + " held " + a.name + " level " +
                              std::to_string(a.level) + " and now holds " + b.name + " level " +
                              std::to_string(b.level));
            }
        }
    } else {
        // Once lots may change, they are not compared one by one; the number of shops is capped
        // instead. With 5 seen and allowances of 1 and 2, 8 shops pass and 9 are reported.
        int bought = 0;
        for (int more : ledger.may_buy) {
            bought += more;
        }
        if (shops(now) > shops(seen) + bought) {
            out.push_back("the town has " + std::to_string(shops(now)) + " shops after " +
                          std::to_string(shops(seen)) + " seen and at most " +
                          std::to_string(bought) + " bought");
        }
    }
    // This one flag excuses both falling goods and vanished orders, so a move that can cause
    // either has to set it.
    if (!ledger.goods_may_drop) {
        for (std::size_t k = 0; k < now.goods.size() && k < seen.goods.size(); ++k) {
            if (now.goods[k].second < seen.goods[k].second) {
                out.push_back("goods " + now.goods[k].first + " fell from " +
                              std::to_string(seen.goods[k].second) + " to " +
                              std::to_string(now.goods[k].second));
            }
        }
        // Orders are looked up by name, so a changed position or a new order is no violation.
        for (const std::string& name : seen.mission_names) {
            if (std::find(now.mission_names.begin(), now.mission_names.end(), name) ==
                now.mission_names.end()) {
                out.push_back("the order " + name + " is gone");
            }
        }
    }
    if (now.mission_level < seen.mission_level) {
        out.push_back("the mission level fell from " + std::to_string(seen.mission_level) + " to " +
                      std::to_string(now.mission_level));
    }
    // A rise passes without being checked against any allowance; a fall is what counts as loss
    // here.
    for (std::size_t i = 0; i < now.powerups.size() && i < seen.powerups.size(); ++i) {
        if (now.powerups[i].bought < seen.powerups[i].bought) {
            out.push_back(now.powerups[i].row + " fell from level " +
                          std::to_string(seen.powerups[i].bought) + " to " +
                          std::to_string(now.powerups[i].bought));
        }
    }
    for (std::size_t i = 0; i < now.opened.size() && i < seen.opened.size(); ++i) {
        // An achievement may go from closed to open, but not back.
        if (seen.opened[i].second && !now.opened[i].second) {
            out.push_back("the achievement " + seen.opened[i].first + " is gone");
        }
    }
    for (std::size_t i = 0; i < now.shoppers.size() && i < seen.shoppers.size(); ++i) {
        const ShopperProgress& a = seen.shoppers[i];
        const ShopperProgress& b = now.shoppers[i];
        // Experience is kept in single precision.
        const bool lower = b.level < a.level ||
                           (b.level == a.level &&
                            b.experience < a.experience - std::abs(a.experience) * 1e-6 - 1e-6);
        // The level decides first, and experience counts at equal levels. Level 3 with 900 turning
        // into level 4 with 10 is progress; level 3 going from 100 to 99.9 is a loss, as the slack
        // there is about 0.0001.
        if (lower) {
            out.push_back("the shopper kind " + a.name + " fell from level " +
                          std::to_string(a.level) + " with " + number(a.experience) +
                          " experience to level " + std::to_string(b.level) + " with " +
                          number(b.experience));
        }
    }
    return out;
}

}  // namespace soak
