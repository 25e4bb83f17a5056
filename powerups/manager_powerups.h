// The power-up records: levels bought, next price and effect value of each, with their saves,
// pricing and buying.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "core/power_up_effects.h"
#include "core/town_part.h"
#include "platform/engine.h"

class c_BasePowerUps {
  public:
    int m_Bought = 0;
    double m_Price = 0;
    double m_BasePrice = 0;
    // Percent of the base price added per level bought: a base of 200 with growth 20 costs 200,
    // then 240, then 280.
    float m_PriceGrowth = 0;
    float m_Value = 0;
    int m_MaxLevel = 0;
    float m_ValuePerLevel = 0;

    bool operator==(const c_BasePowerUps&) const = default;
};

// Its records are a part of the town (core/town_part.h) whose values the rest of the town reads
// as the power-ups' effects (core/power_up_effects.h).
class Manager_PowerUps : public engine::ComponentBase<Manager_PowerUps>,
                         public TownPart,
                         public PowerUpEffects {
  public:
    static Manager_PowerUps* m_Instance;
    c_BasePowerUps m_PowerMissionReward;
    std::array<c_BasePowerUps, 3> m_BuildingLevelUp;
    std::array<c_BasePowerUps, 3> m_PowerDiscount;
    c_BasePowerUps m_PowerProduce;
    c_BasePowerUps m_PowerSpawn;
    c_BasePowerUps m_PowerOfflineIncome;
    c_BasePowerUps m_PowerOfflineProduce;

    void awake() override;
    void update() override;
    void on_destroy() override;
    std::string_view state_name() const override { return "Manager_PowerUps"; }
    void write_state(engine::StateWriter& out) const override;

    // The records, held and put back in one fixed order.
    std::unique_ptr<Held> f_Hold() override;

    float f_LevelUpValue(int p_Kind) const override;
    float f_DiscountValue(int p_Kind) const override;
    float f_SpawnValue() const override { return m_PowerSpawn.m_Value; }
    float f_ProduceValue() const override { return m_PowerProduce.m_Value; }
    float f_OfflineIncomeValue() const override { return m_PowerOfflineIncome.m_Value; }
    float f_OfflineProduceValue() const override { return m_PowerOfflineProduce.m_Value; }

    // Persistence.
    void f_LoadAllPowerUp();
    void f_LoadPowerUp(const std::string& p_Name, c_BasePowerUps& p_Array);
    void f_LoadPowerUp(int p_Index, const std::string& p_Name,
                       std::array<c_BasePowerUps, 3>& p_Array);
    void f_SavePowerUp(const std::string& p_Name, const c_BasePowerUps& p_Array);
    void f_SavePowerUp(int p_Index, const std::string& p_Name,
                       const std::array<c_BasePowerUps, 3>& p_Array);
    void f_SaveAllPowerUp();
    void f_SavePowerMission();
    void f_SaveDiscount();
    void f_SaveProduce();
    void f_SaveSpawn();
    void f_SaveOfflineIncome();
    void f_SaveOfflineProduce();
    void f_SaveBuildingLevelUp();

    // Pricing and buying.
    void f_Pricing(c_BasePowerUps& m_DefinePrice);
    // True when a level was bought.
    bool f_BuyingFormula(c_BasePowerUps& m_DefinePrice, float m_AddsValue);
    // After a purchase, also raises standing shops of kind p_Index to the record's new value, cut
    // to a whole level; shops already at or above it stay.
    bool f_BuyingFormula(c_BasePowerUps& m_DefinePrice, float m_AddsValue, int p_Index);
    void f_BuyMissionReward();
    void f_BuyPowerDiscount(int p_Index);
    void f_BuyBuildingLevelUp(int p_Index);
    void f_BuyPowerProduce();
    void f_BuyPowerSpawn();
    void f_BuyPowerOfflineIncome();
    void f_BuyPowerOfflineProduce();

  private:
    // Every record, in the order a hold keeps them.
    std::array<c_BasePowerUps*, 11> f_Records();
};
