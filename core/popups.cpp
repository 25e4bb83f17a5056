// The pop-ups' own operations and the animation that floats them up and hands them back.
#include "core/popups.h"

#include <algorithm>

void GameObject_MoneyPopup::f_PlayCoinAudio() {
    p_Audio->play();
}

void GameObject_MoneyPopup::f_DisableObject() {
    game_object().set_active(false);
}

// After a copy: the sound and the label are the copy's own.
void GameObject_MoneyPopup::remap(const engine::CloneMap& map) {
    p_Audio = map.map(p_Audio);
    m_Amount = map.map(m_Amount);
}

void GameObject_ProductionPopup::f_ChangeImage(int p_Index) {
    m_PopupRender->sprite = m_ProductionImage.at(static_cast<std::size_t>(p_Index));
}

void GameObject_ProductionPopup::f_DisableObject() {
    game_object().set_active(false);
}

// After a copy: the renderer is the copy's own.
void GameObject_ProductionPopup::remap(const engine::CloneMap& map) {
    m_PopupRender = map.map(m_PopupRender);
}

// The pop-up's labels and pictures, its children's included, and its own pop-up component:
// gathered once, since a pop-up keeps its parts for life.
void PopupAnimation::f_FindParts() {
    m_Colours.clear();
    std::vector<engine::GameObject*> pending{&game_object()};
    while (!pending.empty()) {
        engine::GameObject* object = pending.back();
        pending.pop_back();
        for (const auto& component : object->components()) {
            if (auto* text = dynamic_cast<engine::Text*>(component.get())) {
                m_Colours.push_back(&text->color);
            } else if (auto* sprite = dynamic_cast<engine::SpriteRenderer*>(component.get())) {
                m_Colours.push_back(&sprite->color);
            } else if (auto* image = dynamic_cast<engine::Image*>(component.get())) {
                m_Colours.push_back(&image->color);
            }
        }
        for (std::size_t i = 0; i < object->child_count(); ++i) {
            pending.push_back(object->child(i));
        }
    }
    m_Money = game_object().get<GameObject_MoneyPopup>();
    m_Goods = game_object().get<GameObject_ProductionPopup>();
    m_PartsFound = true;
}

void PopupAnimation::f_SetAlpha(float alpha) {
    for (engine::Color* colour : m_Colours) {
        colour->a = alpha;
    }
}

// A copy gathers its own parts, not the original's.
void PopupAnimation::remap(const engine::CloneMap&) {
    m_PartsFound = false;
    m_Colours.clear();
    m_Money = nullptr;
    m_Goods = nullptr;
}

// Each time the pop-up is taken from its pool: the animation starts over.
void PopupAnimation::on_enable() {
    m_Elapsed = 0;
    m_Placed = false;
}

// Every frame while showing. The pop-up is moved into place right after it is switched on, so
// the starting height is read here rather than in on_enable. Real time, so a pop-up lasts as
// long during a speed-up as without one.
void PopupAnimation::update() {
    if (!m_PartsFound) {
        f_FindParts();
    }
    if (!m_Placed) {
        m_Placed = true;
        m_StartY = transform().local_position.y;
        f_SetAlpha(1);
        if (m_Money) {
            m_Money->f_PlayCoinAudio();
        }
    }
    m_Elapsed += engine().time().unscaled_delta_time();
    const float progress = std::min(m_Elapsed / m_Length, 1.0f);
    transform().local_position.y = m_StartY + m_Rise * progress;
    // Fully shown for the first half, fading out over the second.
    if (progress > 0.5f) {
        f_SetAlpha(2 * (1 - progress));
    }
    if (progress < 1) {
        return;
    }
    if (m_Money) {
        m_Money->f_DisableObject();
    } else if (m_Goods) {
        m_Goods->f_DisableObject();
    } else {
        game_object().set_active(false);
    }
}
