// shopstreet-bot: plays the real town as an attentive player, faster than real time, and prints
// the pace of the game: the first shop of each kind and level, money and income over time.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/manager_gamemanager.h"
#include "core/manager_street.h"
#include "lots/gameobject_playinglot.h"
#include "missions/gameobject_missionslot.h"
#include "missions/manager_mission.h"
#include "powerups/manager_powerups.h"
#include "time/manager_timestamp.h"
#include "tools/bot/bot_command_line.h"
#include "tools/bot/bot_pace.h"
#include "tools/bot/bot_player.h"
#include "tools/bot/bot_town.h"

namespace {

std::string coins(double value) {
    char out[64];
    // 1250000 prints as "1.25 M" and 999999 as "999999".
    if (value >= 1e6) {
        std::snprintf(out, sizeof out, "%.2f M", value / 1e6);
    } else {
        std::snprintf(out, sizeof out, "%.0f", value);
    }
    return out;
}

// The three buy buttons' prices, as the bottom bar shows them.
std::string shop_prices() {
    const Manager_GameManager& gm = *Manager_GameManager::m_Instance;
    std::string out;
    for (const c_LotPrices& record : gm.m_LotPrices) {
        out += (out.empty() ? "" : " / ") + coins(record.m_LotPrice);
    }
    return out;
}

// Sums the levels bought over the same nine records that the bot's cheapest_offer chooses from; a
// power-up added to one belongs in the other.
int powerup_levels() {
    const Manager_PowerUps& p = *Manager_PowerUps::m_Instance;
    int out = p.m_PowerMissionReward.m_Bought + p.m_PowerProduce.m_Bought + p.m_PowerSpawn.m_Bought;
    for (int k = 0; k < 3; ++k) {
        out += p.m_PowerDiscount.at(k).m_Bought + p.m_BuildingLevelUp.at(k).m_Bought;
    }
    return out;
}

// The reputation earned and the perk levels held, "12 | 1 / 2 / 0".
std::string street_text() {
    const Manager_Street* street = Manager_Street::m_Instance;
    if (!street) {
        return "0 | 0";
    }
    std::string levels;
    for (const c_Perk& perk : street->m_Perks) {
        levels += (levels.empty() ? "" : " / ") + std::to_string(perk.m_Level);
    }
    return std::to_string(street->m_Reputation) + " | " + levels;
}

// The most an open order pays.
double best_order() {
    double out = 0;
    const engine::GameObject& list = *Manager_Mission::m_Instace->m_MissionContainer;
    for (std::size_t i = 0; i < list.child_count(); ++i) {
        const auto* slot = list.child(i)->get<GameObject_MissionSlot>();
        if (slot != nullptr && list.child(i)->active_self()) {
            out = std::max(out, static_cast<double>(slot->f_RewardToPay()));
        }
    }
    return out;
}

// What eight hours away would pay the street as it stands, by the game's own payout.
double night_pay() {
    const Manager_GameManager& gm = *Manager_GameManager::m_Instance;
    const int32_t away = Manager_TimeStamp::m_OfflineSecond;
    Manager_TimeStamp::m_OfflineSecond = 8 * 3600;
    double out = 0;
    for (std::size_t i = 0; i < gm.m_LotsList.size(); ++i) {
        if (gm.m_LotsList[i]->m_LotName != "Lot") {
            out += gm.f_CaclculateMoney(static_cast<int>(i));
        }
    }
    Manager_TimeStamp::m_OfflineSecond = away;
    return out;
}

std::string minutes_text(double minutes) {
    char out[32];
    std::snprintf(out, sizeof out, "%.1f", std::isfinite(minutes) ? minutes : 0.0);
    return out;
}

// The long game's goals that a game of `end` seconds missed, one line each.
std::vector<std::string> missed_goals(const PaceWatch& watch, double end, double best_order,
                                      double night) {
    std::vector<std::string> out;
    if (watch.longest_wait(end) > 10 * 60) {
        out.push_back("a wait of more than 10 min");
    }
    if (watch.longest_without_goal(end) > 45 * 60) {
        out.push_back("a stretch of more than 45 min without a new goal");
    }
    if (watch.resets() < 2) {
        out.push_back("fewer than 2 moves");
    }
    if (best_order < 1) {
        out.push_back("no order after the first move paid a minute of income");
    }
    if (night < 30) {
        out.push_back("an 8-hour night with the Night Shift paid less than 30 minutes");
    }
    return out;
}

// Running sums since the start of the game. A copy taken at each table row lets the next row work
// out its rates by subtraction.
struct Totals {
    double earned = 0;
    int purchases = 0;
    int claims = 0;
};

}  // namespace

