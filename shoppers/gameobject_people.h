// A walking shopper: goes to its lot, shops, pays from its wallet and walks off the street.
#pragma once

#include "platform/engine.h"

class TownLot;

class GameObject_People : public engine::ComponentBase<GameObject_People> {
  public:
    float m_TargetX = 0;
    TownLot* m_TargetLot = nullptr;
    float m_MaxShoppingTime = 1;
    engine::SpriteRenderer* m_Sprite = nullptr;

    void on_enable() override;
    void update() override;
    void remap(const engine::CloneMap& map) override;

    void f_LevelingUp(int p_ExperienceValue);
    engine::Routine f_FadingOut(int t_Iteration);
    engine::Routine f_FadingIn(int t_Iteration);

    // Read by tests and the driver's summary of shoppers out.
    double wallet() const { return m_Wallet; }
    int kind_index() const { return m_IndexInList; }
    bool is_arrived() const { return m_IsArrived; }
    bool is_counting() const { return m_IsCounting; }
    bool is_finished() const { return m_IsFinished; }
    float random_speed() const { return m_RandomSpeed; }

  private:
    void f_Pay();
    // One step of a fade: the alpha moves by p_Delta over the sprite's own colour.
    void f_FadeStep(float p_Delta);

    double m_MaxWallet = 0;
    double m_Wallet = 0;
    double m_TemporaryWallet = 0;
    float m_ShoppingTime = 0;
    engine::Color m_Colour;
    bool m_IsArrived = false;
    bool m_IsCounting = false;
    bool m_IsFinished = false;
    int m_IndexInList = 0;
    float m_RandomSpeed = 1;
};
