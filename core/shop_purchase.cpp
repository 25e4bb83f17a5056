// Buying a shop with the buy buttons, the shop prices, and the saves of the price records.
#include <string>

#include "core/manager_gamemanager.h"
#include "core/power_up_effects.h"
#include "core/shop_kinds.h"
#include "core/shop_price.h"
#include "core/town_change.h"
#include "core/town_lot.h"
#include "platform/prefs.h"

double Manager_GameManager::f_PriceOf(int p_Index) const {
    const c_LotPrices& record = m_LotPrices.at(p_Index);
    const shop_price::Rule rule{record.m_BaseLotPrice, record.m_LotPriceGrowth, record.m_LatePrice,
                                record.m_LateGrowth};
    return shop_price::price_of(rule, record.m_Bought, m_PowerUpEffects->f_DiscountValue(p_Index));
}

void Manager_GameManager::f_UpdateLotPrices() {
    for (std::size_t k = 0; k < m_LotPrices.size(); ++k) {
        m_LotPrices[k].m_LotPrice = f_PriceOf(static_cast<int>(k));
    }
}

void Manager_GameManager::f_BuyShops(int p_Index) {
    t_LotAvailable = false;
    for (const TownLot* lot : m_LotsList) {
        if (lot->m_LotName == "Lot") {
            t_LotAvailable = true;
        }
    }
    c_LotPrices& record = m_LotPrices.at(p_Index);
    if (!(m_PlayerMoney >= record.m_LotPrice) || m_SelectingState != 0 || !t_LotAvailable) {
        return;
    }
    // The payment, the raised count, the new shop and the kind it opens land together or not
    // at all, so a crash can neither give a shop away nor take the money for nothing; a store
    // that cannot take them, or a purchase cut short, undoes it, so the town in play matches
    // the one on disk.
    TownChange change(engine().prefs());
    t_LotFound = false;
    m_PlayerMoney -= record.m_LotPrice;
    m_SelectedLotName = m_ShopKinds->f_KindName(p_Index);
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
    m_LotsList[picked]->f_AllocateLot(static_cast<int>(picked), p_Index);
    f_MoneyOnly();
    f_LotPriceOnly(p_Index);
    f_SaveLotOnly(static_cast<int>(picked));
    change.commit();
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