int main(int argc, char** argv) {
    BotOptions o;
    o.data = SHOPSTREET_SOURCE_DIR "/data";
    std::string error;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--help") {
            std::cout << bot_usage();
            return 0;
        }
    }
    if (!parse_bot_command_line({argv + 1, argv + argc}, o, error)) {
        std::cerr << "shopstreet-bot: " << error << "\n" << bot_usage();
        return 2;
    }
    std::vector<Milestone> quoted;
    if (!o.check.empty()) {
        std::ifstream file(o.check);
        std::stringstream text;
        text << file.rdbuf();
        quoted = read_milestones(text.str());
        if (!file || quoted.empty()) {
            std::cerr << "shopstreet-bot: " << o.check << " quotes no milestones\n";
            return 1;
        }
    }
    BotTown town(o.data, o.seed, o.frame);
    if (!town.error().empty()) {
        std::cerr << town.error() << "\n";
        return 1;
    }
    const double every = (o.every > 0 ? o.every : o.minutes / 10) * 60;
    const double end = o.minutes * 60;

    std::cout << "Shopstreet bot: seed " << o.seed << ", " << clock_text(end)
              << " of game time, a look every " << o.look << " s, frames of " << o.frame
              << " s\n\n";
    std::ostringstream rows;
    rows << "| Game time | Money | Income per minute | Shops bought | Power-up levels | Orders "
            "claimed | Purchases per hour | Shop prices | Reputation | Perk levels | Best order "
            "(min) | 8-hour night (min) |\n|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    PaceLog pace;
    PaceWatch watch;
    BotMemory memory;
    std::vector<bool> perk_seen;
    std::ostringstream street_moves;
    double best_order_after = 0;
    double last_night = 0;
    Totals totals;
    Totals at_last_row;
    double next_row = every;
    double last_row = 0;
    while (town.seconds() < end) {
        // A move builds the town anew: its managers are looked up at every turn.
        const Manager_GameManager& gm = *Manager_GameManager::m_Instance;
        const double money_before = gm.m_PlayerMoney;
        const auto observe = [&] {
            const std::size_t known = pace.milestones().size();
            pace.observe(town.seconds(), gm.m_LotName, gm.m_LotLevels);
            if (pace.milestones().size() > known) {
                watch.goal(town.seconds());
            }
        };
        observe();
        const LookResult looked = look_and_tap(town, o.player, memory, observe);
        if (looked.shops_bought + looked.powerups_bought + looked.perks_bought > 0) {
            watch.purchase(town.seconds());
        }
        if (const Manager_Street* street = Manager_Street::m_Instance) {
            perk_seen.resize(street->m_Perks.size());
            for (std::size_t k = 0; k < street->m_Perks.size(); ++k) {
                if (!perk_seen[k] && street->m_Perks[k].m_Level > 0) {
                    perk_seen[k] = true;
                    watch.goal(town.seconds());
                }
            }
        }
        totals.purchases += looked.shops_bought + looked.powerups_bought;
        totals.claims += looked.claims;
        totals.earned += gm.m_PlayerMoney - money_before + looked.spent;
        if (looked.moved) {
            // The street as it is left, at its best: its orders and a night, in minutes of the
            // income it earns.
            const Manager_Street& street = *Manager_Street::m_Instance;
            const double income = street.f_IncomePerMinute();
            const double order = best_order() / income;
            const double night = night_pay() / income;
            if (street.m_Moves > 0) {
                best_order_after = std::max(best_order_after, order);
                if (street.m_Perks[1].m_Level > 0) {
                    last_night = night;
                }
            }
            street_moves << "| " << clock_text(town.seconds()) << " | " << street.m_Moves + 1
                         << " | " << street.m_Reputation + street.f_MoveGain() << " | "
                         << minutes_text(order) << " | " << minutes_text(night) << " |\n";
            watch.move(town.seconds());
            town.play(o.look);
            continue;
        }
        const double money_after = gm.m_PlayerMoney;
        town.play(o.look);
        totals.earned += gm.m_PlayerMoney - money_after;
        if (town.seconds() + 1e-6 >= next_row) {
            const double minutes = (town.seconds() - last_row) / 60;
            const double income = (totals.earned - at_last_row.earned) / minutes;
            last_row = town.seconds();
            rows << "| " << clock_text(next_row) << " | " << coins(gm.m_PlayerMoney) << " | "
                 << coins(income) << " | " << gm.f_LoadShopsBought() << " | " << powerup_levels()
                 << " | " << totals.claims << " | "
                 << std::lround((totals.purchases - at_last_row.purchases) / minutes * 60) << " | "
                 << shop_prices() << " | " << street_text() << " | "
                 << minutes_text(best_order() / income) << " | "
                 << minutes_text(night_pay() / income) << " |\n";
            at_last_row = totals;
            next_row += every;
        }
    }

    std::cout << "| Milestone | Game time |\n|---|---|\n";
    for (const Milestone& m : pace.milestones()) {
        std::cout << "| " << m.name << " | " << clock_text(m.seconds) << " |\n";
    }
    std::cout << "\n" << rows.str();
    if (!street_moves.str().empty()) {
        std::cout << "\n| Move | Street | Reputation | Best order (min) | 8-hour night (min) "
                     "|\n|---|---|---|---|---|\n"
                  << street_moves.str() << "\nafter the first move: best order "
                  << minutes_text(best_order_after) << " min of income, 8-hour night "
                  << minutes_text(last_night) << " min with the Night Shift\n";
    }
    int status = 0;
    if (!o.check.empty()) {
        const std::vector<std::string> moves =
            pace_moves(quoted, pace.milestones(), o.minutes, o.tolerance);
        std::cout << "\n";
        for (const std::string& line : moves) {
            std::cout << "pace moved: " << line << "\n";
        }
        std::cout << "checked against " << o.check << ": " << moves.size()
                  << " milestones of the first " << o.minutes << " minutes moved by more than "
                  << o.tolerance * 100 << "%\n";
        status = moves.empty() ? 0 : 1;
    }
    if (o.goals) {
        const std::vector<std::string> missed =
            missed_goals(watch, end, best_order_after, last_night);
        for (const std::string& line : missed) {
            std::cout << "goal missed: " << line << "\n";
        }
        status = missed.empty() ? status : 1;
    }
    std::cout << "\n" << watch.summary(end) << "\n";
    return status;
}
