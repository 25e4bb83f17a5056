// Buying a shop with the buy buttons, the shop prices, and the saves of the price records.
#include <array>
#include <string>
#include <vector>

#include "core/manager_achievements.h"
#include "core/manager_gamemanager.h"
#include "core/shop_price.h"
#include "lots/class_buildings.h"
#include "lots/gameobject_playinglot.h"
#include "lots/lot_snapshot.h"
#include "platform/prefs.h"
#include "powerups/manager_powerups.h"

double Manager_GameManager::f_PriceOf(int p_Index) const {
    const c_LotPrices& record = m_LotPrices.at(p_Index);
    const shop_price::Rule rule{record.m_BaseLotPrice, record.m_LotPriceGrowth, record.m_LatePrice,
                                record.m_LateGrowth};
    return shop_price::price_of(rule, record.m_Bought,
                                Manager_PowerUps::m_Instance->m_PowerDiscount.at(p_Index).m_Value);
}

void Manager_GameManager::f_UpdateLotPrices() {
    for (std::size_t k = 0; k < m_LotPrices.size(); ++k) {
        m_LotPrices[k].m_LotPrice = f_PriceOf(static_cast<int>(k));
    }
}

namespace {

// What placing a shop changes on its lot, to put back when the purchase cannot be saved.
struct LotBefore {
    std::string name;
    int level = 0;
    e_ItemToProduce item = e_ItemToProduce::None;
    LotSnapshot lot;
};

LotBefore lot_before(const Manager_GameManager& gm, const GameObject_PlayingLot& lot,
                     std::size_t i) {
    return {gm.m_LotName.at(i), gm.m_LotLevels.at(i), gm.m_LotItems.at(i), LotSnapshot::of(lot)};
}

void put_back(Manager_GameManager& gm, GameObject_PlayingLot& lot, std::size_t i,
              const LotBefore& before) {
    gm.m_LotName.at(i) = before.name;
    gm.m_LotLevels.at(i) = before.level;
    gm.m_LotItems.at(i) = before.item;
    before.lot.put_back(lot);
}

}  // namespace

void Manager_GameManager::f_BuyShops(int p_Index) {
    t_LotAvailable = false;
    for (const GameObject_PlayingLot* lot : m_LotsList) {
        if (lot->m_LotName == "Lot") {
            t_LotAvailable = true;
        }
    }
    c_LotPrices& record = m_LotPrices.at(p_Index);
    if (!(m_PlayerMoney >= record.m_LotPrice) || m_SelectingState != 0 || !t_LotAvailable) {
        return;
    }
    const double money_before = m_PlayerMoney;
    const c_LotPrices record_before = record;
    const std::string selected_before = m_SelectedLotName;

    t_LotFound = false;
    m_PlayerMoney -= record.m_LotPrice;
    m_SelectedLotName = Class_Buildings::m_Instance->m_BuildingList.at(p_Index).m_BuildingName;
    record.m_Bought += 1;
    record.m_LotPrice = f_PriceOf(p_Index);

    // Each empty lot in turn is taken on an even draw; a pass that takes none starts over, so
    // the search ends as surely as an empty lot exists.
    std::size_t picked = 0;
    while (!t_LotFound) {
        for (std::size_t i = 0; i < m_LotsList.size(); ++i) {
            if (m_LotsList[i]->m_LotName == "Lot" && engine().random().range(0, 10) < 5) {
                picked = i;
                t_LotFound = true;
                break;
            }
        }
    }
    GameObject_PlayingLot& lot = *m_LotsList[picked];
    const LotBefore before = lot_before(*this, lot, picked);
    const std::array<bool, 6> opened_before = Manager_Achievements::m_Instance->f_Opened();

    // The payment, the raised count, the new shop and the kind it opens land together or not
    // at all, so a crash can neither give a shop away nor take the money for nothing; a store
    // that cannot take them undoes the purchase, so the town in play matches the one on disk.
    Prefs::Transaction together(engine().prefs());
    lot.f_AllocateLot(static_cast<int>(picked), p_Index);
    f_MoneyOnly();
    f_LotPriceOnly(p_Index);
    f_SaveLotOnly(static_cast<int>(picked));
    if (!together.commit()) {
        m_PlayerMoney = money_before;
        record = record_before;
        m_SelectedLotName = selected_before;
        put_back(*this, lot, picked, before);
        Manager_Achievements::m_Instance->f_PutBack(opened_before);
    }
}

void Manager_GameManager::f_LotPriceOnly(int p_Index) {
    const c_LotPrices& record = m_LotPrices.at(p_Index);
    const std::string index = std::to_string(p_Index);
    Prefs& prefs = engine().prefs();
    prefs.set_int("LotBought" + index, record.m_Bought);
    prefs.set_float("LotPriceGrowth" + index, record.m_LotPriceGrowth);
}

int Manager_GameManager::f_LoadShopsBought() const {
    return m_LotPrices.at(0).m_Bought + m_LotPrices.at(1).m_Bought + m_LotPrices.at(2).m_Bought;
}
