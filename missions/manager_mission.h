// The mission manager: the orders that exist, the pool of slot rows, free slots, the mission
// level, the regeneration countdown and the orders made for the time away.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/town_part.h"
#include "platform/engine.h"

class GameObject_MissionUnlock;

// The mission state and the orders are a part of the town (core/town_part.h).
class Manager_Mission : public engine::ComponentBase<Manager_Mission>, public TownPart {
  public:
    static Manager_Mission* m_Instace;
    // Set once the orders for this process's time away have been made: an absence counts once,
    // however often the town is loaded again.
    static bool m_OfflineMissionsGiven;

    int m_MissionLevel = 1;
    int m_MissionTreshold = 5;
    int m_CurrentMissionTreshold = 0;
    int m_MissionSlots = 0;
    int m_MaxMissionSlots = 3;
    std::vector<int> m_MaxRequestPerLevel;
    float m_MissionRegenMinute = 3;
    float m_MissionRegenSecond = 0;
    engine::GameObject* m_MissionContainer = nullptr;
    engine::GameObject* m_MissionSlot = nullptr;
    engine::GameObject* m_MissionUnlockSlot = nullptr;
    GameObject_MissionUnlock* m_MissionUnlockScript = nullptr;
    engine::Text* m_MissionRegenTime = nullptr;
    std::vector<std::string> m_MissionNames;
    engine::GameObject* t_MissionInstantiate = nullptr;
    float m_CurrentRegenMinute = 0;
    float m_CurrentRegenSecond = 0;
    bool m_RegenerateMission = false;
    bool m_LoadSavedMission = false;
    float m_MissionToRegenerate = 0;
    int m_MaxMissionOffline = 3;
    std::string m_ToRandom = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890";
    // The badge on the missions button and its count of orders that can be claimed now.
    engine::GameObject* m_ClaimableBadge = nullptr;
    engine::Text* m_ClaimableText = nullptr;

    // Creation: registers the manager and restores its saved state.
    void awake() override;
    // Every frame: saved orders into slots once, the time away once, the countdown, the badge.
    void update() override;
    void on_destroy() override;
    std::string_view state_name() const override { return "Manager_Mission"; }
    void write_state(engine::StateWriter& out) const override;

    // The level, threshold, free slots and order names, held and put back together.
    std::unique_ptr<Held> f_Hold() override;
    // The countdown, then the mission state.
    void f_SaveOnExit() override;

    void f_LoadMissionManager();
    void f_SavingMissionsManager();
    void f_SavingCurrentTime();
    void f_SaveMissionName();
    void f_RemoveMission(const std::string& p_Mission);
    void f_GenerateMission();
    void f_LoadSavedMissions(int p_Index);
    int f_MissionItemRestriction() const;
    // The largest reward an order of the top level can be drawn with.
    double f_MostReward() const;
    // The number of orders shown now whose goods are all in the inventory.
    int f_ClaimableCount() const;

  private:
    // The first inactive slot row in child order, switched on, or a new copy of the template.
    engine::GameObject* f_TakeSlot();
    // Icons, amounts and the reward text of the slot's order, as generation and restoring show.
    void f_ShowMission(engine::GameObject& p_Slot);
    std::string f_NewMissionName();
    void f_RegenerateForTimeAway();
    void f_Countdown();
    void f_BadgeUpdate();
};
