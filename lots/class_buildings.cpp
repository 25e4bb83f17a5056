// The building catalogue: registers itself and finds building kinds by name.
#include "lots/class_buildings.h"

#include <algorithm>

// Holds the single registered catalogue that other code reaches through m_Instance, null until a
// catalogue awakes. Kinds are addressed by their position in m_BuildingList, and name lookups turn
// a name into that position first. The state writer walks the same list in order, kind by kind and
// level by level.
Class_Buildings* Class_Buildings::m_Instance = nullptr;

void Class_Buildings::awake() {
    m_Instance = this;
}

void Class_Buildings::on_destroy() {
    // A catalogue that awoke later has already taken the pointer, so destroying an older one must
    // not clear it.
    if (m_Instance == this) {
        m_Instance = nullptr;
    }
}

void Class_Buildings::f_FindBuildingIndex(std::string_view name, int& index) const {
    for (std::size_t i = 0; i < m_BuildingList.size(); ++i) {
        if (m_BuildingList[i].m_BuildingName == name) {
            index = static_cast<int>(i);
        }
    }
}

const std::string& Class_Buildings::f_KindName(int p_Kind) const {
    // A negative kind turns into a huge index, so at() throws std::out_of_range for it as for one
    // past the end. The reference points into the list and lasts only while that entry does.
    return m_BuildingList.at(static_cast<std::size_t>(p_Kind)).m_BuildingName;
}

// A kind has a picture and numbers only for the levels its list describes.
std::optional<int> Class_Buildings::f_TopLevel(std::string_view p_Name) const {
    // The search leaves index untouched when nothing matches, so -1 marks an unknown name.
    int index = -1;
    f_FindBuildingIndex(p_Name, index);
    if (index < 0) {
        return std::nullopt;
    }
    const c_Building& kind = m_BuildingList[static_cast<std::size_t>(index)];
    // With a maximum level of 3 but two entries in m_ByLevel, the answer is 2.
    return std::min(kind.m_BuildingMaxLevel, static_cast<int>(kind.m_ByLevel.size()));
}

void Class_Buildings::write_state(engine::StateWriter& out) const {
    out.begin_list("m_BuildingList");
    for (const c_Building& kind : m_BuildingList) {
        out.begin_object("");
        out.field("m_BuildingName", kind.m_BuildingName);
        out.field("m_BuildingCurrentLevel", kind.m_BuildingCurrentLevel);
        out.field("m_BuildingMaxLevel", kind.m_BuildingMaxLevel);
        out.field("m_ItemProduced", item_name(kind.m_ItemProduced));
        out.field("m_EmptyLot", kind.m_EmptyLot);
        out.begin_list("m_ByLevel");
        for (const c_BuildingByLevel& level : kind.m_ByLevel) {
            out.begin_object("");
            out.begin_list("m_People");
            for (const engine::GameObject* shopper : level.m_People) {
                // A null template is written as an empty name, so the later entries keep their
                // positions.
                out.field("", shopper != nullptr ? shopper->name() : std::string());
            }
            out.end_list();
            out.field("m_BuildingImage", level.m_BuildingImage);
            out.field("m_ProduceTime", level.m_ProduceTime);
            out.field("m_Multiplier", level.m_Multiplier);
            out.field("m_SpawnTime", level.m_SpawnTime);
            out.field("m_MinimumSpend", level.m_MinimumSpend);
            out.field("m_MaximumSpend", level.m_MaximumSpend);
            out.end_object();
        }
        out.end_list();
        out.end_object();
    }
    out.end_list();
}
