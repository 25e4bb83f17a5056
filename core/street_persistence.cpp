// The street's saved values, each checked as it leaves the store, and the move to a new street
// as one store transaction.
#include <algorithm>
#include <numeric>
#include <string>

#include "core/manager_street.h"
#include "core/number_format.h"
#include "core/order_keys.h"
#include "core/prefs_encoding.h"
#include "core/town_change.h"
#include "platform/prefs.h"

namespace {

// A whole number saved under `key`, kept when it lies in low … high; otherwise the fault is
// logged with the key, what was found and what is used. A save from before streets has no such
// key, and starts from `fallback` with nothing to report.
int read_whole(const Prefs& prefs, engine::Log& log, const std::string& key, int low, int high,
               int fallback) {
    if (!prefs.has_key(key)) {
        return fallback;
    }
    const int value = prefs.get_int(key);
    if (value < low || value > high) {
        const int used = std::clamp(value, low, high);
        log.error(key + ": found " + std::to_string(value) + ", outside " + std::to_string(low) +
                  " to " + std::to_string(high) + "; using " + std::to_string(used));
        return used;
    }
    return value;
}

// A count of coins saved as a money text; an absent key is a game before streets: 0.
double read_coins(const Prefs& prefs, engine::Log& log, const std::string& key) {
    if (!prefs.has_key(key)) {
        return 0;
    }
    const std::string text = prefs.get_string(key);
    double coins = 0;
    if (!parse_money_text(text, coins) || coins < 0) {
        log.error(key + ": found \"" + text + "\", not a number of coins; using 0");
        return 0;
    }
    return coins;
}

// Every key the old street's restore reads: the lots, prices, goods, money, power-ups, orders
// and shoppers. Achievements, the speed-up, the device's flags and the street's own keys stay.
void delete_street_keys(Prefs& prefs, engine::Log& log) {
    const auto indexed = [&prefs](std::initializer_list<const char*> names) {
        for (int i = 0;; ++i) {
            bool found = false;
            for (const char* name : names) {
                const std::string key = name + std::to_string(i);
                if (prefs.has_key(key)) {
                    found = true;
                    prefs.delete_key(key);
                }
            }
            if (!found) {
                return;
            }
        }
    };
    indexed({"LotName", "LotLevel", "LotItem"});
    indexed({"LotBought", "LotPriceGrowth"});
    indexed({"ItemProduceAmount"});
    indexed({"PeopleLevel", "PeopleExperience"});
    prefs.delete_key("PlayerMoney");
    for (const char* name : {"PowerMissionReward", "PowerProduce", "PowerSpawn",
                             "PowerOfflineIncome", "PowerOfflineProduce"}) {
        prefs.delete_key(std::string(name) + "Value");
        prefs.delete_key(std::string(name) + "Bought");
    }
    indexed({"BuildingLevelUpValue", "BuildingLevelUpBought", "PowerDiscountValue",
             "PowerDiscountBought"});
    const StringListRead orders = get_string_list(prefs, log, "SavedMissions");
    for (const std::string& name : orders.values) {
        for (const char* suffix : kMissionKeySuffixes) {
            prefs.delete_key(name + suffix);
        }
    }
    for (const char* key : {"SavedMissions", "MissionLevel", "CurrentMissionTreshold",
                            "CurrentRegenMinute", "CurrentRegenSecond"}) {
        prefs.delete_key(key);
    }
}

}  // namespace

void Manager_Street::f_LoadStreet() {
    const Prefs& prefs = engine().prefs();
    engine::Log& log = engine().log();
    m_Reputation = read_whole(prefs, log, "StreetReputation", 0, kMostReputation, 0);
    m_Moves = read_whole(prefs, log, "StreetMoves", 0, kMostReputation, 0);
    int spent_on_perks = 0;
    for (std::size_t k = 0; k < m_Perks.size(); ++k) {
        c_Perk& perk = m_Perks[k];
        perk.m_Level =
            read_whole(prefs, log, "PerkLevel" + std::to_string(k), 0, perk.f_MaxLevel(), 0);
        spent_on_perks = std::accumulate(perk.m_Costs.begin(), perk.m_Costs.begin() + perk.m_Level,
                                         spent_on_perks);
    }
    // What was spent is what the perks held cost: a save that disagrees is told by its levels.
    m_ReputationSpent = spent_on_perks;
    if (prefs.has_key("StreetReputationSpent") &&
        prefs.get_int("StreetReputationSpent") != spent_on_perks) {
        log.error("StreetReputationSpent: found " +
                  std::to_string(prefs.get_int("StreetReputationSpent")) +
                  ", not what the perks held cost; using " + std::to_string(spent_on_perks));
    }
    if (m_ReputationSpent > m_Reputation) {
        log.error("StreetReputation: found " + std::to_string(m_Reputation) +
                  ", less than the perks held cost; using " + std::to_string(m_ReputationSpent));
        m_Reputation = m_ReputationSpent;
    }
    m_CoinsEarned = read_coins(prefs, log, "StreetCoinsEarned");
    m_CoinsBefore = read_coins(prefs, log, "StreetCoinsBefore");
}

void Manager_Street::f_SaveStreet() {
    Prefs& prefs = engine().prefs();
    Prefs::Transaction together(prefs);
    prefs.set_int("StreetReputation", m_Reputation);
    prefs.set_int("StreetReputationSpent", m_ReputationSpent);
    prefs.set_int("StreetMoves", m_Moves);
    for (std::size_t k = 0; k < m_Perks.size(); ++k) {
        prefs.set_int("PerkLevel" + std::to_string(k), m_Perks[k].m_Level);
    }
    prefs.set_string("StreetCoinsEarned", money_text(m_CoinsEarned));
    prefs.set_string("StreetCoinsBefore", money_text(m_CoinsBefore));
}

// Only the counter of a game that has begun to earn: a town that never earned writes no key.
void Manager_Street::f_WriteCounters() {
    if (m_CoinsEarned > 0 || engine().prefs().has_key("StreetCoinsEarned")) {
        engine().prefs().set_string("StreetCoinsEarned", money_text(m_CoinsEarned));
    }
}

void Manager_Street::f_FinishMove() {
    Prefs& prefs = engine().prefs();
    engine::Log& log = engine().log();
    const int gain =
        read_whole(prefs, log, "StreetMovePending", 0, kMostReputation - m_Reputation, 0);
    const auto head_start = static_cast<std::size_t>(e_Perk::HeadStart);
    const double opening =
        m_StartingMoney + (head_start < m_Perks.size() ? m_Perks[head_start].f_Value() : 0);
    TownChange together(prefs);
    delete_street_keys(prefs, log);
    // A first lot marks the town as saved, so the restore takes the opening money from here.
    prefs.set_string("LotName0", "Lot");
    prefs.set_int("LotLevel0", 0);
    prefs.set_string("LotItem0", "None");
    prefs.set_string("PlayerMoney", money_text(opening));
    prefs.set_int("StreetReputation", m_Reputation + gain);
    prefs.set_int("StreetReputationSpent", m_ReputationSpent);
    prefs.set_int("StreetMoves", m_Moves + 1);
    prefs.set_string("StreetCoinsEarned", money_text(0));
    prefs.set_string("StreetCoinsBefore", money_text(m_CoinsBefore + m_CoinsEarned));
    prefs.delete_key("StreetMovePending");
    m_Reputation += gain;
    m_Moves += 1;
    m_CoinsBefore += m_CoinsEarned;
    m_CoinsEarned = 0;
    if (!together.commit()) {
        log.error(
            "StreetMovePending: the move could not be saved; the old street stays and the "
            "move is made at the next start");
    }
}
