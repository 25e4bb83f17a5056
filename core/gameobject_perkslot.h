// One row of the street panel: a perk's level, what it gives, its price in reputation and its
// buy button.
#pragma once

#include "platform/engine.h"

class GameObject_PerkSlot : public engine::ComponentBase<GameObject_PerkSlot> {
  public:
    int p_Index = 0;
    engine::Text* m_Level = nullptr;
    engine::Text* m_Description = nullptr;
    engine::Text* m_Price = nullptr;
    engine::Button* m_Buy = nullptr;

    // Every frame while the panel is open: the texts and whether the perk can be bought.
    void update() override;
    // After a copy: the parts it points at are the copy's own.
    void remap(const engine::CloneMap& map) override;
    void f_BuyThePerk();
};
