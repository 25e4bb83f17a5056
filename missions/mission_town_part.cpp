// The mission state and the orders as a part of the town: held and put back by a change that may
// fail, and saved with the town on pause, focus loss and quit.
#include <string>
#include <tuple>
#include <vector>

#include "missions/manager_mission.h"

std::unique_ptr<TownPart::Held> Manager_Mission::f_Hold() {
    using State = std::tuple<int, int, int, std::vector<std::string>>;
    const auto put_back = [](Manager_Mission& p_Missions, const State& p_State) {
        std::tie(p_Missions.m_MissionLevel, p_Missions.m_CurrentMissionTreshold,
                 p_Missions.m_MissionSlots, p_Missions.m_MissionNames) = p_State;
    };
    return std::make_unique<HeldState<Manager_Mission, State>>(
        *this, State{m_MissionLevel, m_CurrentMissionTreshold, m_MissionSlots, m_MissionNames},
        put_back);
}

// Only the orders in play save: a manager that never woke holds no town of its own, and its
// empty orders would write over the saved ones.
void Manager_Mission::f_SaveOnExit() {
    if (m_Instace != this) {
        return;
    }
    f_SavingCurrentTime();
    f_SavingMissionsManager();
}
