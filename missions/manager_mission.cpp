// The mission manager's creation, restore, frame, countdown, saves and state.
#include "missions/manager_mission.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/manager_gamemanager.h"
#include "core/number_format.h"
#include "core/prefs_encoding.h"
#include "core/saved_key.h"
#include "missions/gameobject_missionslot.h"
#include "platform/prefs.h"
#include "time/manager_timestamp.h"

// Keeps the town's orders going across starts: it restores their bookkeeping from the store, then
// runs the countdown that brings new ones. Waking publishes the instance and loads checked numbers
// and names; the first update rebuilds the saved orders from those names, before any order is
// generated for time away or by the countdown. Each frame also refreshes the countdown label and
// the badge of claimable orders. The saves write the keys that the load reads.
Manager_Mission* Manager_Mission::m_Instace = nullptr;
// Static, so it outlives a scene reload: a new manager in the same run does not hand out the
// orders for time away again.
bool Manager_Mission::m_OfflineMissionsGiven = false;

namespace {

// From the second start on, the town has room for this many orders.
constexpr int kStoredCapacity = 12;

}  // namespace

// Reads only the numbers and names; the orders themselves are rebuilt in the first update.
void Manager_Mission::awake() {
    m_Instace = this;
    f_LoadMissionManager();
}

// When the town scene unloads.
void Manager_Mission::on_destroy() {
    // A newer manager may already have taken the pointer, and the old one's end must not clear it.
    if (m_Instace == this) {
        m_Instace = nullptr;
    }
}

// Every value is checked here, once, as it leaves the store: a damaged one is logged with its
// key and replaced by the value a fresh town would have, so the rest of the town still loads.
void Manager_Mission::f_LoadMissionManager() {
    Prefs& prefs = engine().prefs();
    engine::Log& log = engine().log();
    if (!prefs.has_key("MissionLevel")) {
        m_CurrentMissionTreshold = m_MissionTreshold;
        m_MissionSlots = m_MaxMissionSlots;
        m_MaxMissionSlots = kStoredCapacity;
        m_CurrentRegenMinute = m_MissionRegenMinute;
        m_CurrentRegenSecond = m_MissionRegenSecond;
        return;
    }
    const int top = static_cast<int>(m_MaxRequestPerLevel.size());
    const int level = read_saved_int(prefs, log, "MissionLevel", m_MissionLevel);
    m_MissionLevel = std::clamp(level, 1, top);
    if (level != m_MissionLevel) {
        log.error("MissionLevel: " + std::to_string(level) + " is outside 1 to " +
                  std::to_string(top) + "; using " + std::to_string(m_MissionLevel));
    }
    m_CurrentMissionTreshold =
        read_saved_int(prefs, log, "CurrentMissionTreshold", m_MissionTreshold);
    if (m_CurrentMissionTreshold < 1 || m_CurrentMissionTreshold > m_MissionTreshold) {
        log.error("CurrentMissionTreshold: " + std::to_string(m_CurrentMissionTreshold) +
                  " is outside 1 to " + std::to_string(m_MissionTreshold) + "; using " +
                  std::to_string(m_MissionTreshold));
        m_CurrentMissionTreshold = m_MissionTreshold;
    }
    m_MaxMissionSlots = read_saved_int(prefs, log, "MaxMissionSlot", kStoredCapacity);
    if (m_MaxMissionSlots < 1 || m_MaxMissionSlots > kStoredCapacity) {
        log.error("MaxMissionSlot: " + std::to_string(m_MaxMissionSlots) + " is outside 1 to " +
                  std::to_string(kStoredCapacity) + "; using " + std::to_string(kStoredCapacity));
        m_MaxMissionSlots = kStoredCapacity;
    }
    m_MissionSlots = m_MaxMissionSlots;
    m_CurrentRegenMinute = read_saved_float(prefs, log, "CurrentRegenMinute", m_MissionRegenMinute);
    m_CurrentRegenSecond = read_saved_float(prefs, log, "CurrentRegenSecond", m_MissionRegenSecond);
    // Older builds let the seconds run up to a frame past 0 and could save them so: that is 0.
    if (m_CurrentRegenSecond < 0 && m_CurrentRegenSecond > -1) {
        m_CurrentRegenSecond = 0;
    }
    // Whole minutes only: the countdown steps them down to exactly 0.
    const bool minute_ok = std::isfinite(m_CurrentRegenMinute) && m_CurrentRegenMinute >= 0 &&
                           m_CurrentRegenMinute <= m_MissionRegenMinute &&
                           m_CurrentRegenMinute == std::floor(m_CurrentRegenMinute);
    const bool second_ok = std::isfinite(m_CurrentRegenSecond) && m_CurrentRegenSecond >= 0 &&
                           m_CurrentRegenSecond < 60;
    if (!minute_ok || !second_ok) {
        log.error("CurrentRegenMinute, CurrentRegenSecond: " + general_float(m_CurrentRegenMinute) +
                  ":" + general_float(m_CurrentRegenSecond) +
                  " is no countdown of this town; starting a full period");
        m_CurrentRegenMinute = m_MissionRegenMinute;
        m_CurrentRegenSecond = m_MissionRegenSecond;
    }

    m_MissionNames.clear();
    const StringListRead names = get_string_list(prefs, log, "SavedMissions");
    if (names.status != ListReadStatus::Ok) {
        log.error("SavedMissions: is not a list of names; no saved order is restored");
    }
    for (const std::string& name : names.values) {
        const bool unique =
            std::find(m_MissionNames.begin(), m_MissionNames.end(), name) == m_MissionNames.end();
        if (!name.starts_with("Mission") || !unique) {
            log.error("SavedMissions: \"" + name + "\" is no order's name; dropped");
            continue;
        }
        m_MissionNames.push_back(name);
        log.debug("Mission Name : " + name);
    }
}

