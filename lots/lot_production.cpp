// A lot's frame: its look, its registry mirror, then sending shoppers and making goods.
#include <algorithm>
#include <string>

#include "core/item_kind.h"
#include "core/manager_gamemanager.h"
#include "core/power_up_effects.h"
#include "lots/gameobject_playinglot.h"
#include "platform/town_layout.h"
#include "shoppers/gameobject_people.h"

namespace {

// However strong the power-ups, a lot waits at least this long between two shoppers or goods.
constexpr float kShortestInterval = 1;

}  // namespace

void GameObject_PlayingLot::update() {
    f_SelectingConditions();
    f_UpdateImage();
    f_SpawningFormula();
    f_ProducingItem();
}

void GameObject_PlayingLot::f_SpawningFormula() {
    if (m_SpawnTime > 0) {
        m_SpawnTime -= engine().time().delta_time();
        return;
    }
    // An empty lot's countdown waits at 0, so a shop placed there sends its first shopper at once.
    if (m_CurrentLevel > 0) {
        f_SpawnPeople(engine().random().range(0, static_cast<int>(m_Shoppers.size())));
        f_ResetSpawnTime();
    }
}

void GameObject_PlayingLot::f_ResetSpawnTime() {
    const PowerUpEffects& effects = *Manager_GameManager::m_Instance->m_PowerUpEffects;
    m_SpawnTime = std::max(m_MaxSpawnTime - effects.f_SpawnValue(), kShortestInterval);
}

void GameObject_PlayingLot::f_ResetProduceTime() {
    const PowerUpEffects& effects = *Manager_GameManager::m_Instance->m_PowerUpEffects;
    m_ProduceTime = std::max(m_MaxProduceTime - effects.f_ProduceValue(), kShortestInterval);
}

void GameObject_PlayingLot::f_ProducingItem() {
    const e_ItemToProduce item = Manager_GameManager::m_Instance->m_LotItems.at(m_Index);
    if (item == e_ItemToProduce::None) {
        return;
    }
    if (m_ProduceTime > 0) {
        m_ProduceTime -= engine().time().delta_time();
    } else if (m_CurrentLevel > 0) {
        f_UpdateProducedItems(static_cast<int>(item));
        f_ResetProduceTime();
    }
}

void GameObject_PlayingLot::f_UpdateProducedItems(int p_Index) {
    Manager_GameManager& gm = *Manager_GameManager::m_Instance;
    gm.m_ItemProduced.at(p_Index).f_Add(1);
    gm.f_ItemProduceOnly(p_Index);
    gm.f_PoppingProduction(p_Index, transform().position());
}

void GameObject_PlayingLot::f_SpawnPeople(int p_Shoppers) {
    const engine::GameObject& shopper = *m_Shoppers.at(p_Shoppers);
    // Shoppers are pooled across all lots: any switched-off one whose name holds the template's
    // name is sent again before a new copy is made.
    t_ObjectFound = false;
    for (std::size_t i = 0; i < m_PeopleContainer->child_count(); ++i) {
        engine::GameObject* candidate = m_PeopleContainer->child(i);
        if (!candidate->active_self() &&
            candidate->name().find(shopper.name()) != std::string::npos) {
            t_TemporaryPeople = candidate;
            t_TemporaryPeople->set_active(true);
            t_ObjectFound = true;
            break;
        }
    }
    if (!t_ObjectFound) {
        t_TemporaryPeople = &engine::GameObject::instantiate(shopper, *m_PeopleContainer);
    }

    t_TemporaryPosition.x = shopper.transform().local_position.x;
    t_TemporaryPosition.z = shopper.transform().local_position.z;
    const int row = town_layout::row_of_lot(m_Index);
    if (m_Index >= 0 && town_layout::is_street_row(row)) {
        t_TemporaryPosition.y = town_layout::kShopperRows[static_cast<std::size_t>(row)];
    }
    t_TemporaryPeople->transform().local_position = t_TemporaryPosition;

    GameObject_People& walker = *t_TemporaryPeople->get<GameObject_People>();
    walker.m_TargetX = transform().position().x;
    walker.m_TargetLot = this;
}
