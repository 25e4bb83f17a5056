// Small builders for the town's interface objects, in canvas units, and the colours they use.
#pragma once

#include <string>

#include "platform/engine.h"

namespace ui {

// Dark ink for text on bars, panels and rows; white for text on buttons and badges.
inline constexpr engine::Color kInk{0.25f, 0.16f, 0.09f, 1};
inline constexpr engine::Color kWhite{1, 1, 1, 1};
// Earnings that float over the street.
inline constexpr engine::Color kGold{1, 0.84f, 0.16f, 1};

// A child centred at (x, y) in its parent's units, with a rect of w by h.
engine::GameObject& object(engine::GameObject& parent, std::string name, float x, float y, float w,
                           float h);
// A picture; it takes no taps unless a button is added.
engine::Image& image(engine::GameObject& parent, std::string name, const engine::Sprite& sprite,
                     float x, float y, float w, float h);
engine::Text& text(engine::GameObject& parent, std::string name, std::string content, float x,
                   float y, float w, float h, float size, engine::Color color,
                   engine::TextAlign align = engine::TextAlign::Center, bool bold = true);
// A picture that presses a button.
engine::Button& button(engine::GameObject& parent, std::string name, const engine::Sprite& sprite,
                       float x, float y, float w, float h);

// A button with a white label across it, named after the button with "Text" added.
engine::Button& labelled(engine::GameObject& parent, const std::string& name,
                         const std::string& label, const engine::Sprite& sprite, float x, float y,
                         float w, float h);

// Makes the object an overlay: while shown it stands over everything drawn before it, and Esc
// presses `dismiss`; null for a panel the player must answer. One line registers a new panel.
void overlay(engine::GameObject& panel, engine::Button* dismiss);

}  // namespace ui
