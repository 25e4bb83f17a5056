// The shopper roster's rows: which kind a row shows, when it is hidden, and its texts.
#include "shoppers/gameobject_peopleslot.h"

#include <string>

#include "core/manager_achievements.h"
#include "core/number_format.h"
#include "shoppers/class_people.h"

namespace {

// Fills the roster's rows from the kinds held by Class_People. A row finds its widgets by child
// position and its kind by its own name when it wakes, and hiding and drawing both depend on that
// index. The texts and the bar are rebuilt every frame from the shared list, so a level rise shows
// without any notification. A child position past the end gives null, so each widget is checked
// before it is written.
template <class T>
T* child_widget(engine::GameObject& row, std::size_t position) {
    return position < row.child_count() ? row.child(position)->get<T>() : nullptr;
}

// Whether the shop kind that shopper kind `index` belongs to has been opened; kinds beyond the
// six shop kinds are always shown.
bool kind_opened(int index) {
    const Manager_Achievements* a = Manager_Achievements::m_Instance;
    if (a == nullptr || index < 0 || index > 11) {
        return true;
    }
    const bool flags[] = {a->m_PhotocopyOpen, a->m_FoodstoreOpen, a->m_GroceryOpen,
                          a->m_CafeOpen,      a->m_BookstoreOpen, a->m_MallOpen};
    // Two shopper kinds share a shop kind: indexes 0 and 1 read the first flag, 10 and 11 the
    // last, so 11 is the highest index that fits.
    return flags[index / 2];
}

}  // namespace

void GameObject_PeopleSlot::awake() {
    engine::GameObject& row = game_object();
    m_PeopleName = child_widget<engine::Text>(row, 5);
    m_Pocket = child_widget<engine::Text>(row, 7);
    m_ExperienceBar = child_widget<engine::Image>(row, 9);
    m_Experience = child_widget<engine::Text>(row, 10);
    if (Class_People::m_Instance != nullptr) {
        // With no matching name the index stays 0, and the row shows the first kind.
        Class_People::m_Instance->f_FindKindIndex(row.name(), m_IndexInList);
    }
}

void GameObject_PeopleSlot::on_enable() {
    if (!kind_opened(m_IndexInList)) {
        game_object().set_active(false);
    }
}

void GameObject_PeopleSlot::update() {
    const Class_People* people = Class_People::m_Instance;
    if (people == nullptr || m_IndexInList < 0 ||
        static_cast<std::size_t>(m_IndexInList) >= people->m_PeopleList.size()) {
        return;
    }
    const c_People& kind = people->m_PeopleList[static_cast<std::size_t>(m_IndexInList)];
    const std::size_t level = static_cast<std::size_t>(kind.m_CurrentLevel - 1);
    if (kind.m_CurrentLevel < 1 || level >= kind.m_ExperienceNeeded.size() ||
        level >= kind.m_WalletByLevel.size()) {
        return;
    }
    const float needed = kind.m_ExperienceNeeded[level];
    if (m_PeopleName != nullptr) {
        m_PeopleName->text = kind.m_PeopleName + "(Lv." + std::to_string(kind.m_CurrentLevel) +
                             "/" + std::to_string(kind.m_MaxLevel) + ")";
    }
    if (m_Pocket != nullptr) {
        m_Pocket->text = general_float(kind.m_WalletByLevel[level]);
    }
    if (m_Experience != nullptr) {
        // Whole numbers, as money is written: the short general form turns the top levels'
        // needs into "1.47E+07", which no player reads as an amount.
        m_Experience->text = format_0(kind.m_CurrentExperience) + "/" + format_0(needed);
    }
    if (m_ExperienceBar != nullptr) {
        m_ExperienceBar->fill_amount = needed > 0 ? kind.m_CurrentExperience / needed : 1;
    }
}
