// A perk row refreshing itself from the street manager and buying its next level.
#include "core/gameobject_perkslot.h"

#include <string>

#include "core/manager_street.h"
#include "core/number_format.h"

void GameObject_PerkSlot::update() {
    const Manager_Street* street = Manager_Street::m_Instance;
    if (!street || p_Index < 0 || p_Index >= static_cast<int>(street->m_Perks.size())) {
        return;
    }
    const c_Perk& perk = street->m_Perks[static_cast<std::size_t>(p_Index)];
    const bool at_max = perk.m_Level >= perk.f_MaxLevel();
    const int cost = at_max ? 0 : perk.m_Costs[static_cast<std::size_t>(perk.m_Level)];
    m_Level->text = perk.m_Name + " (Lv. " + std::to_string(perk.m_Level) + "/" +
                    std::to_string(perk.f_MaxLevel()) + ")";
    // The row tells what the next level gives, or what the last one gave.
    const std::size_t shown = static_cast<std::size_t>(at_max ? perk.m_Level - 1 : perk.m_Level);
    m_Description->text = perk.m_Prefix + general_double(perk.m_Values.at(shown)) + perk.m_Postfix;
    m_Price->text = at_max ? "Maximized" : format_0(cost) + " rep.";
    m_Buy->interactable = !at_max && cost <= street->f_Balance();
}

void GameObject_PerkSlot::f_BuyThePerk() {
    if (Manager_Street::m_Instance) {
        Manager_Street::m_Instance->f_BuyPerk(p_Index);
    }
}

void GameObject_PerkSlot::remap(const engine::CloneMap& map) {
    m_Level = map.map(m_Level);
    m_Description = map.map(m_Description);
    m_Price = map.map(m_Price);
    m_Buy = map.map(m_Buy);
}
