// Taps on a lot: selecting, merging, combining partner kinds, and demolition.
#include <string>
#include <vector>

#include "core/item_kind.h"
#include "core/manager_achievements.h"
#include "core/manager_gamemanager.h"
#include "core/town_change.h"
#include "core/town_rules.h"
#include "lots/class_buildings.h"
#include "lots/gameobject_playinglot.h"

namespace {

void play(engine::AudioSource* sound) {
    if (sound != nullptr) {
        sound->play();
    }
}

void empty_entry(Manager_GameManager& gm, int index) {
    gm.m_LotName.at(index) = "Lot";
    gm.m_LotLevels.at(index) = 0;
    gm.m_LotItems.at(index) = e_ItemToProduce::None;
}

// The shop on lot `index` as the registry holds it. A lot's picture follows the registry only at
// its next frame, so taps earlier in the same frame may have changed what it stands for.
town_rules::Shop registry_shop(const Manager_GameManager& gm, int index) {
    const std::string& name = gm.m_LotName.at(index);
    int kind = -1;
    Class_Buildings::m_Instance->f_FindBuildingIndex(name, kind);
    const int max_level =
        kind >= 0 ? Class_Buildings::m_Instance->m_BuildingList[kind].m_BuildingMaxLevel : 0;
    return {name, gm.m_LotLevels.at(index), max_level};
}

// The merge attempt on `target` for a selected shop of kind `main`: the town's rules decide
// whether the two shops merge, combine or stay as they are. The tap saves the town afterwards.
void merge_attempt(GameObject_PlayingLot& target, int main) {
    Manager_GameManager& gm = *Manager_GameManager::m_Instance;
    const std::vector<c_Building>& kinds = Class_Buildings::m_Instance->m_BuildingList;
    if (gm.m_SelectedLotName != kinds.at(main).m_BuildingName) {
        return;
    }
    const town_rules::Shop selected = registry_shop(gm, gm.m_LotSelectedIndex);
    town_rules::JoinResult join;
    // A selected lot emptied since it was picked has nothing left to join.
    if (selected.name == gm.m_SelectedLotName) {
        join = town_rules::join_of(selected, registry_shop(gm, target.m_Index));
    }
    if (join.join == town_rules::Join::Merge) {
        empty_entry(gm, gm.m_LotSelectedIndex);
        gm.m_LotLevels.at(target.m_Index) += 1;
        play(target.m_NormalCombine);
    } else if (join.join == town_rules::Join::Combine) {
        empty_entry(gm, gm.m_LotSelectedIndex);
        gm.m_LotLevels.at(target.m_Index) = 1;
        gm.m_LotName.at(target.m_Index) = std::string(join.kind);
        play(target.m_SpecialCombine);
    }
    target.f_UpdateImage();
    target.f_UpdateBuildingData();
    Manager_Achievements::m_Instance->f_CheckOpen(gm.m_LotName[target.m_Index]);
    gm.f_StateStatus(0, 0, 0, "None", false);
}

}  // namespace

void GameObject_PlayingLot::f_LotSelect() {
    Manager_GameManager& gm = *Manager_GameManager::m_Instance;
    // The kind a merge opens lands with the town it changes, or neither does.
    TownChange change(engine().prefs());
    if (gm.m_SelectingState == 0) {
        const town_rules::Shop shop = registry_shop(gm, m_Index);
        // A shop merged away earlier in this frame is still drawn, but there is nothing to pick.
        if (shop.level > 0) {
            gm.f_StateStatus(m_Index, shop.level, 1, std::string(shop.name),
                             shop.level == shop.max_level);
        }
    } else if (gm.m_SelectingState == 1 && m_Index == gm.m_LotSelectedIndex) {
        gm.f_StateStatus(0, 0, 0, "None", false);
    } else if (gm.m_SelectingState == 1) {
        int selected_kind = -1;
        Class_Buildings::m_Instance->f_FindBuildingIndex(gm.m_SelectedLotName, selected_kind);
        if (selected_kind >= 0) {
            f_BuildingMerge(selected_kind);
        } else {
            gm.f_StateStatus(0, 0, 0, "None", false);
        }
    } else if (gm.m_SelectingState == 5) {
        // Demolition keeps its mode so the player can clear several lots in a row.
        empty_entry(gm, m_Index);
        f_UpdateImage();
        f_UpdateBuildingData();
    }
    // One save of the whole town, after whatever the tap changed. A merge, combination or
    // demolition the store cannot take does not happen; a selection changes nothing saved.
    gm.f_SaveLotData();
    change.commit();
}

void GameObject_PlayingLot::f_BuildingMerge(int p_MainBuilding) {
    merge_attempt(*this, p_MainBuilding);
}
