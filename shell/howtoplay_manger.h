// The tutorial viewer: turns the pages that the first play shows.
#pragma once

#include <vector>

#include "platform/engine.h"

class Howtoplay_Manger : public engine::ComponentBase<Howtoplay_Manger> {
  public:
    static Howtoplay_Manger* m_Instance;

    // Where the page is drawn, the pages from the scene, and the button that steps back.
    engine::Image* m_SpriteRenderer = nullptr;
    std::vector<engine::Sprite> m_Tutorial;
    engine::Button* m_ButtonPrevious = nullptr;
    int m_CurrentPage = 0;

    // Once, when the viewer is first shown: page 0, with no way back.
    void awake() override;
    void on_destroy() override;
    // After a copy: the parts it points at are the copy's own.
    void remap(const engine::CloneMap& map) override;
    std::string_view state_name() const override { return "Howtoplay_Manger"; }
    void write_state(engine::StateWriter& out) const override;

    // Moves by p_Page pages; stepping past the last page closes the viewer.
    void f_PageNavigation(int p_Page);

  private:
    void f_DrawPage();
};
