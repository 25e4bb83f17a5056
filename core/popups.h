// The money and goods pop-ups that float over a lot, and the short animation that plays them.
#pragma once

#include <vector>

#include "platform/engine.h"

class GameObject_MoneyPopup : public engine::ComponentBase<GameObject_MoneyPopup> {
  public:
    engine::AudioSource* p_Audio = nullptr;
    engine::Text* m_Amount = nullptr;

    void f_PlayCoinAudio();
    void f_DisableObject();
    void remap(const engine::CloneMap& map) override;
};

class GameObject_ProductionPopup : public engine::ComponentBase<GameObject_ProductionPopup> {
  public:
    std::vector<engine::Sprite> m_ProductionImage;
    engine::SpriteRenderer* m_PopupRender = nullptr;

    void f_ChangeImage(int p_Index);
    void f_DisableObject();
    void remap(const engine::CloneMap& map) override;
};

// The pop-up's animation: it rises and fades over its length, plays the coin sound of a money
// pop-up as it starts and hands the pop-up back to its pool at the end.
class PopupAnimation : public engine::ComponentBase<PopupAnimation> {
  public:
    float m_Length = 1;
    // Rise over the whole animation, in the pop-up's parent units.
    float m_Rise = 120;

    void on_enable() override;
    void update() override;
    void remap(const engine::CloneMap& map) override;

  private:
    void f_FindParts();
    void f_SetAlpha(float alpha);

    std::vector<engine::Color*> m_Colours;
    GameObject_MoneyPopup* m_Money = nullptr;
    GameObject_ProductionPopup* m_Goods = nullptr;
    bool m_PartsFound = false;
    float m_Elapsed = 0;
    float m_StartY = 0;
    bool m_Placed = false;
};
