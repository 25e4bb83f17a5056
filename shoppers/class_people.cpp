// The shopper kinds: registers itself, restores each kind's level and experience, and saves them.
#include "shoppers/class_people.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/number_format.h"
#include "core/saved_key.h"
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
    engine::Log& log = engine().log();
    if (!prefs.has_key(experience_key(0))) {
        f_SavePeopleList();
        return;
    }
    for (std::size_t i = 0; i < m_PeopleList.size(); ++i) {
        c_People& kind = m_PeopleList[i];
        const c_People scene = kind;
        const int index = static_cast<int>(i);
        // A kind added since the last save has no keys yet and starts from its scene values.
        const std::string level_name = level_key(index);
        if (prefs.has_key(level_name)) {
            const int level = read_saved_int(prefs, log, level_name, kind.m_CurrentLevel);
            const int top = std::max(1, kind.m_MaxLevel);
            if (level > top) {
                kind.m_CurrentLevel = top;
                log.error(level_name + ": " + std::to_string(level) + " is above the top level " +
                          std::to_string(top) + "; restored as " + std::to_string(top));
            } else if (level < 1) {
                log.error(level_name + ": " + std::to_string(level) + " is below 1; restored as " +
                          std::to_string(scene.m_CurrentLevel));
            } else {
                kind.m_CurrentLevel = level;
            }
        }
        // Every level in range has a wallet; a stored level outside the table would have none.
        kind.m_CurrentLevel = std::clamp(kind.m_CurrentLevel, 1, std::max(1, kind.m_MaxLevel));

        const std::string experience_name = experience_key(index);
        if (prefs.has_key(experience_name)) {
            const float experience =
                read_saved_float(prefs, log, experience_name, kind.m_CurrentExperience);
            // Experience is money paid at the current level; the level rises once it reaches the
            // level's need, so more than that was never saved.
            const std::size_t need_index = static_cast<std::size_t>(kind.m_CurrentLevel - 1);
            const float need = need_index < kind.m_ExperienceNeeded.size()
                                   ? kind.m_ExperienceNeeded[need_index]
                                   : std::numeric_limits<float>::max();
            if (!std::isfinite(experience) || experience < 0) {
                log.error(experience_name + ": " + general_float(experience) +
                          " is not a count of money paid; restored as " +
                          general_float(scene.m_CurrentExperience));
            } else if (experience > need) {
                kind.m_CurrentExperience = need;
                log.error(experience_name + ": " + general_float(experience) + " is above the " +
                          general_float(need) + " needed at its level; restored as " +
                          general_float(need));
            } else {
                kind.m_CurrentExperience = experience;
            }
        }
    }
}

void Class_People::f_SavePeopleList() {
    // The first save lands whole: the first key marks the progress as saved for every kind.
    Prefs::Transaction together(engine().prefs());
    for (std::size_t i = 0; i < m_PeopleList.size(); ++i) {
        f_WriteExperience(static_cast<int>(i));
        f_WriteLevel(static_cast<int>(i));
    }
}

// Until the first save has landed, a kind's keys go with everyone's: keys of one kind without
// the first kind's marker would read as a damaged store at the next start.
void Class_People::f_SaveExperience(int p_Index) {
    if (!engine().prefs().has_key(experience_key(0))) {
        f_SavePeopleList();
        return;
    }
    f_WriteExperience(p_Index);
}

void Class_People::f_SaveLeveledPeople(int p_Index) {
    if (!engine().prefs().has_key(experience_key(0))) {
        f_SavePeopleList();
        return;
    }
    f_WriteLevel(p_Index);
}

void Class_People::f_WriteExperience(int p_Index) {
    engine().prefs().set_float(experience_key(p_Index),
                               m_PeopleList.at(p_Index).m_CurrentExperience);
}

void Class_People::f_WriteLevel(int p_Index) {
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
