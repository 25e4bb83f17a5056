// The bot's choices, made from what the town shows and carried out by taps.
#include "tools/bot/bot_player.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/manager_gamemanager.h"
#include "core/manager_street.h"
#include "core/town_rules.h"
#include "lots/class_buildings.h"
#include "lots/gameobject_playinglot.h"
#include "missions/gameobject_missionslot.h"
#include "missions/manager_mission.h"
#include "powerups/manager_powerups.h"

namespace {

// The share of its best rate at which a street's reputation has passed its peak.
constexpr double kPastBest = 0.9;

struct Street {
    std::vector<std::string> names;
    std::vector<int> levels;
};

Street street() {
    const Manager_GameManager& gm = *Manager_GameManager::m_Instance;
    return {gm.m_LotName, gm.m_LotLevels};
}

int max_level(const std::string& name) {
    int kind = -1;
    Class_Buildings::m_Instance->f_FindBuildingIndex(name, kind);
    return kind >= 0 ? Class_Buildings::m_Instance->m_BuildingList[kind].m_BuildingMaxLevel : 0;
}

bool tap_lot(BotTown& town, int index) {
    return town.tap(&Manager_GameManager::m_Instance->m_LotsList.at(index)->game_object());
}

// Selects `from`, then taps `onto`: the town's rules decide what the two make.
bool join(BotTown& town, int from, int onto) {
    return tap_lot(town, from) && tap_lot(town, onto);
}

// Two shops of one kind and level below its top, the lower lot index first.
std::optional<std::pair<int, int>> equal_pair(const Street& s) {
    for (std::size_t a = 0; a < s.names.size(); ++a) {
        if (s.levels[a] <= 0 || s.levels[a] >= max_level(s.names[a])) {
            continue;
        }
        for (std::size_t b = a + 1; b < s.names.size(); ++b) {
            if (s.names[b] == s.names[a] && s.levels[b] == s.levels[a]) {
                return std::pair{static_cast<int>(a), static_cast<int>(b)};
            }
        }
    }
    return std::nullopt;
}

// The first lot with a shop of `name` at its kind's top level, other than `besides`.
int top_shop(const Street& s, const std::string& name, int besides = -1) {
    for (std::size_t i = 0; i < s.names.size(); ++i) {
        if (static_cast<int>(i) != besides && s.names[i] == name && s.levels[i] > 0 &&
            s.levels[i] == max_level(name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Level-1 shops of `name` the street holds, counting a level-L shop as 2^(L-1) of them.
int units(const Street& s, const std::string& name) {
    int out = 0;
    for (std::size_t i = 0; i < s.names.size(); ++i) {
        if (s.names[i] == name && s.levels[i] > 0) {
            out += 1 << (s.levels[i] - 1);
        }
    }
    return out;
}

bool empty_lot(const Street& s) {
    for (const std::string& name : s.names) {
        if (name == "Lot") {
            return true;
        }
    }
    return false;
}

// The partners to combine next: cafe and bookstore into a mall first; else the starting kinds,
// into a cafe or a bookstore, keeping the two even, as the mall needs both. A shop the lagging
// kind wants waits for its partner, unless the street is full and it must make room.
std::optional<std::pair<int, int>> partner_pair(const Street& s) {
    const auto pair_of = [&s](const char* one,
                              const char* other) -> std::optional<std::pair<int, int>> {
        const int a = top_shop(s, one);
        const int b = top_shop(s, other, a);
        if (a < 0 || b < 0 || town_rules::combined_kind(one, other).empty()) {
            return std::nullopt;
        }
        return std::pair{a, b};
    };
    if (auto mall = pair_of("Cafe", "Bookstore")) {
        return mall;
    }
    const int cafes = units(s, "Cafe");
    const int books = units(s, "Bookstore");
    const auto cafe = pair_of("Food Store", "Grocery");
    auto book = pair_of("Photocopy Store", "Food Store");
    if (!book) {
        book = pair_of("Photocopy Store", "Grocery");
    }
    if (cafe && cafes <= books) {
        return cafe;
    }
    if (book && books <= cafes) {
        return book;
    }
    if (!empty_lot(s)) {
        return cafe ? cafe : book;
    }
    return std::nullopt;
}

// The naive player's partners: the first two top-level shops, in lot order, that make something.
std::optional<std::pair<int, int>> first_partners(const Street& s) {
    for (std::size_t a = 0; a < s.names.size(); ++a) {
        if (s.levels[a] <= 0 || s.levels[a] != max_level(s.names[a])) {
            continue;
        }
        for (std::size_t b = a + 1; b < s.names.size(); ++b) {
            if (s.levels[b] > 0 && s.levels[b] == max_level(s.names[b]) &&
                !town_rules::combined_kind(s.names[a], s.names[b]).empty()) {
                return std::pair{static_cast<int>(a), static_cast<int>(b)};
            }
        }
    }
    return std::nullopt;
}

void claim_orders(BotTown& town, LookResult& out) {
    engine::GameObject* badge = town.find("MissionsBadge");
    if (badge == nullptr || !town.tap("MissionsButton")) {
        return;
    }
    // The rows show their claim controls once the open panel has been drawn.
    town.frame();
    const engine::GameObject& list = *Manager_Mission::m_Instace->m_MissionContainer;
    for (std::size_t i = 0; i < list.child_count(); ++i) {
        engine::GameObject* row = list.child(i);
        if (row->get<GameObject_MissionSlot>() != nullptr && row->active_self() &&
            town.tap(row->find_child("Claim"))) {
            out.claims += 1;
        }
    }
    town.tap("MissionsClose");
}

void join_shops(BotTown& town, BotPlayer player, LookResult& out,
                const std::function<void()>& after_tap) {
    for (;;) {
        const Street s = street();
        const auto pair = equal_pair(s);
        const auto partners = pair                             ? std::nullopt
                              : player == BotPlayer::Attentive ? partner_pair(s)
                                                               : first_partners(s);
        if (!pair && !partners) {
            return;
        }
        const auto [from, onto] = pair ? *pair : *partners;
        join(town, from, onto);
        // A join the town refused (its save failed) would be tried for ever.
        const Street after = street();
        if (after.names == s.names && after.levels == s.levels) {
            return;
        }
        (pair ? out.merges : out.combinations) += 1;
        after_tap();
    }
}

// One thing the shops at the bottom or the power-up shop sell.
struct Offer {
    double price = 0;
    int shop = -1;              // a buy button, 0 to 2
    const char* row = nullptr;  // else a power-up row
};

// The naive player reads the buy button: one that says its shop would have no partner is passed.
bool warned_off(int shop) {
    const engine::Scene& scene = Manager_GameManager::m_Instance->game_object().scene();
    const engine::GameObject* hint = scene.find("ShopHint" + std::to_string(shop));
    const auto* text = hint ? hint->get<engine::Text>() : nullptr;
    return text != nullptr && text->text == "No partner";
}

std::optional<Offer> cheapest_offer(BotPlayer player) {
    const Manager_GameManager& gm = *Manager_GameManager::m_Instance;
    const Manager_PowerUps& p = *Manager_PowerUps::m_Instance;
    std::optional<Offer> best;
    const auto consider = [&best](Offer offer) {
        if (!best || offer.price < best->price) {
            best = offer;
        }
    };
    // A kind whose top-level shop already stands waiting for a partner would only add another
    // one waiting.
    const Street s = street();
    if (empty_lot(s)) {
        const std::vector<c_Building>& kinds = Class_Buildings::m_Instance->m_BuildingList;
        for (int k = 0; k < 3; ++k) {
            if (player == BotPlayer::Naive ? !warned_off(k)
                                           : top_shop(s, kinds.at(k).m_BuildingName) < 0) {
                consider({gm.m_LotPrices.at(k).m_LotPrice, k, nullptr});
            }
        }
    }
    const auto row = [&consider](const c_BasePowerUps& record, const char* name) {
        if (record.m_Bought < record.m_MaxLevel) {
            consider({record.m_Price, -1, name});
        }
    };
    row(p.m_PowerSpawn, "PowerUpSpawn");
    row(p.m_PowerProduce, "PowerUpProduce");
    row(p.m_PowerMissionReward, "PowerUpMissionReward");
    if (player == BotPlayer::Naive) {
        row(p.m_PowerOfflineIncome, "PowerUpOfflineIncome");
        row(p.m_PowerOfflineProduce, "PowerUpOfflineProduce");
    }
    const char* discounts[] = {"PowerUpDiscount0", "PowerUpDiscount1", "PowerUpDiscount2"};
    const char* level_ups[] = {"PowerUpBuildingLevelUp0", "PowerUpBuildingLevelUp1",
                               "PowerUpBuildingLevelUp2"};
    for (int k = 0; k < 3; ++k) {
        row(p.m_PowerDiscount.at(k), discounts[k]);
        row(p.m_BuildingLevelUp.at(k), level_ups[k]);
    }
    return best;
}

// Opens the power-up shop, waits for its rows to show their prices, taps the row's buy button
// and closes the shop again.
bool buy_powerup(BotTown& town, const char* row_name) {
    if (!town.tap("PowerUpsButton")) {
        return false;
    }
    town.frame();
    engine::GameObject* row = town.find(row_name);
    const bool tapped = row != nullptr && town.tap(row->find_child("Buy"));
    town.tap("PowerUpsClose");
    return tapped;
}

void buy(BotTown& town, BotPlayer player, LookResult& out, const std::function<void()>& after_tap) {
    Manager_GameManager& gm = *Manager_GameManager::m_Instance;
    for (;;) {
        const std::optional<Offer> offer = cheapest_offer(player);
        if (!offer || gm.m_PlayerMoney < offer->price) {
            return;
        }
        const double before = gm.m_PlayerMoney;
        const bool tapped = offer->row != nullptr
                                ? buy_powerup(town, offer->row)
                                : town.tap("ShopButton" + std::to_string(offer->shop));
        if (!tapped || gm.m_PlayerMoney >= before) {
            return;
        }
        out.spent += before - gm.m_PlayerMoney;
        (offer->row != nullptr ? out.powerups_bought : out.shops_bought) += 1;
        after_tap();
        // A level-up lifts standing shops; a new shop may have a partner already.
        join_shops(town, player, out, after_tap);
    }
}

void buy_perks(BotTown& town, LookResult& out) {
    for (;;) {
        const Manager_Street& street = *Manager_Street::m_Instance;
        int cheapest = -1;
        int price = 0;
        for (std::size_t k = 0; k < street.m_Perks.size(); ++k) {
            const c_Perk& perk = street.m_Perks[k];
            if (perk.m_Level < perk.f_MaxLevel()) {
                const int cost = perk.m_Costs[static_cast<std::size_t>(perk.m_Level)];
                if (cheapest < 0 || cost < price) {
                    cheapest = static_cast<int>(k);
                    price = cost;
                }
            }
        }
        if (cheapest < 0 || price > street.f_Balance() || !town.tap("StreetButton")) {
            return;
        }
        town.frame();
        const int before = street.f_Balance();
        engine::GameObject* row = town.find("PerkRow" + std::to_string(cheapest));
        const bool tapped = row != nullptr && town.tap(row->find_child("Buy"));
        town.tap("StreetClose");
        if (!tapped || street.f_Balance() >= before) {
            return;
        }
        out.perks_bought += 1;
    }
}

// Reputation multiplies income, so a move is worth most when the share by which it would raise
// the income bonus, per hour of this street, stops rising: from then on a new street grows the
// bonus faster than this one.
bool wants_move(BotTown& town, BotPlayer player, BotMemory& memory) {
    const Manager_Street& street = *Manager_Street::m_Instance;
    if (!street.f_CanMove()) {
        return false;
    }
    if (player == BotPlayer::Naive) {
        return true;
    }
    const double hours = (town.seconds() - memory.street_opened) / 3600;
    const double after = 1 + street.m_IncomePerPoint * (street.m_Reputation + street.f_MoveGain());
    const double rate = hours > 0 ? std::log(after / street.f_IncomeFactor()) / hours : 0;
    memory.best_rate = std::max(memory.best_rate, rate);
    return rate < memory.best_rate * kPastBest;
}

bool move_street(BotTown& town) {
    if (!town.tap("StreetButton")) {
        return false;
    }
    town.frame();
    const bool asked = town.tap("MoveButton");
    town.frame();
    if (!asked || !town.tap("MoveYes")) {
        town.tap("MoveNo");
        town.tap("StreetClose");
        return false;
    }
    return true;
}

}  // namespace

LookResult look_and_tap(BotTown& town, BotPlayer player, BotMemory& memory,
                        const std::function<void()>& after_tap) {
    LookResult out;
    claim_orders(town, out);
    join_shops(town, player, out, after_tap);
    buy(town, player, out, after_tap);
    if (Manager_Street::m_Instance) {
        buy_perks(town, out);
        if (wants_move(town, player, memory) && move_street(town)) {
            out.moved = true;
            memory = BotMemory{town.seconds(), 0};
        }
    }
    return out;
}
