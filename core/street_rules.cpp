// What reputation and perks do: the income bonus, the night pay, the orders' bonus, the gain of
// a move and when a street may be left.
#include <algorithm>
#include <cmath>

#include "core/manager_gamemanager.h"
#include "core/manager_street.h"
#include "core/number_format.h"
#include "core/order_keys.h"
#include "core/power_up_effects.h"
#include "core/town_lot.h"

namespace {

// A shop sends its shoppers no faster than this, whatever the spawn power-up says.
constexpr double kShortestSpawn = 1;

// Gives null when no street manager is registered or its list has no entry at that place, and
// callers treat null as a perk not held. The pointer leads into m_Perks, so it must not be kept
// across a change of that list.
const c_Perk* perk(Manager_Street::e_Perk p_Perk) {
    const Manager_Street* street = Manager_Street::m_Instance;
    const auto index = static_cast<std::size_t>(p_Perk);
    return street && index < street->m_Perks.size() ? &street->m_Perks[index] : nullptr;
}

}  // namespace

double c_Perk::f_Value() const {
    if (m_Level <= 0 || m_Values.empty()) {
        return 0;
    }
    // Level 1 reads the first value. A level of 5 where f_MaxLevel() is 3 reads the third, which
    // needs f_MaxLevel() to lie between 1 and the number of values.
    return m_Values[static_cast<std::size_t>(std::min(m_Level, f_MaxLevel()) - 1)];
}

double Manager_Street::f_IncomeFactor() const {
    return 1 + m_IncomePerPoint * m_Reputation;
}

double Manager_Street::f_WithIncomeBonus(double p_Coins) {
    // Without reputation the amount goes back as it came, not even rounded.
    if (!m_Instance || m_Instance->m_Reputation <= 0) {
        return p_Coins;
    }
    return std::round(p_Coins * m_Instance->f_IncomeFactor());
}

// The lasting income bonus holds while the player is away too.
double Manager_Street::f_NightFactor() {
    if (!m_Instance) {
        return 1;
    }
    const c_Perk* night = perk(e_Perk::NightShift);
    // The perk's value takes the place of the 1 and is not added to it: 1.5 with an income factor
    // of 1.2 pays 1.8.
    return (night && night->m_Level > 0 ? night->f_Value() : 1) * m_Instance->f_IncomeFactor();
}

double Manager_Street::f_OrderBonus() {
    const c_Perk* regulars = perk(e_Perk::Regulars);
    if (!regulars || regulars->m_Level <= 0 || !Manager_GameManager::m_Instance) {
        return 0;
    }
    // The perk's value counts minutes of income: 2 at 300 coins a minute gives 600, up to
    // kMostOrderBonus. The reputation bonus is already inside f_IncomePerMinute(), so it must not
    // be applied again.
    return std::min(std::round(regulars->f_Value() * m_Instance->f_IncomePerMinute()),
                    kMostOrderBonus);
}

double Manager_Street::f_IncomePerMinute() const {
    const Manager_GameManager* gm = Manager_GameManager::m_Instance;
    if (!gm) {
        return 0;
    }
    const double faster = gm->m_PowerUpEffects ? gm->m_PowerUpEffects->f_SpawnValue() : 0;
    double per_second = 0;
    for (const TownLot* lot : gm->m_LotsList) {
        if (lot->m_LotName == "Lot" || !(lot->m_MaxSpawnTime > 0)) {
            continue;
        }
        // The floor keeps the divisor below above zero: 5 seconds less 4.5 counts as 1, not 0.5.
        const double interval = std::max(lot->m_MaxSpawnTime - faster, kShortestSpawn);
        // The average spend over the interval: 10 to 20 coins every 5 seconds adds 3 a second, 180
        // a minute before the reputation factor.
        per_second += (lot->m_MinimumSpend + lot->m_MaximumSpend) / 2 / interval;
    }
    return per_second * 60 * f_IncomeFactor();
}

int Manager_Street::f_MoveGain() const {
    if (!(m_CoinsEarned > 0) || !(m_CoinsPerPoint > 0)) {
        return 0;
    }
    const auto points = [this](double coins) {
        return std::floor(std::pow(coins / m_CoinsPerPoint, m_GainPower));
    };
    // Points are counted on the running total, so what falls short of a point here counts on the
    // next street. With 100 coins per point and a power of 0.5, 400 before and 500 now give 3 - 2
    // = 1.
    const double gain = points(m_CoinsBefore + m_CoinsEarned) - points(m_CoinsBefore);
    // Clamped while still a double, because converting one too large for an int is undefined. The
    // upper bound keeps the new total within kMostReputation, and m_Reputation must not already
    // exceed it.
    return static_cast<int>(std::clamp<double>(gain, 0, kMostReputation - m_Reputation));
}

// Needs at least one point to gain and a shop of kind m_MoveFrom on some lot, whatever its level.
bool Manager_Street::f_CanMove() const {
    const Manager_GameManager* gm = Manager_GameManager::m_Instance;
    return gm && f_MoveGain() >= 1 &&
           std::find(gm->m_LotName.begin(), gm->m_LotName.end(), m_MoveFrom) != gm->m_LotName.end();
}

// The two lists describe what f_FinishMove carries over and what delete_street_keys removes, so a
// change there has to be told here too.
std::string Manager_Street::f_ConfirmText() const {
    const int gain = f_MoveGain();
    return "Move to a new street?\n"
           "You keep: your reputation, " +
           format_0(m_Reputation) + " + " + format_0(gain) +
           " from this street (each point makes shoppers pay " + format_0(m_IncomePerPoint * 100) +
           "% more), your perks, your achievements and your statistics.\n"
           "You leave behind: every shop, your coins, the shop prices, your goods, your "
           "power-ups, the open orders and the order level, and the shoppers' levels.";
}
