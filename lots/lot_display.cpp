// A lot's start, its picture drawn from the registry, its level data, and placing a bought shop.
#include <string>

#include "core/item_kind.h"
#include "core/manager_achievements.h"
#include "core/manager_gamemanager.h"
#include "core/power_up_effects.h"
#include "lots/class_buildings.h"
#include "lots/gameobject_playinglot.h"

// Keeps a lot's fields and picture in step with the town registry in Manager_GameManager, which
// holds each lot's level and name by index. f_UpdateImage copies both into the lot and
// f_UpdateBuildingData then works from those copies, so the picture call goes first when both run.
// Placing a shop writes the registry and then goes through the same two calls.
void GameObject_PlayingLot::awake() {
    m_LotCurrentImage = game_object().get<engine::Image>();
    m_LotButton = game_object().get<engine::Button>();
    // The place among the siblings is the lot's index into the registry lists, so reordering the
    // lots in the scene ties them to other entries.
    m_Index = game_object().sibling_index();
    m_PeopleContainer = scene().find("People");
    m_MinimumSpend = 0;
    m_MaximumSpend = 0;
}

void GameObject_PlayingLot::start() {
    f_UpdateImage();
    f_UpdateBuildingData();
    // Both resets subtract from the maximum intervals that f_UpdateBuildingData has just set; run
    // earlier, they would count down from the scene's figures.
    f_ResetSpawnTime();
    f_ResetProduceTime();
}

void GameObject_PlayingLot::f_UpdateImage() {
    Manager_GameManager& gm = *Manager_GameManager::m_Instance;
    const std::vector<c_Building>& kinds = Class_Buildings::m_Instance->m_BuildingList;
    m_Index = game_object().sibling_index();
    // A lot whose index has no registry entry throws here, since `at` checks the range.
    m_CurrentLevel = gm.m_LotLevels.at(m_Index);
    // At start the kind index is still the scene's, not yet looked up by name, so its level
    // table may be too short for the saved level; the picture then waits for the next frame.
    const bool known_kind =
        m_BuildingIndexInClass >= 0 && m_BuildingIndexInClass < static_cast<int>(kinds.size());
    if (m_CurrentLevel > 0) {
        if (known_kind) {
            const c_Building& kind = kinds[m_BuildingIndexInClass];
            if (m_CurrentLevel <= static_cast<int>(kind.m_ByLevel.size())) {
                // Levels count from 1 and the table from 0: a level 3 shop shows entry 2. The kind
                // index is that of the last name lookup, so after a combination the new kind's
                // picture comes with the next frame's call.
                m_LotCurrentImage->sprite = kind.m_ByLevel[m_CurrentLevel - 1].m_BuildingImage;
            }
        }
        m_LevelText->text = "Lv. " + std::to_string(m_CurrentLevel);
        m_LevelObject->set_active(true);
    } else {
        if (known_kind) {
            m_LotCurrentImage->sprite = kinds[m_BuildingIndexInClass].m_EmptyLot;
        }
        m_LevelText->text.clear();
        m_LevelObject->set_active(false);
    }
    m_LotName = gm.m_LotName.at(m_Index);
    m_LotButton->interactable = m_CurrentLevel > 0;
}

void GameObject_PlayingLot::f_UpdateBuildingData() {
    // An emptied lot keeps its last intervals, spends and shoppers; it neither spawns nor
    // produces, so they wait for the next shop.
    if (m_CurrentLevel <= 0 || m_LotName == "Lot") {
        return;
    }
    // The list is appended to below, so without this each refresh would add the level's shoppers
    // again and skew the random pick in f_SpawnPeople.
    m_Shoppers.clear();
    const Class_Buildings& catalogue = *Class_Buildings::m_Instance;
    catalogue.f_FindBuildingIndex(m_LotName, m_BuildingIndexInClass);
    const c_Building& kind = catalogue.m_BuildingList.at(m_BuildingIndexInClass);
    // Throws when the saved level is beyond the kind's table, unlike the picture, which is merely
    // left as it was.
    const c_BuildingByLevel& level = kind.m_ByLevel.at(m_CurrentLevel - 1);
    m_MaxSpawnTime = level.m_SpawnTime;
    m_MaxProduceTime = level.m_ProduceTime;
    m_MinimumSpend = level.m_MinimumSpend;
    m_MaximumSpend = level.m_MaximumSpend;
    // f_ProducingItem reads the item from the registry, not from the lot, so this line is what
    // makes a placed or combined shop produce its own goods.
    Manager_GameManager::m_Instance->m_LotItems.at(m_Index) = kind.m_ItemProduced;
    m_Shoppers.insert(m_Shoppers.end(), level.m_People.begin(), level.m_People.end());
}

