// The building guide's paging, texts and combination line. Which kinds combine, and into what,
// comes from the town's rules, the same ones the lot taps obey.
#include "lots/gameobject_buildingimages.h"

#include <algorithm>
#include <string>

#include "core/number_format.h"
#include "core/town_rules.h"
#include "lots/class_buildings.h"

namespace {

// Pages through the catalogue with two numbers, the kind and a zero-based level, which the
// navigators change and update() turns into texts, pictures and button states every frame. The
// navigators draw nothing themselves. The catalogue is looked up anew on each call, since it can
// be absent before it awakes or after it is destroyed, and callers then leave the widgets as they
// are.
const std::vector<c_Building>* catalogue() {
    return Class_Buildings::m_Instance ? &Class_Buildings::m_Instance->m_BuildingList : nullptr;
}

// Takes a level counted from 1, unlike m_BuildingLevelIndex. A kind or level out of range gives an
// empty sprite, so callers may pass -1 for no kind or ask for the level after the last.
engine::Sprite picture(int kind, int level) {
    const std::vector<c_Building>* list = catalogue();
    if (list == nullptr || kind < 0 || static_cast<std::size_t>(kind) >= list->size()) {
        return {};
    }
    const c_Building& b = (*list)[static_cast<std::size_t>(kind)];
    if (level < 1 || static_cast<std::size_t>(level) > b.m_ByLevel.size()) {
        return {};
    }
    return b.m_ByLevel[static_cast<std::size_t>(level - 1)].m_BuildingImage;
}

void show_picture(engine::Image* image, const engine::Sprite& sprite) {
    if (image != nullptr) {
        image->sprite = sprite;
    }
}

}  // namespace

void GameObject_BuildingImages::f_BuildingNavigator(int p_Index) {
    const std::vector<c_Building>* list = catalogue();
    if (list == nullptr || p_Index < 0 || static_cast<std::size_t>(p_Index) >= list->size()) {
        return;
    }
    m_BuildingIndex = p_Index;
    // The level reached on the previous kind may not exist on this one, so each kind opens at its
    // first.
    m_BuildingLevelIndex = 0;
}

// The level never leaves the kind's levels, so a press on previous at level 1 of a kind whose
// top level is 1 does nothing.
void GameObject_BuildingImages::f_IndexNavigator(int p_Index) {
    const std::vector<c_Building>* list = catalogue();
    if (list == nullptr || static_cast<std::size_t>(m_BuildingIndex) >= list->size()) {
        return;
    }
    const int top = (*list)[static_cast<std::size_t>(m_BuildingIndex)].m_BuildingMaxLevel;
    // Here p_Index is a step added to the level, not a position: at index 2 of a kind with top
    // level 3, +1 stays at 2. The inner max keeps the upper bound from falling below 0, which
    // std::clamp does not allow.
    m_BuildingLevelIndex = std::clamp(m_BuildingLevelIndex + p_Index, 0, std::max(top - 1, 0));
}

void GameObject_BuildingImages::f_ShopCombineSprite(int p_OtherBuilding, int p_MergedBuilding) {
    const std::vector<c_Building>* list = catalogue();
    if (list == nullptr || p_OtherBuilding < 0 ||
        static_cast<std::size_t>(p_OtherBuilding) >= list->size()) {
        return;
    }
    // The partner is drawn at its top level and the result at level 1, as a merged building
    // starts.
    const int top = (*list)[static_cast<std::size_t>(p_OtherBuilding)].m_BuildingMaxLevel;
    show_picture(m_OtherBuilding, picture(p_OtherBuilding, top));
    show_picture(m_MergedBuilding, picture(p_MergedBuilding, 1));
}

// Needs a registered catalogue and a valid kind; update() checks both before calling. Partners
// come in list order starting after p_Kind and wrapping round: with six kinds, kind 4 tries 5, 0,
// 1, 2, 3. The kind itself is never tried.
std::vector<int> GameObject_BuildingImages::f_Partners(int p_Kind) const {
    const std::vector<c_Building>& list = *catalogue();
    const int n = static_cast<int>(list.size());
    std::vector<int> partners;
    for (int step = 1; step < n; ++step) {
        const int other = (p_Kind + step) % n;
        if (f_Combined(p_Kind, other) >= 0) {
            partners.push_back(other);
        }
    }
    return partners;
}

int GameObject_BuildingImages::f_Combined(int p_Kind, int p_Partner) const {
    const std::vector<c_Building>& list = *catalogue();
    const std::string_view result =
        town_rules::combined_kind(list[static_cast<std::size_t>(p_Kind)].m_BuildingName,
                                  list[static_cast<std::size_t>(p_Partner)].m_BuildingName);
    if (result.empty()) {
        return -1;
    }
    // Stays -1 if the rules name a result that the catalogue does not hold, so such a pair counts
    // as not combining.
    int index = -1;
    Class_Buildings::m_Instance->f_FindBuildingIndex(result, index);
    return index;
}

