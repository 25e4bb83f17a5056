// Taps on a lot: selecting, merging, combining partner kinds, and demolition.
#include <array>
#include <string>
#include <vector>

#include "core/item_kind.h"
#include "core/manager_achievements.h"
#include "core/manager_gamemanager.h"
#include "core/town_rules.h"
#include "lots/class_buildings.h"
#include "lots/gameobject_playinglot.h"
#include "lots/lot_snapshot.h"
#include "platform/prefs.h"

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

// What a tap may change, to put back when its save cannot land: the town in play must stay the
// one the next start finds.
struct TownBefore {
    std::vector<std::string> names;
    std::vector<int> levels;
    std::vector<e_ItemToProduce> items;
    int selected_index = 0;
    int selected_level = 0;
    int selecting_state = 0;
    std::string selected_name;
    bool max_level = false;
    std::array<bool, 6> opened{};
    std::vector<LotSnapshot> lots;
};

TownBefore town_before(const Manager_GameManager& gm) {
    TownBefore before{gm.m_LotName,
                      gm.m_LotLevels,
                      gm.m_LotItems,
                      gm.m_LotSelectedIndex,
                      gm.m_LotSelectedLevel,
                      gm.m_SelectingState,
                      gm.m_SelectedLotName,
                      gm.m_MaxLevel,
                      Manager_Achievements::m_Instance->f_Opened(),
                      {}};
    for (const GameObject_PlayingLot* lot : gm.m_LotsList) {
        before.lots.push_back(LotSnapshot::of(*lot));
    }
    return before;
}

bool town_changed(const Manager_GameManager& gm, const TownBefore& before) {
    return gm.m_LotName != before.names || gm.m_LotLevels != before.levels ||
           gm.m_LotItems != before.items ||
           Manager_Achievements::m_Instance->f_Opened() != before.opened;
}

// Puts the registry, the selection and the kinds opened back, and redraws the lots the tap
// changed from their own copies as they were.
void put_back(Manager_GameManager& gm, const TownBefore& before) {
    for (std::size_t i = 0; i < gm.m_LotsList.size() && i < before.lots.size(); ++i) {
        if (gm.m_LotName.at(i) == before.names.at(i) &&
            gm.m_LotLevels.at(i) == before.levels.at(i) &&
            gm.m_LotItems.at(i) == before.items.at(i)) {
            continue;
        }
        gm.m_LotName[i] = before.names[i];
        gm.m_LotLevels[i] = before.levels[i];
        gm.m_LotItems[i] = before.items[i];
        before.lots[i].put_back(*gm.m_LotsList[i]);
    }
    gm.m_LotName = before.names;
    gm.m_LotLevels = before.levels;
    gm.m_LotItems = before.items;
    gm.f_StateStatus(before.selected_index, before.selected_level, before.selecting_state,
                     before.selected_name, before.max_level);
    Manager_Achievements::m_Instance->f_PutBack(before.opened);
}

}  // namespace

void GameObject_PlayingLot::f_LotSelect() {
    Manager_GameManager& gm = *Manager_GameManager::m_Instance;
    const TownBefore before = town_before(gm);
    // The kind a merge opens lands with the town it changes, or neither does.
    Prefs::Transaction together(engine().prefs());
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
    if (!together.commit() && town_changed(gm, before)) {
        put_back(gm, before);
    }
}

void GameObject_PlayingLot::f_BuildingMerge(int p_MainBuilding) {
    merge_attempt(*this, p_MainBuilding);
}
