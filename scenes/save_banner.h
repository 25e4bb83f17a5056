// The banner that tells the player, for as long as it lasts, that progress is not being saved.
#pragma once

#include "platform/engine.h"

// Shows its panel, naming the cause, while the store's writes fail, and hides it once one lands.
class SaveBanner : public engine::ComponentBase<SaveBanner> {
  public:
    engine::GameObject* m_Panel = nullptr;
    engine::Text* m_Message = nullptr;

    // Every frame, after the previous frame's saves: the banner follows the last of them.
    void update() override;
    // After a copy: the parts it points at are the copy's own.
    void remap(const engine::CloneMap& map) override;
};

// Builds the banner as the canvas's last child, so it is drawn over everything else.
SaveBanner& make_save_banner(engine::GameObject& canvas);
