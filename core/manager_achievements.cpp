// The shop-kind achievements: which kinds the player has ever opened, kept in the store.
#include "core/manager_achievements.h"

#include "core/prefs_encoding.h"
#include "lots/class_buildings.h"

Manager_Achievements* Manager_Achievements::m_Instance = nullptr;

namespace {

// Keys by flag index; the photocopy store's key keeps the name it has always been saved under.
constexpr const char* kKeys[] = {"PhotoshopOpen", "FoodstoreOpen", "GroceryOpen",
                                 "CafeOpen",      "BookstoreOpen", "MallOpen"};

}  // namespace

// Creation; the flags are needed by the roster before the first frame.
void Manager_Achievements::awake() {
    m_Instance = this;
    f_LoadAchievements();
}

// When the town scene unloads.
void Manager_Achievements::on_destroy() {
    if (m_Instance == this) {
        m_Instance = nullptr;
    }
}

bool* Manager_Achievements::f_Flag(int p_Index) {
    switch (p_Index) {
        case 0:
            return &m_PhotocopyOpen;
        case 1:
            return &m_FoodstoreOpen;
        case 2:
            return &m_GroceryOpen;
        case 3:
            return &m_CafeOpen;
        case 4:
            return &m_BookstoreOpen;
        case 5:
            return &m_MallOpen;
        default:
            return nullptr;
    }
}

void Manager_Achievements::f_LoadAchievements() {
    const Prefs& prefs = engine().prefs();
    for (int k = 0; k < 6; ++k) {
        *f_Flag(k) = get_bool(prefs, kKeys[k]);
    }
}

void Manager_Achievements::f_Record(int p_Index) {
    bool& flag = *f_Flag(p_Index);
    if (flag) {
        return;
    }
    flag = true;
    f_SaveAchievements(p_Index);
}

void Manager_Achievements::f_CheckOpen(const std::string& p_Building) {
    const auto& kinds = Class_Buildings::m_Instance->m_BuildingList;
    for (int k = 0; k < 6; ++k) {
        if (kinds.at(static_cast<std::size_t>(k)).m_BuildingName == p_Building) {
            f_Record(k);
            return;
        }
    }
}

void Manager_Achievements::f_PhotocopyOpen() {
    f_Record(0);
}
void Manager_Achievements::f_FoodstoreOpen() {
    f_Record(1);
}
void Manager_Achievements::f_GroceryOpen() {
    f_Record(2);
}
void Manager_Achievements::f_CafeOpen() {
    f_Record(3);
}
void Manager_Achievements::f_BookstoreOpen() {
    f_Record(4);
}
void Manager_Achievements::f_MallOpen() {
    f_Record(5);
}

void Manager_Achievements::f_SaveAchievements(int p_Index) {
    if (const bool* flag = f_Flag(p_Index)) {
        set_bool(engine().prefs(), kKeys[p_Index], *flag);
    }
}

void Manager_Achievements::write_state(engine::StateWriter& out) const {
    out.field("m_PhotocopyOpen", m_PhotocopyOpen);
    out.field("m_FoodstoreOpen", m_FoodstoreOpen);
    out.field("m_GroceryOpen", m_GroceryOpen);
    out.field("m_BookstoreOpen", m_BookstoreOpen);
    out.field("m_CafeOpen", m_CafeOpen);
    out.field("m_MallOpen", m_MallOpen);
}
