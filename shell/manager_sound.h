// The game's sounds on request, and the player's choice of sound on or off for the whole game.
#pragma once

#include "platform/engine.h"

class Manager_Sound : public engine::ComponentBase<Manager_Sound> {
  public:
    // The key of the player's choice; absent means sound on.
    static constexpr const char* kSoundOffKey = "ShopstreetSoundOff";

    engine::Text* m_ToggleLabel = nullptr;

    // When the scene is built: the saved choice applies before any sound plays.
    void awake() override;
    void f_PlayAudioSource(engine::AudioSource* p_Source);
    // Turns the sound off or back on at once, and keeps the choice.
    void f_ToggleSound();

  private:
    void f_Apply(bool p_On);
};