void Manager_Mission::update() {
    if (!m_LoadSavedMission) {
        // A damaged order leaves the list, and the next name moves into its place.
        for (std::size_t i = 0; i < m_MissionNames.size();) {
            // The size shows whether the load dropped the name. With three names and the one at 1
            // dropped, the third now sits at 1, so i must stay.
            const std::size_t before = m_MissionNames.size();
            f_LoadSavedMissions(static_cast<int>(i));
            if (m_MissionNames.size() == before) {
                ++i;
            }
        }
        m_LoadSavedMission = true;
    }
    // Waits until time is being counted, then grants once. The key test holds the grant back while
    // the town has never been saved.
    if (Manager_TimeStamp::m_TimeCounting && !m_RegenerateMission && !m_OfflineMissionsGiven &&
        engine().prefs().has_key("MissionLevel")) {
        f_RegenerateForTimeAway();
    }
    if (m_MissionRegenTime) {
        m_MissionRegenTime->text = "Next Mission In : " + format_00(m_CurrentRegenMinute) + ":" +
                                   format_00(m_CurrentRegenSecond);
    }
    f_Countdown();
    f_BadgeUpdate();
}

void Manager_Mission::f_RegenerateForTimeAway() {
    const float period = m_MissionRegenMinute * 60 + m_MissionRegenSecond;
    // Only whole periods count: with a period of 300 seconds, 1000 seconds away give 3 orders. A
    // negative time away gives 0. The period must be above zero for the division to make sense.
    m_MissionToRegenerate =
        std::max(0.0f, std::floor(static_cast<float>(Manager_TimeStamp::m_OfflineSecond) / period));
    // Capped before the loop and the notice, so both work from the same number.
    if (m_MissionToRegenerate > static_cast<float>(m_MaxMissionOffline)) {
        m_MissionToRegenerate = static_cast<float>(m_MaxMissionOffline);
    }
    engine().log().debug("Mission To Regenerate: " + general_float(m_MissionToRegenerate));
    for (int i = 0; i < static_cast<int>(m_MissionToRegenerate); ++i) {
        f_GenerateMission();
    }
    m_RegenerateMission = true;
    m_OfflineMissionsGiven = true;
    if (Manager_GameManager::m_Instance) {
        Manager_GameManager::m_Instance->f_MissionTextUpdate(m_MissionToRegenerate);
    }
}

// Real time: the speed-up does not hasten new orders. A period of m minutes and s seconds
// lasts about s + 59 m seconds, as the seconds restart at 59.
void Manager_Mission::f_Countdown() {
    if (m_CurrentRegenSecond > 0) {
        // Stops at 0 rather than past it: a save between two frames keeps a countdown the next
        // start takes as it is.
        m_CurrentRegenSecond =
            std::max(0.0f, m_CurrentRegenSecond - engine().time().unscaled_delta_time());
        return;
    }
    m_CurrentRegenSecond = 0;
    if (m_CurrentRegenMinute != 0) {
        m_CurrentRegenMinute -= 1;
        m_CurrentRegenSecond = 59;
        return;
    }
    // Restarted before the order is made, so the order's save holds the new countdown: a crash
    // then does not bring another order at the next start.
    m_CurrentRegenMinute = m_MissionRegenMinute;
    m_CurrentRegenSecond = m_MissionRegenSecond;
    f_GenerateMission();
}

