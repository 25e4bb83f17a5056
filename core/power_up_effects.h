// What the power-ups bought do to the rest of the town, as the core and the lots read it: each is
// the current value of one power-up record. The power-up manager (powerups/) gives them; the
// town's manager finds it among the scene's components at its creation.
#pragma once

class PowerUpEffects {
  public:
    // The level a new shop of buyable kind p_Kind starts at.
    virtual float f_LevelUpValue(int p_Kind) const = 0;
    // The discount on the price of buyable kind p_Kind.
    virtual float f_DiscountValue(int p_Kind) const = 0;
    // The seconds taken off every lot's spawn interval.
    virtual float f_SpawnValue() const = 0;
    // The seconds taken off every lot's production interval.
    virtual float f_ProduceValue() const = 0;
    // The factor of the money paid for the time away.
    virtual float f_OfflineIncomeValue() const = 0;
    // The factor of the goods made in the time away.
    virtual float f_OfflineProduceValue() const = 0;

  protected:
    ~PowerUpEffects() = default;
};
