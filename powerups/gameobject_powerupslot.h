// One row of the power-up shop: name and level, effect, price, and the buy button.
#pragma once

#include <string>

#include "platform/engine.h"

// A scene component that ties one button and three text widgets to the single power-up chosen by
// m_PowerUpIndex. The record type is only declared here because the row takes it by reference.
class c_BasePowerUps;

class GameObject_PowerUpSlot : public engine::ComponentBase<GameObject_PowerUpSlot> {
  public:
    // The values are written out, so reordering the names changes none of them.
    enum class e_PowerUpIndex {
        MissionReward = 0,
        Discount = 1,
        Produce = 2,
        Spawn = 3,
        OfflineIncome = 4,
        OfflineProduce = 5,
        BuildingLevelUp = 6
    };

    engine::Button* m_BuyUpgrade = nullptr;
    engine::Text* m_Level = nullptr;
    engine::Text* m_Description = nullptr;
    engine::Text* m_Price = nullptr;
    std::string m_PowerName;
    std::string m_Prefix;
    std::string m_Postfix;
    e_PowerUpIndex m_PowerUpIndex = e_PowerUpIndex::MissionReward;
    int p_Index = 0;

    void update() override;
    // After a copy: the parts it points at are the copy's own.
    void remap(const engine::CloneMap& map) override;
    void f_PowerUpTexts(const c_BasePowerUps& p_PowerUps, float p_ModifierValue,
                        const std::string& p_ModifierPostfix);
    void f_BuyTheUpgrade();
};