// Asks each shown slot about the inventory as it is now, not about its stored flags, so the count
// does not depend on when a slot last updated.
int Manager_Mission::f_ClaimableCount() const {
    int count = 0;
    for (std::size_t i = 0; i < m_MissionContainer->child_count(); ++i) {
        const engine::GameObject& child = *m_MissionContainer->child(i);
        const auto* slot = child.get<GameObject_MissionSlot>();
        // The null test comes first, because a child of the container need not be a mission slot.
        count += slot && child.active_self() && slot->f_RequestsCovered() ? 1 : 0;
    }
    return count;
}

// Without a badge the count is not taken at all, and the text stays untouched. With one, the text
// is written even at 0, while the badge is hidden.
void Manager_Mission::f_BadgeUpdate() {
    if (!m_ClaimableBadge) {
        return;
    }
    const int count = f_ClaimableCount();
    m_ClaimableBadge->set_active(count > 0);
    if (m_ClaimableText) {
        m_ClaimableText->text = std::to_string(count);
    }
}

// The level, the claims left, the room, the countdown and the names land together.
void Manager_Mission::f_SavingMissionsManager() {
    Prefs& prefs = engine().prefs();
    // Opened before the first write and held until the method returns, so the names written by
    // f_SaveMissionName belong to the same group.
    Prefs::Transaction together(prefs);
    // The load takes this key as proof of a saved town, so it must not land without the others.
    prefs.set_int("MissionLevel", m_MissionLevel);
    prefs.set_int("CurrentMissionTreshold", m_CurrentMissionTreshold);
    prefs.set_int("MaxMissionSlot", m_MaxMissionSlots);
    prefs.set_float("CurrentRegenMinute", m_CurrentRegenMinute);
    prefs.set_float("CurrentRegenSecond", m_CurrentRegenSecond);
    f_SaveMissionName();
}

// Saves the countdown alone. Until a full save has written MissionLevel, the load ignores these
// two values.
void Manager_Mission::f_SavingCurrentTime() {
    Prefs& prefs = engine().prefs();
    prefs.set_float("CurrentRegenMinute", m_CurrentRegenMinute);
    prefs.set_float("CurrentRegenSecond", m_CurrentRegenSecond);
}

// Replaces the whole stored list, so a name added or removed in memory reaches the store only
// through this call.
void Manager_Mission::f_SaveMissionName() {
    set_string_list(engine().prefs(), engine().log(), "SavedMissions", m_MissionNames);
}

// Changes the list in memory only; a name not found is ignored.
void Manager_Mission::f_RemoveMission(const std::string& p_Mission) {
    const auto found = std::find(m_MissionNames.begin(), m_MissionNames.end(), p_Mission);
    if (found != m_MissionNames.end()) {
        m_MissionNames.erase(found);
    }
}

void Manager_Mission::write_state(engine::StateWriter& out) const {
    out.field("m_MissionLevel", m_MissionLevel);
    out.field("m_MissionTreshold", m_MissionTreshold);
    out.field("m_CurrentMissionTreshold", m_CurrentMissionTreshold);
    out.field("m_MissionSlots", m_MissionSlots);
    out.field("m_MaxMissionSlots", m_MaxMissionSlots);
    out.begin_list("m_MaxRequestPerLevel");
    for (int entry : m_MaxRequestPerLevel) {
        out.field("", entry);
    }
    out.end_list();
    out.field("m_MissionRegenMinute", m_MissionRegenMinute);
    out.field("m_MissionRegenSecond", m_MissionRegenSecond);
    out.begin_list("m_MissionNames");
    for (const std::string& name : m_MissionNames) {
        out.field("", name);
    }
    out.end_list();
    out.field("m_CurrentRegenMinute", m_CurrentRegenMinute);
    out.field("m_CurrentRegenSecond", m_CurrentRegenSecond);
    out.field("m_RegenerateMission", m_RegenerateMission);
    out.field("m_LoadSavedMission", m_LoadSavedMission);
    out.field("m_MissionToRegenerate", m_MissionToRegenerate);
    out.field("m_MaxMissionOffline", m_MaxMissionOffline);
    // Reported with the manager's state, though its value belongs to the whole run.
    out.field("m_OfflineMissionsGiven", m_OfflineMissionsGiven);
}
