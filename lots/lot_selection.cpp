// Taps on a lot: selecting, merging, combining partner kinds, and demolition.
#include <string>

#include "core/item_kind.h"
#include "core/manager_achievements.h"
#include "core/manager_gamemanager.h"
#include "lots/class_buildings.h"
#include "lots/gameobject_playinglot.h"

namespace {

constexpr int kNoKind = -1;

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

// One merge attempt on `target` for a selected shop of kind `main`, with up to two partner
// kinds that combine into their results; kNoKind marks a partner that does not exist.
void merge_attempt(GameObject_PlayingLot& target, int main, int merge1, int merge2, int combine1,
                   int combine2) {
    Manager_GameManager& gm = *Manager_GameManager::m_Instance;
    const std::vector<c_Building>& kinds = Class_Buildings::m_Instance->m_BuildingList;
    if (gm.m_SelectedLotName == kinds.at(main).m_BuildingName) {
        const int level = gm.m_LotLevels.at(target.m_Index);
        const bool merge = target.m_LotName == kinds[main].m_BuildingName &&
                           level < kinds.at(target.m_BuildingIndexInClass).m_BuildingMaxLevel;
        int combined = kNoKind;
        if (!merge && merge1 != kNoKind && target.m_LotName == kinds.at(merge1).m_BuildingName) {
            combined = combine1;
        } else if (!merge && merge2 != kNoKind &&
                   target.m_LotName == kinds.at(merge2).m_BuildingName) {
            combined = combine2;
        }
        if (merge || combined != kNoKind) {
            empty_entry(gm, gm.m_LotSelectedIndex);
            if (merge) {
                gm.m_LotLevels[target.m_Index] = level + 1;
                play(target.m_NormalCombine);
            } else {
                gm.m_LotLevels[target.m_Index] = 1;
                gm.m_LotName[target.m_Index] = kinds.at(combined).m_BuildingName;
                play(target.m_SpecialCombine);
            }
        }
        target.f_UpdateImage();
        target.f_UpdateBuildingData();
        Manager_Achievements::m_Instance->f_CheckOpen(gm.m_LotName[target.m_Index]);
        gm.f_StateStatus(0, 0, 0, "None", false);
    }
    gm.f_SaveLotData();
}

}  // namespace

void GameObject_PlayingLot::f_LotSelect() {
    Manager_GameManager& gm = *Manager_GameManager::m_Instance;
    if (gm.m_SelectingState == 0) {
        const int max_level = Class_Buildings::m_Instance->m_BuildingList.at(m_BuildingIndexInClass)
                                  .m_BuildingMaxLevel;
        gm.f_StateStatus(m_Index, m_CurrentLevel, 1, m_LotName,
                         gm.m_LotLevels.at(m_Index) == max_level);
    } else if (gm.m_SelectingState == 1 && m_Index == gm.m_LotSelectedIndex) {
        gm.f_StateStatus(0, 0, 0, "None", false);
    } else if (gm.m_SelectingState == 1) {
        // Only the attempt for the selected kind acts; it clears the selection, so the later
        // attempts find nothing selected.
        f_BuildingMerge(0, 1, 2, 4, 4);
        f_BuildingMerge(1, 0, 2, 4, 3);
        f_BuildingMerge(2, 0, 1, 4, 3);
        f_BuildingMerge(4, 3, 5);
        f_BuildingMerge(3, 4, 5);
        f_BuildingMerge(5);
    } else if (gm.m_SelectingState == 5) {
        // Demolition keeps its mode so the player can clear several lots in a row.
        empty_entry(gm, m_Index);
        f_UpdateImage();
        f_UpdateBuildingData();
    }
    gm.f_SaveLotData();
}

void GameObject_PlayingLot::f_BuildingMerge(int p_MainBuilding, int p_Merge1, int p_Merge2,
                                            int p_Combine1, int p_Combine2) {
    merge_attempt(*this, p_MainBuilding, p_Merge1, p_Merge2, p_Combine1, p_Combine2);
}

void GameObject_PlayingLot::f_BuildingMerge(int p_MainBuilding, int p_Merge1, int p_Combine1) {
    merge_attempt(*this, p_MainBuilding, p_Merge1, kNoKind, p_Combine1, kNoKind);
}

void GameObject_PlayingLot::f_BuildingMerge(int p_MainBuilding) {
    merge_attempt(*this, p_MainBuilding, kNoKind, kNoKind, kNoKind, kNoKind);
}
