// Making a new order in a free slot, and putting a saved order back into one.
#include <algorithm>
#include <string>
#include <vector>

#include "core/item_kind.h"
#include "core/manager_street.h"
#include "core/number_format.h"
#include "missions/gameobject_missionslot.h"
#include "missions/gameobject_missionunlock.h"
#include "missions/manager_mission.h"
#include "missions/mission_requests.h"
#include "missions/saved_mission.h"
#include "platform/prefs.h"

namespace {

// Amounts and rewards grow with the mission level L: amounts from 25 L to below 100 L, rewards
// from 100 L to below 300 L.
constexpr int kAmountLow = 25;
constexpr int kAmountHigh = 100;
constexpr int kRewardLow = 100;
constexpr int kRewardHigh = 300;
constexpr int kNameLength = 16;

}  // namespace

// The name list and the order's own keys land in one transaction, so a crash can never leave
// a name without its order.
void Manager_Mission::f_GenerateMission() {
    if (m_MissionSlots > 0) {
        Prefs::Transaction together(engine().prefs());
        engine::Random& random = engine().random();
        t_MissionInstantiate = f_TakeSlot();
        GameObject_MissionSlot& slot = *t_MissionInstantiate->get<GameObject_MissionSlot>();
        GameObject_MissionSlot::c_Mission& mission = slot.m_Missions;
        slot.f_ClearMission();

        const std::string name = f_NewMissionName();
        m_MissionNames.push_back(name);
        mission.m_MissionName = name;
        engine().log().debug(name);

        const int level = m_MissionLevel;
        const int draws =
            random.range(0, m_MaxRequestPerLevel.at(static_cast<std::size_t>(level - 1))) + 1;
        m_MissionSlots -= 1;
        f_SaveMissionName();
        const int kinds = f_MissionItemRestriction();
        for (int i = 0; i < draws; ++i) {
            mission.m_Requests.push_back(static_cast<e_ItemToProduce>(random.range(0, kinds)));
            mission.m_AmountByList.push_back(random.range(kAmountLow * level, kAmountHigh * level));
            mission.m_Reward = random.range(kRewardLow * level, kRewardHigh * level);
        }
        merge_equal_kinds(mission.m_Requests, mission.m_AmountByList);
        // Fixed now and saved with the order: it pays what the street earned when it was made.
        mission.m_RewardBonus = Manager_Street::f_OrderBonus();

        slot.f_DisableAllRequest();
        slot.f_GetPortrait();
        f_ShowMission(*t_MissionInstantiate);
        mission.m_Validation.assign(mission.m_Requests.size(), false);
        slot.f_SaveMissionData();
        f_SavingMissionsManager();
    }
    m_MissionUnlockScript->f_SetPosition(m_MissionSlots);
}

// Rewards are whole numbers below kRewardHigh L, and the level stops at the last one the tuning
// gives requests for.
double Manager_Mission::f_MostReward() const {
    const int top = std::max(1, static_cast<int>(m_MaxRequestPerLevel.size()));
    return static_cast<double>(kRewardHigh) * top - 1;
}

// A saved order whose keys are missing or damaged is dropped from the list, which is saved
// without it, and takes no slot.
void Manager_Mission::f_LoadSavedMissions(int p_Index) {
    const auto index = static_cast<std::size_t>(p_Index);
    const std::string name = m_MissionNames.at(index);
    const int portraits = static_cast<int>(
        m_MissionSlot->get<GameObject_MissionSlot>()->m_Missions.m_BuyerPortraits.size());
    if (!read_saved_mission(engine().prefs(), engine().log(), name, portraits, f_MostReward())) {
        m_MissionNames.erase(m_MissionNames.begin() + p_Index);
        f_SaveMissionName();
    } else if (m_MissionSlots > 0) {
        t_MissionInstantiate = f_TakeSlot();
        GameObject_MissionSlot& slot = *t_MissionInstantiate->get<GameObject_MissionSlot>();
        slot.f_ClearMission();
        slot.m_Missions.m_MissionName = name;
        m_MissionSlots -= 1;
        slot.f_LoadMissionData();
        slot.f_DisableAllRequest();
        f_ShowMission(*t_MissionInstantiate);
        slot.m_Missions.m_Validation.assign(slot.m_Missions.m_Requests.size(), false);
    }
    m_MissionUnlockScript->f_SetPosition(m_MissionSlots);
}

int Manager_Mission::f_MissionItemRestriction() const {
    if (m_MissionLevel <= 0) {
        return -1;
    }
    if (m_MissionLevel <= 10) {
        return 3;
    }
    if (m_MissionLevel <= 20) {
        return 5;
    }
    return 6;
}

// Only slot rows count: the placeholder shares the container and may be hidden.
engine::GameObject* Manager_Mission::f_TakeSlot() {
    for (std::size_t i = 0; i < m_MissionContainer->child_count(); ++i) {
        engine::GameObject* child = m_MissionContainer->child(i);
        if (!child->active_self() && child->get<GameObject_MissionSlot>()) {
            child->set_active(true);
            return child;
        }
    }
    return &engine::GameObject::instantiate(*m_MissionSlot, *m_MissionContainer);
}

void Manager_Mission::f_ShowMission(engine::GameObject& p_Slot) {
    GameObject_MissionSlot& slot = *p_Slot.get<GameObject_MissionSlot>();
    const GameObject_MissionSlot::c_Mission& mission = slot.m_Missions;
    for (std::size_t j = 0; j < mission.m_Requests.size(); ++j) {
        const auto kind = static_cast<std::size_t>(mission.m_Requests[j]);
        slot.m_ItemRequests.at(kind)->set_active(true);
        slot.m_ItemAmountsText.at(kind)->text = std::to_string(mission.m_AmountByList.at(j));
        slot.m_Reward->text = "Reward : " + general_float(slot.f_RewardToPay()) + " $";
    }
}

std::string Manager_Mission::f_NewMissionName() {
    engine::Random& random = engine().random();
    const int letters = static_cast<int>(m_ToRandom.size());
    std::string name;
    do {
        name = "Mission";
        for (int i = 0; i < kNameLength; ++i) {
            name += m_ToRandom[static_cast<std::size_t>(random.range(0, letters))];
        }
    } while (std::find(m_MissionNames.begin(), m_MissionNames.end(), name) != m_MissionNames.end());
    return name;
}
