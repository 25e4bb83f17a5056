// The interface object builders of the town scene.
#include "scenes/ui_kit.h"

#include <utility>

namespace ui {

// Shared by the other builders: image and text call it directly, button through image. Local z
// stays 0, so what covers what is settled by child order, not by depth.
engine::GameObject& object(engine::GameObject& parent, std::string name, float x, float y, float w,
                           float h) {
    engine::GameObject& o = parent.create_child(std::move(name));
    o.transform().local_position = {x, y, 0};
    o.transform().size = {w, h};
    return o;
}

engine::Image& image(engine::GameObject& parent, std::string name, const engine::Sprite& sprite,
                     float x, float y, float w, float h) {
    auto& img = object(parent, std::move(name), x, y, w, h).add<engine::Image>();
    img.sprite = sprite;
    return img;
}

engine::Text& text(engine::GameObject& parent, std::string name, std::string content, float x,
                   float y, float w, float h, float size, engine::Color color,
                   engine::TextAlign align, bool bold) {
    auto& t = object(parent, std::move(name), x, y, w, h).add<engine::Text>();
    t.text = std::move(content);
    t.font_size = size;
    t.color = color;
    t.alignment = align;
    t.bold = bold;
    return t;
}

engine::Button& button(engine::GameObject& parent, std::string name, const engine::Sprite& sprite,
                       float x, float y, float w, float h) {
    // The Image and the Button share one object, so a caller can take game_object() from the
    // button and hang marks, icons or labels under it.
    engine::Image& img = image(parent, std::move(name), sprite, x, y, w, h);
    return img.game_object().add<engine::Button>();
}

engine::Button& labelled(engine::GameObject& parent, const std::string& name,
                         const std::string& label, const engine::Sprite& sprite, float x, float y,
                         float w, float h) {
    engine::Button& b = button(parent, name, sprite, x, y, w, h);
    // The label is a child centred on the button, its rect 8 units in from each edge: a 340 by 120
    // button gets a 324 by 104 text.
    text(b.game_object(), name + "Text", label, 0, 0, w - 16, h - 16, 40, kWhite);
    return b;
}

void overlay(engine::GameObject& panel, engine::Button* dismiss) {
    // Only the pointer is handed over, so the dismissing button has to live as long as the panel;
    // making it a child of the panel, as the tutorial does, is one way.
    panel.add<engine::Overlay>().dismiss = dismiss;
}

}  // namespace ui