// These figures last until the next f_UpdateBuildingData on an occupied lot, which overwrites both
// with the level's.
void GameObject_PlayingLot::f_SetPrice(double t_Min, double t_Max) {
    m_MinimumSpend = t_Min;
    m_MaximumSpend = t_Max;
}

// The registry is written at p_Index, but the redraw reads at the lot's own sibling index, so the
// two must match for the new shop to show. The level-up value is cut, not rounded: 2.9 places a
// level 2 shop.
void GameObject_PlayingLot::f_AllocateLot(int p_Index, int p_BuildingIndex) {
    Manager_GameManager& gm = *Manager_GameManager::m_Instance;
    // Every new shop of a kind starts at the whole part of that kind's level-up value.
    gm.m_LotLevels.at(p_Index) =
        static_cast<int>(gm.m_PowerUpEffects->f_LevelUpValue(p_BuildingIndex));
    gm.m_LotName.at(p_Index) = gm.m_SelectedLotName;
    Manager_Achievements::m_Instance->f_CheckOpen(gm.m_LotName[p_Index]);
    m_LotName = gm.m_LotName[p_Index];
    engine().log().debug("LOT LEVEL:" + std::to_string(gm.m_LotLevels[p_Index]));
    engine().log().debug("LOT NAME:" + gm.m_LotName[p_Index]);
    // Looked up before the redraw because f_UpdateImage chooses the picture by this index and
    // would otherwise draw the lot's previous kind.
    Class_Buildings::m_Instance->f_FindBuildingIndex(m_LotName, m_BuildingIndexInClass);
    f_UpdateImage();
    f_UpdateBuildingData();
}

void GameObject_PlayingLot::write_state(engine::StateWriter& out) const {
    out.field("m_LotName", m_LotName);
    out.field("m_Index", m_Index);
    out.field("m_CurrentLevel", m_CurrentLevel);
    out.field("m_MinimumSpend", m_MinimumSpend);
    out.field("m_MaximumSpend", m_MaximumSpend);
    out.field("m_MaxSpawnTime", m_MaxSpawnTime);
    out.field("m_SpawnTime", m_SpawnTime);
    out.field("m_MaxProduceTime", m_MaxProduceTime);
    out.field("m_ProduceTime", m_ProduceTime);
    out.begin_list("m_Shoppers");
    for (const engine::GameObject* shopper : m_Shoppers) {
        // A null shopper is still written, with an empty name, so positions in the list match
        // m_Shoppers.
        out.field("", shopper != nullptr ? shopper->name() : std::string());
    }
    out.end_list();
    out.field("m_BuildingIndexInClass", m_BuildingIndexInClass);
}

// Cloning copies the pointers as they are, so a pointer member added to the class needs a line
// here too, or the copy keeps the original lot's value.
void GameObject_PlayingLot::remap(const engine::CloneMap& map) {
    m_LevelText = map.map(m_LevelText);
    m_LevelObject = map.map(m_LevelObject);
    m_SelectedMark = map.map(m_SelectedMark);
    m_DemolishMark = map.map(m_DemolishMark);
    for (engine::GameObject*& shopper : m_Shoppers) {
        shopper = map.map(shopper);
    }
    m_NormalCombine = map.map(m_NormalCombine);
    m_SpecialCombine = map.map(m_SpecialCombine);
    m_LotCurrentImage = map.map(m_LotCurrentImage);
    m_LotButton = map.map(m_LotButton);
    m_PeopleContainer = map.map(m_PeopleContainer);
    t_TemporaryPeople = map.map(t_TemporaryPeople);
}
