// A power-up row: level, effect and price texts, the buy button's state, and buying.
#include "powerups/gameobject_powerupslot.h"

#include <algorithm>
#include <string>

#include "core/manager_gamemanager.h"
#include "core/number_format.h"
#include "powerups/manager_powerups.h"

namespace {

// Shown effects stop at this figure; the real value goes on growing.
constexpr float kShownEffectCap = 300;

}  // namespace

// Rebuilds the whole row from the manager's current figures on each call, so a purchase or a
// change in the player's money shows at the next update without any notification. m_PowerUpIndex
// picks the kind, and p_Index the entry where a kind has several; f_BuyTheUpgrade switches on the
// same pair, so a new kind needs a case in both.
void GameObject_PowerUpSlot::update() {
    Manager_PowerUps& m = *Manager_PowerUps::m_Instance;
    // Multipliers show as percentages; discounts are already percentage points; seconds and
    // levels show as they are.
    switch (m_PowerUpIndex) {
        case e_PowerUpIndex::MissionReward:
            f_PowerUpTexts(m.m_PowerMissionReward, 100, "%");
            break;
        case e_PowerUpIndex::Discount:
            // p_Index must name an existing entry: at() throws otherwise, before any of the row's
            // texts change.
            f_PowerUpTexts(m.m_PowerDiscount.at(p_Index), 1, "%");
            break;
        case e_PowerUpIndex::Produce:
            f_PowerUpTexts(m.m_PowerProduce, 1, "");
            break;
        case e_PowerUpIndex::Spawn:
            f_PowerUpTexts(m.m_PowerSpawn, 1, "");
            break;
        case e_PowerUpIndex::OfflineIncome:
            f_PowerUpTexts(m.m_PowerOfflineIncome, 100, "%");
            break;
        case e_PowerUpIndex::OfflineProduce:
            f_PowerUpTexts(m.m_PowerOfflineProduce, 100, "%");
            break;
        case e_PowerUpIndex::BuildingLevelUp:
            f_PowerUpTexts(m.m_BuildingLevelUp.at(p_Index), 1, "");
            break;
    }
}

void GameObject_PowerUpSlot::f_PowerUpTexts(const c_BasePowerUps& p_PowerUps, float p_ModifierValue,
                                            const std::string& p_ModifierPostfix) {
    Manager_GameManager& gm = *Manager_GameManager::m_Instance;
    const bool at_max = p_PowerUps.m_Bought == p_PowerUps.m_MaxLevel;
    m_Level->text = m_PowerName + " (Lv. " + std::to_string(p_PowerUps.m_Bought) + "/" +
                    std::to_string(p_PowerUps.m_MaxLevel) + ")";
    // The cap applies after scaling: with a modifier of 100, a value of 2.5 shows as 250, while
    // 3.5 gives 350 and shows as 300.
    const float shown = std::min(p_PowerUps.m_Value * p_ModifierValue, kShownEffectCap);
    m_Description->text = m_Prefix + general_float(shown) + p_ModifierPostfix + m_Postfix;
    m_Price->text = at_max ? "Maximized" : format_0(p_PowerUps.m_Price);
    // Money equal to the price is enough. At the top level the button stays greyed out however
    // much money there is.
    m_BuyUpgrade->interactable =
        gm.m_PlayerMoney >= p_PowerUps.m_Price && p_PowerUps.m_Bought < p_PowerUps.m_MaxLevel;
    // Shop prices follow a bought discount at once.
    if (m_PowerUpIndex == e_PowerUpIndex::Discount) {
        // Runs on each update of a discount row, not just after a purchase, since nothing here
        // records whether the level changed.
        gm.f_UpdateLotPrices();
    }
}

// Only passes the purchase on to the manager; the row's texts and button keep their old state
// until the next update.
void GameObject_PowerUpSlot::f_BuyTheUpgrade() {
    Manager_PowerUps& m = *Manager_PowerUps::m_Instance;
    switch (m_PowerUpIndex) {
        case e_PowerUpIndex::MissionReward:
            m.f_BuyMissionReward();
            break;
        case e_PowerUpIndex::Discount:
            m.f_BuyPowerDiscount(p_Index);
            break;
        case e_PowerUpIndex::Produce:
            m.f_BuyPowerProduce();
            break;
        case e_PowerUpIndex::Spawn:
            m.f_BuyPowerSpawn();
            break;
        case e_PowerUpIndex::OfflineIncome:
            m.f_BuyPowerOfflineIncome();
            break;
        case e_PowerUpIndex::OfflineProduce:
            m.f_BuyPowerOfflineProduce();
            break;
        case e_PowerUpIndex::BuildingLevelUp:
            m.f_BuyBuildingLevelUp(p_Index);
            break;
    }
}

// Points a copied row at its own widgets; otherwise its update would write into those of the
// object it was copied from. A new widget pointer needs a line here too.
void GameObject_PowerUpSlot::remap(const engine::CloneMap& map) {
    m_BuyUpgrade = map.map(m_BuyUpgrade);
    m_Level = map.map(m_Level);
    m_Description = map.map(m_Description);
    m_Price = map.map(m_Price);
}
