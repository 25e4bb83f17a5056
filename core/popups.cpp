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

namespace {

// Sets the opacity of every label and picture of the pop-up, its children included.
void set_alpha(engine::GameObject& object, float alpha) {
    for (const auto& component : object.components()) {
        if (auto* text = dynamic_cast<engine::Text*>(component.get())) {
            text->color.a = alpha;
        } else if (auto* sprite = dynamic_cast<engine::SpriteRenderer*>(component.get())) {
            sprite->color.a = alpha;
        } else if (auto* image = dynamic_cast<engine::Image*>(component.get())) {
            image->color.a = alpha;
        }
    }
    for (std::size_t i = 0; i < object.child_count(); ++i) {
        set_alpha(*object.child(i), alpha);
    }
}

}  // namespace

// Each time the pop-up is taken from its pool: the animation starts over.
void PopupAnimation::on_enable() {
    m_Elapsed = 0;
    m_Placed = false;
}

// Every frame while showing. The pop-up is moved into place right after it is switched on, so
// the starting height is read here rather than in on_enable. Real time, so a pop-up lasts as
// long during a speed-up as without one.
void PopupAnimation::update() {
    engine::GameObject& popup = game_object();
    if (!m_Placed) {
        m_Placed = true;
        m_StartY = transform().local_position.y;
        set_alpha(popup, 1);
        if (auto* money = popup.get<GameObject_MoneyPopup>()) {
            money->f_PlayCoinAudio();
        }
    }
    m_Elapsed += engine().time().unscaled_delta_time();
    const float progress = std::min(m_Elapsed / m_Length, 1.0f);
    transform().local_position.y = m_StartY + m_Rise * progress;
    set_alpha(popup, progress < 0.5f ? 1 : 2 * (1 - progress));
    if (progress < 1) {
        return;
    }
    if (auto* money = popup.get<GameObject_MoneyPopup>()) {
        money->f_DisableObject();
    } else if (auto* goods = popup.get<GameObject_ProductionPopup>()) {
        goods->f_DisableObject();
    } else {
        popup.set_active(false);
    }
}
