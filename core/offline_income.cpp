// Paying for the time away once per load of the town, and opening the tutorial on the first play.
#include <cmath>
#include <cstdint>
#include <string>

#include "core/account_flags.h"
#include "core/game_clock.h"
#include "core/manager_gamemanager.h"
#include "core/manager_street.h"
#include "core/number_format.h"
#include "core/power_up_effects.h"
#include "core/prefs_encoding.h"
#include "core/town_change.h"
#include "core/town_lot.h"
#include "platform/prefs.h"

namespace {

// A number cut toward zero to a 32-bit integer; values beyond its range stop at its ends.
int32_t cut(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value <= INT32_MIN) {
        return INT32_MIN;
    }
    if (value >= INT32_MAX) {
        return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

// The count label inside a goods row's first child: on the child itself or below it.
engine::Text* count_label(engine::GameObject& p_Object) {
    if (auto* text = p_Object.get<engine::Text>()) {
        return text;
    }
    for (std::size_t i = 0; i < p_Object.child_count(); ++i) {
        if (auto* text = count_label(*p_Object.child(i))) {
            return text;
        }
    }
    return nullptr;
}

}  // namespace

// Every frame until it has acted once: the login first, then, for a returning player, the
// seconds away measured by this load's time fetch.
void Manager_GameManager::f_OfflineLoad() {
    if (!LoginFlag::m_LoggedIn || m_OfflineIncome) {
        return;
    }
    if (FirstPlayFlag::m_FirstTime) {
        FirstPlayFlag::m_FirstTime = false;
        set_bool(engine().prefs(), "FirstTimePlaying", false);
        if (m_HowToPlay) {
            m_HowToPlay->set_active(true);
        }
        m_OfflineIncome = true;
        return;
    }
    if (!GameClock::m_TimeCounting || !GameClock::m_OfflineMeasured) {
        return;
    }
    m_OfflineCanvas->set_active(true);
    f_LoadOfflineIncome();
    m_OfflineIncome = true;
}

// The money, the goods and the exit time land together: after a crash or a new load of the
// town the next measure starts from this payment, so the same absence is never paid twice. A
// payout the store cannot take is not made: its panel closes, and the next load of the town pays
// the same absence, measured from the exit time still on disk.
void Manager_GameManager::f_LoadOfflineIncome() {
    Prefs& prefs = engine().prefs();
    TownChange change(prefs);
    double sum = 0;
    for (std::size_t i = 0; i < m_LotsList.size(); ++i) {
        if (m_LotsList[i]->m_LotName == "Lot") {
            continue;
        }
        const int money = f_CaclculateMoney(static_cast<int>(i));
        if (f_AddMoney(money, "the offline income")) {
            sum += money;
        }
        const int kind = static_cast<int>(m_LotItems[i]);
        if (kind >= 0 && kind < 6) {
            f_UpdateProducedItems(kind, static_cast<int>(i));
        }
    }
    f_MoneyOnly();
    GameClock::f_SaveExitTime(prefs);
    if (!change.commit()) {
        m_OfflineCanvas->set_active(false);
        return;
    }
    t_OfflineDoubleDue = true;

    m_MoneyOffline->text = "+" + format_0(sum);
    bool earned = sum > 0;
    for (std::size_t k = 0; k < 6; ++k) {
        engine::GameObject* row = m_ProductionOffline->child(k);
        if (t_ProductionEarn[k] <= 0) {
            row->set_active(false);
            continue;
        }
        earned = true;
        engine().log().debug(row->name());
        row->set_active(true);
        if (engine::Text* count = count_label(*row->child(0))) {
            count->text = format_0(t_ProductionEarn[k]);
        }
    }
    // A video for twice nothing is no offer.
    if (m_OfflineDouble) {
        m_OfflineDouble->set_active(earned);
    }
}

// The doubling reward: the same amounts once more, with the goods in the same store transaction,
// then the panel closes. A second reward for the same payout pays nothing.
void Manager_GameManager::f_LoadOfflineRewards() {
    if (!t_OfflineDoubleDue) {
        return;
    }
    t_OfflineDoubleDue = false;
    TownChange change(engine().prefs());
    for (std::size_t i = 0; i < m_LotsList.size(); ++i) {
        if (m_LotsList[i]->m_LotName == "Lot") {
            continue;
        }
        f_AddMoney(f_CaclculateMoney(static_cast<int>(i)), "the doubled offline income");
        const int kind = static_cast<int>(m_LotItems[i]);
        if (kind >= 0 && kind < 6) {
            f_UpdateProducedItems(kind, static_cast<int>(i));
        }
    }
    f_MoneyOnly();
    change.commit();
    m_OfflineCanvas->set_active(false);
}

// The offline panel's line for the orders made for the time away.
void Manager_GameManager::f_MissionTextUpdate(float p_RegenMission) {
    if (m_MissionOffline) {
        m_MissionOffline->text = format_0(p_RegenMission) + " New Missions !";
    }
}

// The shoppers that would have come (S / T), each paying the minimum spend scaled by the
// offline power-up, over 50.
int Manager_GameManager::f_CaclculateMoney(int p_LotsIndex) const {
    const TownLot& lot = *m_LotsList.at(static_cast<std::size_t>(p_LotsIndex));
    const double scaled_spend =
        lot.m_MinimumSpend * static_cast<double>(m_PowerUpEffects->f_OfflineIncomeValue());
    const int32_t w = cut(scaled_spend);
    const float s = static_cast<float>(GameClock::m_OfflineSecond);
    const int32_t money = cut(s / lot.m_MaxSpawnTime * static_cast<float>(w) / 50.0f);
    return cut(money * Manager_Street::f_NightFactor());
}

void Manager_GameManager::f_UpdateProducedItems(int p_Index, int p_LotIndex) {
    const TownLot& lot = *m_LotsList.at(static_cast<std::size_t>(p_LotIndex));
    const float s = static_cast<float>(GameClock::m_OfflineSecond);
    // The goods made while away follow the Offline Goods power-up, which the player buys for them.
    const float goods_factor = m_PowerUpEffects->f_OfflineProduceValue();
    const int32_t goods =
        cut(cut(s / lot.m_MaxProduceTime * goods_factor / 20.0f) * Manager_Street::f_NightFactor());
    const auto k = static_cast<std::size_t>(p_Index);
    // A long absence of a big town would carry the count past the inventory's cap.
    m_ItemProduced.at(k).f_Add(goods);
    t_ProductionEarn.at(k) += goods;
    f_ItemProduceOnly(p_Index);
}
