// The lot's look for the selection state: which lots a second tap may land on.
#include <string>

#include "core/manager_gamemanager.h"
#include "lots/class_buildings.h"
#include "lots/gameobject_playinglot.h"

namespace {

struct Look {
    engine::Color color;
    bool accepts_taps;
};

constexpr Look kNormal{{1, 1, 1, 1}, true};
constexpr Look kDimmed{{0.3f, 0.3f, 0.3f, 0.75f}, false};
constexpr Look kDemolition{{1, 0.15f, 0.25f, 1}, true};

// The kinds a shop at its maximum level combines with, by the selected kind's index.
bool is_partner(int selected, int other) {
    switch (selected) {
        case 0:
            return other == 1 || other == 2;
        case 1:
            return other == 0 || other == 2;
        case 2:
            return other == 0 || other == 1;
        case 3:
            return other == 4;
        case 4:
            return other == 3;
        default:
            return false;
    }
}

// The catalogue index whose name is `name` among the kinds that combine, or -1.
int combining_kind(const std::vector<c_Building>& kinds, const std::string& name) {
    for (int k = 0; k < 5 && k < static_cast<int>(kinds.size()); ++k) {
        if (kinds[k].m_BuildingName == name) {
            return k;
        }
    }
    return -1;
}

}  // namespace

void GameObject_PlayingLot::f_SelectingConditions() {
    const Manager_GameManager& gm = *Manager_GameManager::m_Instance;
    const std::vector<c_Building>& kinds = Class_Buildings::m_Instance->m_BuildingList;
    const int max_level = kinds.at(m_BuildingIndexInClass).m_BuildingMaxLevel;
    const bool same_shop =
        m_CurrentLevel == gm.m_LotSelectedLevel && m_LotName == gm.m_SelectedLotName;

    const Look* look = nullptr;
    if (gm.m_SelectingState == 0) {
        look = &kNormal;
    } else if (gm.m_SelectingState == 1 && !gm.m_MaxLevel) {
        look = same_shop ? &kNormal : &kDimmed;
    } else if (gm.m_SelectingState == 1) {
        if (m_CurrentLevel == max_level) {
            // A selected mall has no partner: lots at their maximum keep the look they had.
            const int selected = combining_kind(kinds, gm.m_SelectedLotName);
            if (selected >= 0) {
                look = is_partner(selected, combining_kind(kinds, m_LotName)) ? &kNormal : &kDimmed;
            }
        } else if (m_CurrentLevel < max_level) {
            look = same_shop ? &kNormal : &kDimmed;
        }
    } else if (gm.m_SelectingState == 5) {
        look = m_CurrentLevel > 0 ? &kDemolition : &kDimmed;
    }

    if (look != nullptr) {
        m_LotCurrentImage->color = look->color;
        m_LotCurrentImage->accepts_taps = look->accepts_taps;
    }
}
