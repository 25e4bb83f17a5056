// The shop-kind achievements: which kinds the player has ever opened, kept in the store.
#include "core/manager_achievements.h"

#include "core/prefs_encoding.h"
#include "core/saved_key.h"

Manager_Achievements* Manager_Achievements::m_Instance = nullptr;

namespace {

// Each flag index with the kind it records, by the kind's name as the town's rules and the
// catalogue spell it (so the combined kinds may stand in any order), and the key it is saved
// under; the photocopy store's key keeps the name it has always been saved under.
struct FlagKind {
    std::string_view kind;
    const char* key;
};
constexpr FlagKind kFlagKinds[] = {
    {"Photocopy Store", "PhotoshopOpen"}, {"Food Store", "FoodstoreOpen"},
    {"Grocery", "GroceryOpen"},           {"Cafe", "CafeOpen"},
    {"Bookstore", "BookstoreOpen"},       {"Mall", "MallOpen"},
};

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
        *f_Flag(k) = read_saved_int(prefs, engine().log(), kFlagKinds[k].key, 0) == 1;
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
    for (int k = 0; k < 6; ++k) {
        if (kFlagKinds[k].kind == p_Building) {
            f_Record(k);
            return;
        }
    }
}

std::array<bool, 6> Manager_Achievements::f_Opened() {
    std::array<bool, 6> opened{};
    for (int k = 0; k < 6; ++k) {
        opened[static_cast<std::size_t>(k)] = *f_Flag(k);
    }
    return opened;
}

void Manager_Achievements::f_PutBack(const std::array<bool, 6>& p_Opened) {
    for (int k = 0; k < 6; ++k) {
        *f_Flag(k) = p_Opened[static_cast<std::size_t>(k)];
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
        set_bool(engine().prefs(), kFlagKinds[p_Index].key, *flag);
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
