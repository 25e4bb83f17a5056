// The parts of the town that save with its running clock.
#include "core/town_part.h"

#include <algorithm>

std::vector<c_TownPart*> c_TownPart::m_Parts;

void c_TownPart::f_SaveParts(Prefs& p_Prefs) {
    // A copy: a part's save must not be able to skip another by joining or leaving.
    const std::vector<c_TownPart*> parts = m_Parts;
    for (c_TownPart* part : parts) {
        part->f_SaveChanged(p_Prefs);
    }
}

c_TownPart::~c_TownPart() {
    f_LeaveTownSaves();
}

void c_TownPart::f_JoinTownSaves() {
    if (std::find(m_Parts.begin(), m_Parts.end(), this) == m_Parts.end()) {
        m_Parts.push_back(this);
    }
}

void c_TownPart::f_LeaveTownSaves() {
    m_Parts.erase(std::remove(m_Parts.begin(), m_Parts.end(), this), m_Parts.end());
}
