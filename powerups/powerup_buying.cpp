// Power-up prices, refreshed every frame, and buying a level with the saves that land together.
#include <array>
#include <string>

#include "core/manager_gamemanager.h"
#include "core/number_format.h"
#include "core/town_change.h"
#include "core/town_lot.h"
#include "platform/prefs.h"
#include "powerups/manager_powerups.h"

namespace {

// A level-up lifts standing shops by these names, whatever the catalogue calls its kinds.
constexpr std::array<const char*, 3> kBuyableNames{"Photocopy Store", "Food Store", "Grocery"};

// Runs one buy attempt and the kind's save. A bought level lands in the store together with the
// money paid for it (and the shops it lifted), so a crash can neither give the level away free
// nor lose the lift; and when the store cannot take them, the level is not bought at all, so the
// town in play never runs ahead of the one on disk.
template <class Buy, class Save>
void buy_and_save(Manager_PowerUps& powerups, Prefs& prefs, Buy buy, Save save, bool lifts_shops) {
    Manager_GameManager& gm = *Manager_GameManager::m_Instance;
    TownChange change(prefs);
    const bool bought = buy();
    // Until the first save of the records has landed, one kind's keys go with all of them:
    // without the first record's marker they would read as a damaged store.
    if (prefs.has_key("PowerMissionRewardValue")) {
        save();
    } else {
        powerups.f_SaveAllPowerUp();
    }
    if (bought) {
        gm.f_MoneyOnly();
        if (lifts_shops) {
            gm.f_SaveLotData();
        }
    }
    change.commit();
}

}  // namespace

void Manager_PowerUps::update() {
    f_Pricing(m_PowerMissionReward);
    for (std::size_t i = 0; i < 3; ++i) {
        f_Pricing(m_BuildingLevelUp[i]);
        f_Pricing(m_PowerDiscount[i]);
    }
    f_Pricing(m_PowerProduce);
    f_Pricing(m_PowerSpawn);
    f_Pricing(m_PowerOfflineIncome);
    f_Pricing(m_PowerOfflineProduce);
}

void Manager_PowerUps::f_Pricing(c_BasePowerUps& m_DefinePrice) {
    // Linear in the levels bought. The growth stays in single precision, as it always has, so
    // the raw price can miss a whole number by a hair (240.0000035762787); a player pays whole
    // coins, rounded like shop prices, and the price compared, paid and shown is that one.
    const float g = m_DefinePrice.m_PriceGrowth / 100.0f;
    m_DefinePrice.m_Price = round_half_even(m_DefinePrice.m_BasePrice +
                                            (m_DefinePrice.m_BasePrice * m_DefinePrice.m_Bought) *
                                                static_cast<double>(g));
}

bool Manager_PowerUps::f_BuyingFormula(c_BasePowerUps& m_DefinePrice, float m_AddsValue) {
    Manager_GameManager& gm = *Manager_GameManager::m_Instance;
    if (gm.m_PlayerMoney < m_DefinePrice.m_Price ||
        m_DefinePrice.m_Bought >= m_DefinePrice.m_MaxLevel) {
        return false;
    }
    gm.m_PlayerMoney -= m_DefinePrice.m_Price;
    m_DefinePrice.m_Bought += 1;
    m_DefinePrice.m_Value += m_AddsValue;
    f_Pricing(m_DefinePrice);
    return true;
}

bool Manager_PowerUps::f_BuyingFormula(c_BasePowerUps& m_DefinePrice, float m_AddsValue,
                                       int p_Index) {
    if (!f_BuyingFormula(m_DefinePrice, m_AddsValue)) {
        return false;
    }
    Manager_GameManager& gm = *Manager_GameManager::m_Instance;
    const int level = static_cast<int>(m_BuildingLevelUp.at(p_Index).m_Value);
    const std::string name = kBuyableNames.at(p_Index);
    for (std::size_t k = 0; k < gm.m_LotName.size(); ++k) {
        if (gm.m_LotName[k] == name && gm.m_LotLevels.at(k) < level) {
            gm.m_LotLevels[k] = level;
            // The lifted shop earns at its new level at once, as a merged one does.
            if (k < gm.m_LotsList.size()) {
                gm.m_LotsList[k]->f_UpdateImage();
                gm.m_LotsList[k]->f_UpdateBuildingData();
            }
        }
    }
    gm.f_SaveCurrentDuration();
    return true;
}

void Manager_PowerUps::f_BuyMissionReward() {
    c_BasePowerUps& r = m_PowerMissionReward;
    buy_and_save(
        *this, engine().prefs(), [&] { return f_BuyingFormula(r, r.m_ValuePerLevel); },
        [this] { f_SavePowerMission(); }, false);
}

void Manager_PowerUps::f_BuyPowerDiscount(int p_Index) {
    c_BasePowerUps& r = m_PowerDiscount.at(p_Index);
    buy_and_save(
        *this, engine().prefs(), [&] { return f_BuyingFormula(r, r.m_ValuePerLevel); },
        [this] { f_SaveDiscount(); }, false);
}

void Manager_PowerUps::f_BuyBuildingLevelUp(int p_Index) {
    c_BasePowerUps& r = m_BuildingLevelUp.at(p_Index);
    buy_and_save(
        *this, engine().prefs(), [&] { return f_BuyingFormula(r, r.m_ValuePerLevel, p_Index); },
        [this] { f_SaveBuildingLevelUp(); }, true);
}

void Manager_PowerUps::f_BuyPowerProduce() {
    c_BasePowerUps& r = m_PowerProduce;
    buy_and_save(
        *this, engine().prefs(), [&] { return f_BuyingFormula(r, r.m_ValuePerLevel); },
        [this] { f_SaveProduce(); }, false);
}

void Manager_PowerUps::f_BuyPowerSpawn() {
    c_BasePowerUps& r = m_PowerSpawn;
    buy_and_save(
        *this, engine().prefs(), [&] { return f_BuyingFormula(r, r.m_ValuePerLevel); },
        [this] { f_SaveSpawn(); }, false);
}

void Manager_PowerUps::f_BuyPowerOfflineIncome() {
    c_BasePowerUps& r = m_PowerOfflineIncome;
    buy_and_save(
        *this, engine().prefs(), [&] { return f_BuyingFormula(r, r.m_ValuePerLevel); },
        [this] { f_SaveOfflineIncome(); }, false);
}

void Manager_PowerUps::f_BuyPowerOfflineProduce() {
    c_BasePowerUps& r = m_PowerOfflineProduce;
    buy_and_save(
        *this, engine().prefs(), [&] { return f_BuyingFormula(r, r.m_ValuePerLevel); },
        [this] { f_SaveOfflineProduce(); }, false);
}
