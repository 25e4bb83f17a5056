// The game's sounds on request, and the player's settings for the whole game: sound on or off,
// and the text size.
#pragma once

#include "platform/engine.h"

class Manager_Sound : public engine::ComponentBase<Manager_Sound> {
  public:
    // The key of the player's choice; absent means sound on.
    static constexpr const char* kSoundOffKey = "ShopstreetSoundOff";
    // The key of the player's text size in percent; absent means 100.
    static constexpr const char* kTextSizeKey = "ShopstreetTextPercent";

    engine::Text* m_ToggleLabel = nullptr;
    engine::Text* m_TextSizeLabel = nullptr;

    // When the scene is built: the saved choice applies before any sound plays.
    void awake() override;
    void f_PlayAudioSource(engine::AudioSource* p_Source);
    // Turns the sound off or back on at once, and keeps the choice.
    void f_ToggleSound();
    // Steps the text size 100 -> 125 -> 150 -> 100 %, at once, and keeps the choice.
    void f_NextTextSize();

  private:
    void f_Apply(bool p_On);
    void f_ApplyTextSize(int p_Percent);
};
