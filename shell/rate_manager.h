// The rating prompt: after a stretch of play it asks the player to rate the game, and pays a coin
// reward for going to the store page.
#pragma once

#include <string>

#include "platform/engine.h"

class Rate_Manager : public engine::ComponentBase<Rate_Manager> {
  public:
    float m_MinimumTimeSpend = 600;
    float m_SecondMinimumTimeSpend = 1800;
    float m_CurrentTimeSpend = 0;
    float m_CoinReward = 500;
    engine::GameObject* m_RateContainer = nullptr;
    bool m_GameRated = false;
    // The store's web host and the game's identifier there; settings of the build.
    std::string m_StoreHost = "https://play.google.com";
    std::string m_StoreAppId = "com.shopstreet.game";

    // Before the first frame: whether this device has already gone to the store page.
    void start() override;
    // Every frame: counts play in game time and shows the prompt once enough has passed and
    // nothing else is on top.
    void update() override;
    std::string_view state_name() const override { return "Rate_Manager"; }
    void write_state(engine::StateWriter& out) const override;

    void f_OpenPlayStore();
    void f_CloseRatePanel();
    // The store page of the game.
    std::string f_StoreAddress() const;
};
