// The shopper kinds: registers itself, restores each kind's level and experience, and saves them.
#include "shoppers/class_people.h"

#include <algorithm>
#include <string>

#include "platform/prefs.h"

Class_People* Class_People::m_Instance = nullptr;

namespace {

std::string experience_key(int index) {
    return "PeopleExperience" + std::to_string(index);
}
std::string level_key(int index) {
    return "PeopleLevel" + std::to_string(index);
}

}  // namespace

void Class_People::awake() {
    m_Instance = this;
    f_LoadPeopleList();
}

void Class_People::on_destroy() {
    if (m_Instance == this) {
        m_Instance = nullptr;
    }
}

void Class_People::f_LoadPeopleList() {
    Prefs& prefs = engine().prefs();
    if (!prefs.has_key(experience_key(0))) {
        f_SavePeopleList();
        return;
    }
    for (std::size_t i = 0; i < m_PeopleList.size(); ++i) {
        c_People& kind = m_PeopleList[i];
        const int index = static_cast<int>(i);
        // A kind added since the last save has no keys yet and starts from its scene values.
        if (prefs.has_key(experience_key(index))) {
            kind.m_CurrentExperience = prefs.get_float(experience_key(index));
        }
        if (prefs.has_key(level_key(index))) {
            kind.m_CurrentLevel = prefs.get_int(level_key(index));
        }
        // Every level in range has a wallet; a stored level outside the table would have none.
        kind.m_CurrentLevel = std::clamp(kind.m_CurrentLevel, 1, std::max(1, kind.m_MaxLevel));
    }
}

void Class_People::f_SavePeopleList() {
    // The first save lands whole: the first key marks the progress as saved for every kind.
    Prefs::Transaction together(engine().prefs());
    for (std::size_t i = 0; i < m_PeopleList.size(); ++i) {
        f_SaveExperience(static_cast<int>(i));
        f_SaveLeveledPeople(static_cast<int>(i));
    }
}

void Class_People::f_SaveExperience(int p_Index) {
    engine().prefs().set_float(experience_key(p_Index),
                               m_PeopleList.at(p_Index).m_CurrentExperience);
}

void Class_People::f_SaveLeveledPeople(int p_Index) {
    engine().prefs().set_int(level_key(p_Index), m_PeopleList.at(p_Index).m_CurrentLevel);
}

void Class_People::f_FindKindIndex(const std::string& object_name, int& index) const {
    for (std::size_t i = 0; i < m_PeopleList.size(); ++i) {
        if (object_name.find(m_PeopleList[i].m_PeopleName) != std::string::npos) {
            index = static_cast<int>(i);
        }
    }
}

void Class_People::write_state(engine::StateWriter& out) const {
    out.begin_list("m_PeopleList");
    for (const c_People& kind : m_PeopleList) {
        out.begin_object("");
        out.field("m_PeopleName", kind.m_PeopleName);
        out.field("m_CurrentLevel", kind.m_CurrentLevel);
        out.field("m_MaxLevel", kind.m_MaxLevel);
        out.begin_list("m_ExperienceNeeded");
        for (float value : kind.m_ExperienceNeeded) {
            out.field("", value);
        }
        out.end_list();
        out.begin_list("m_WalletByLevel");
        for (float value : kind.m_WalletByLevel) {
            out.field("", value);
        }
        out.end_list();
        out.field("m_CurrentExperience", kind.m_CurrentExperience);
        out.end_object();
    }
    out.end_list();
}
