// One row of the missions panel: the townsperson's order, whether the goods cover it, the claim
// and the order's own saved data.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/item_kind.h"
#include "platform/engine.h"

class GameObject_MissionSlot : public engine::ComponentBase<GameObject_MissionSlot> {
  public:
    class c_Mission {
      public:
        std::string m_MissionName;
        engine::Image* m_MissionRecepient = nullptr;
        std::vector<engine::Sprite> m_BuyerPortraits;
        int m_PortraitIndex = 0;
        std::vector<e_ItemToProduce> m_Requests;
        std::vector<int> m_AmountByList;
        double m_Reward = 0;
        // What the Regulars perk added when the order was made, saved in a key of its own so
        // that the order's own reward keeps the bound of what orders pay.
        double m_RewardBonus = 0;
        std::vector<bool> m_Validation;
    };

    int m_MissionIndex = 0;
    c_Mission m_Missions;
    // Request icons and amount labels, indexed by goods kind (Paper 0 to Jewelry 5).
    std::array<engine::GameObject*, 6> m_ItemRequests{};
    std::array<engine::Text*, 6> m_ItemAmountsText{};
    engine::Text* m_Reward = nullptr;
    engine::GameObject* m_ClaimReward = nullptr;

    // Each time the row is shown again for a new order.
    void on_enable() override;
    // Every frame while shown: coverage of each request, the claim control and the reward label.
    void update() override;
    void remap(const engine::CloneMap& map) override;
    std::string_view state_name() const override;
    void write_state(engine::StateWriter& out) const override;

    void f_ClearMission();
    void f_GetPortrait();
    void f_DisableAllRequest();
    void f_SaveMissionData();
    void f_LoadMissionData();
    void f_CheckingAvailability(int p_Index);
    bool f_CheckValidation() const;
    // Whether the inventory holds every requested amount right now, whatever the flags say.
    bool f_RequestsCovered() const;
    // What the claim pays: the base reward times the mission reward power-up, rounded up.
    float f_RewardToPay() const;
    void f_ClaimReward();
    void f_PlayAudioSource(engine::AudioSource* p_Source);
};
