// The tutorial viewer: turns the pages that the first play shows.
#include "shell/howtoplay_manger.h"

Howtoplay_Manger* Howtoplay_Manger::m_Instance = nullptr;

namespace {

// Page 3 is the farewell page, drawn as the viewer closes.
constexpr int kClosingPage = 3;

}  // namespace

void Howtoplay_Manger::awake() {
    m_Instance = this;
    m_CurrentPage = 0;
    f_DrawPage();
    m_ButtonPrevious->interactable = false;
}

// When the town scene unloads.
void Howtoplay_Manger::on_destroy() {
    if (m_Instance == this) {
        m_Instance = nullptr;
    }
}

void Howtoplay_Manger::f_PageNavigation(int p_Page) {
    m_CurrentPage += p_Page;
    if (m_CurrentPage < 0) {
        m_CurrentPage = 0;
        m_ButtonPrevious->interactable = false;
    } else {
        m_ButtonPrevious->interactable = true;
    }
    if (m_CurrentPage == kClosingPage) {
        game_object().set_active(false);
    }
    f_DrawPage();
}

// Past the pages there is nothing new to show: the last page stays.
void Howtoplay_Manger::f_DrawPage() {
    if (m_Tutorial.empty()) {
        return;
    }
    const auto last = m_Tutorial.size() - 1;
    const auto page = m_CurrentPage < 0 ? 0 : static_cast<std::size_t>(m_CurrentPage);
    m_SpriteRenderer->sprite = m_Tutorial[page < last ? page : last];
}

void Howtoplay_Manger::write_state(engine::StateWriter& out) const {
    out.field("m_CurrentPage", m_CurrentPage);
}

void Howtoplay_Manger::remap(const engine::CloneMap& map) {
    m_SpriteRenderer = map.map(m_SpriteRenderer);
    m_ButtonPrevious = map.map(m_ButtonPrevious);
}