void GameObject_BuildingImages::update() {
    const std::vector<c_Building>* list = catalogue();
    if (list == nullptr || m_BuildingIndex < 0 ||
        static_cast<std::size_t>(m_BuildingIndex) >= list->size()) {
        return;
    }
    const c_Building& kind = (*list)[static_cast<std::size_t>(m_BuildingIndex)];
    // The last level that can be shown: a maximum of 3 with two described levels gives 2. It is 0
    // only when no level is described, and then there is nothing to draw.
    const int top = static_cast<int>(std::min<std::size_t>(
        static_cast<std::size_t>(std::max(kind.m_BuildingMaxLevel, 1)), kind.m_ByLevel.size()));
    if (top < 1) {
        return;
    }
    // f_IndexNavigator bounds the level by the kind's maximum alone, so it is held again here to
    // the described levels before it indexes m_ByLevel.
    m_BuildingLevelIndex = std::clamp(m_BuildingLevelIndex, 0, top - 1);
    const int i = m_BuildingLevelIndex;
    const c_BuildingByLevel& level = kind.m_ByLevel[static_cast<std::size_t>(i)];

    if (m_BuildingName != nullptr) {
        m_BuildingName->text = kind.m_BuildingName + " Lv." + std::to_string(i + 1);
    }
    if (m_ProduceRate != nullptr) {
        m_ProduceRate->text = "1 / " + general_float(level.m_ProduceTime) + " Sec";
    }
    if (m_SpentRate != nullptr) {
        m_SpentRate->text =
            general_double(level.m_MinimumSpend) + " - " + general_double(level.m_MaximumSpend);
    }
    if (m_PeopleRate != nullptr) {
        m_PeopleRate->text = "1 / " + general_float(level.m_SpawnTime) + " Sec";
    }
    if (m_PreviousButton != nullptr) {
        m_PreviousButton->interactable = i > 0;
    }
    if (m_NextButton != nullptr) {
        m_NextButton->interactable = i < top - 1;
    }

    const engine::Sprite shown = picture(m_BuildingIndex, i + 1);
    show_picture(m_BuildingPreview, shown);
    show_picture(m_CurrentBuilding, shown);
    // The icons are matched to kinds by position; a kind beyond the end of m_GameSprite leaves the
    // icon unchanged.
    if (m_ProductionIcon != nullptr &&
        static_cast<std::size_t>(m_BuildingIndex) < m_GameSprite.size()) {
        m_ProductionIcon->sprite = m_GameSprite[static_cast<std::size_t>(m_BuildingIndex)];
    }

    // Flips t_IsFirst about every two seconds, so that a kind with several partners shows them in
    // turn. The countdown restarts at a full 2, dropping any overshoot, and runs on whatever level
    // is shown.
    t_TimeCountDown -= engine().time().delta_time();
    if (t_TimeCountDown <= 0) {
        t_TimeCountDown = 2;
        t_IsFirst = !t_IsFirst;
    }

    bool line_shown = true;
    if (i + 1 == kind.m_BuildingMaxLevel) {
        const std::vector<int> partners = f_Partners(m_BuildingIndex);
        if (partners.empty()) {
            line_shown = false;
        } else {
            // Only the first two partners take turns; a lone partner stays up through both halves.
            const int partner = t_IsFirst || partners.size() == 1 ? partners[0] : partners[1];
            f_ShopCombineSprite(partner, f_Combined(m_BuildingIndex, partner));
        }
    } else {
        // Below the maximum, the line shows two of the same building making the next level: at i =
        // 0, level 1 and level 1 give level 2.
        show_picture(m_OtherBuilding, shown);
        show_picture(m_MergedBuilding, picture(m_BuildingIndex, i + 2));
    }
    // The line is switched only when its state differs, not on every frame.
    if (m_BuildingCombinations != nullptr && m_BuildingCombinations->active_self() != line_shown) {
        m_BuildingCombinations->set_active(line_shown);
    }
}

// Points a clone's widget fields at the objects the map gives for them, so a new pointer field
// must be added here too. The sprites and page numbers are plain values and need no mapping.
void GameObject_BuildingImages::remap(const engine::CloneMap& map) {
    m_BuildingPreview = map.map(m_BuildingPreview);
    m_CurrentBuilding = map.map(m_CurrentBuilding);
    m_OtherBuilding = map.map(m_OtherBuilding);
    m_MergedBuilding = map.map(m_MergedBuilding);
    m_BuildingName = map.map(m_BuildingName);
    m_ProduceRate = map.map(m_ProduceRate);
    m_SpentRate = map.map(m_SpentRate);
    m_PeopleRate = map.map(m_PeopleRate);
    m_BuildingCombinations = map.map(m_BuildingCombinations);
    m_NextButton = map.map(m_NextButton);
    m_PreviousButton = map.map(m_PreviousButton);
    m_ProductionIcon = map.map(m_ProductionIcon);
}
