// The lot's look for the selection state: which lots a second tap may land on.
#include <string>

#include "core/manager_gamemanager.h"
#include "core/town_rules.h"
#include "lots/class_buildings.h"
#include "lots/gameobject_playinglot.h"

namespace {

// Decides how a lot looks and whether its image takes taps, from the manager's m_SelectingState: 0
// is the plain view, 1 has a shop selected and 5 is demolition. f_SelectingConditions picks one
// fixed look, or none, and applies its colour and tap setting together, so a dimmed lot is also
// one that refuses taps. It runs before f_UpdateImage in the lot's frame, so it compares the level
// and name of the last refresh.
struct Look {
    engine::Color color;
    bool accepts_taps;
};

constexpr Look kNormal{{1, 1, 1, 1}, true};
constexpr Look kDimmed{{0.3f, 0.3f, 0.3f, 0.75f}, false};
constexpr Look kDemolition{{1, 0.15f, 0.25f, 1}, true};

}  // namespace

void GameObject_PlayingLot::f_SelectingConditions() {
    const Manager_GameManager& gm = *Manager_GameManager::m_Instance;
    const std::vector<c_Building>& kinds = Class_Buildings::m_Instance->m_BuildingList;
    const int max_level = kinds.at(m_BuildingIndexInClass).m_BuildingMaxLevel;
    // Also true for the selected lot itself, which therefore keeps taking taps and can be tapped
    // again to cancel.
    const bool same_shop =
        m_CurrentLevel == gm.m_LotSelectedLevel && m_LotName == gm.m_SelectedLotName;

    const Look* look = nullptr;
    if (gm.m_SelectingState == 0) {
        look = &kNormal;
    } else if (gm.m_SelectingState == 1 && !gm.m_MaxLevel) {
        look = same_shop ? &kNormal : &kDimmed;
    } else if (gm.m_SelectingState == 1) {
        if (m_CurrentLevel == max_level) {
            // A selected shop without partners (the mall): lots at their maximum keep the look
            // they had.
            if (town_rules::has_partner(gm.m_SelectedLotName)) {
                const bool partner =
                    !town_rules::combined_kind(gm.m_SelectedLotName, m_LotName).empty();
                look = partner ? &kNormal : &kDimmed;
            }
        } else if (m_CurrentLevel < max_level) {
            look = same_shop ? &kNormal : &kDimmed;
        }
    } else if (gm.m_SelectingState == 5) {
        look = m_CurrentLevel > 0 ? &kDemolition : &kDimmed;
    }

    // With no look chosen, as in a state not handled above, the lot keeps its last colour and tap
    // setting.
    if (look != nullptr) {
        m_LotCurrentImage->color = look->color;
        m_LotCurrentImage->accepts_taps = look->accepts_taps;
    }
    if (m_SelectedMark != nullptr) {
        m_SelectedMark->set_active(gm.m_SelectingState == 1 && gm.m_LotSelectedIndex == m_Index);
    }
    if (m_DemolishMark != nullptr) {
        m_DemolishMark->set_active(gm.m_SelectingState == 5 && m_CurrentLevel > 0);
    }
}
