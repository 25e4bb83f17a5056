// Claiming an order: the goods handed over, the reward paid, the level advanced, all saved at once.
#include <string>

#include "core/manager_gamemanager.h"
#include "core/town_change.h"
#include "missions/gameobject_missionslot.h"
#include "missions/gameobject_missionunlock.h"
#include "missions/manager_mission.h"
#include "missions/saved_mission.h"
#include "platform/prefs.h"

// The goods are tested again here, not only by the claim control: two claims in one frame may
// share a goods kind, and goods may be spent between the check and the tap.
void GameObject_MissionSlot::f_ClaimReward() {
    if (!game_object().active_self() || !f_RequestsCovered()) {
        return;
    }
    Manager_GameManager& gm = *Manager_GameManager::m_Instance;
    Manager_Mission& manager = *Manager_Mission::m_Instace;
    Prefs& prefs = engine().prefs();
    // Goods, money, the manager's state and the order's keys land together: a crash can neither
    // take the goods without paying nor pay twice, and a claim the store cannot take stays open.
    TownChange change(prefs);
    // A reward the money cannot hold refuses the whole claim: the goods and the order stay.
    if (!gm.f_AddMoney(static_cast<double>(f_RewardToPay()),
                       "the reward of " + m_Missions.m_MissionName)) {
        return;
    }
    manager.m_CurrentMissionTreshold -= 1;
    manager.m_MissionSlots += 1;
    if (manager.m_CurrentMissionTreshold <= 0) {
        const int top = static_cast<int>(manager.m_MaxRequestPerLevel.size());
        manager.m_MissionLevel += 1;
        if (manager.m_MissionLevel >= top) {
            manager.m_MissionLevel = top;
        }
        manager.m_CurrentMissionTreshold = manager.m_MissionTreshold;
    }
    for (std::size_t p = 0; p < m_Missions.m_Requests.size(); ++p) {
        for (std::size_t k = 0; k < gm.m_ItemProduced.size(); ++k) {
            if (gm.m_ItemProduced[k].m_Item == m_Missions.m_Requests[p]) {
                gm.m_ItemProduced[k].m_Amount -= m_Missions.m_AmountByList.at(p);
                gm.f_ItemProduceOnly(static_cast<int>(k));
            }
        }
    }
    gm.f_MoneyOnly();
    manager.f_RemoveMission(m_Missions.m_MissionName);
    manager.f_SavingMissionsManager();
    // Nothing reads a claimed order's keys again; left behind, they would pile up for ever.
    for (const char* suffix : kMissionKeySuffixes) {
        prefs.delete_key(m_Missions.m_MissionName + suffix);
    }
    if (!change.commit()) {
        return;
    }
    manager.m_MissionUnlockScript->f_SetPosition(manager.m_MissionSlots);
    game_object().set_active(false);
}
