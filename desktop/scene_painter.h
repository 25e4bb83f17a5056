// Draws a scene through its main camera, letterboxed, and the immediate-mode labels on top.
#pragma once

#include <string>
#include <vector>

#include "desktop/fonts.h"
#include "desktop/sprite_cache.h"
#include "desktop/text_cache.h"
#include "desktop/view_mapping.h"
#include "platform/engine.h"

namespace desktop {

// Share of its colour that an object whose button cannot be pressed keeps.
inline constexpr float kDimmed = 0.6f;

class ScenePainter {
  public:
    explicit ScenePainter(SDL_Renderer* renderer);

    // Draws one frame on the whole output. Only reads the scene. Labels are in the pixels of a
    // screen of `screen_width` × `screen_height` and are scaled to the output.
    void draw(const engine::Scene* scene, const std::vector<engine::GuiLabel>& labels,
              int screen_width, int screen_height);
    // While the window is being resized pictures are painted at rounded sizes, reused from
    // frame to frame; once it settles they are painted at their exact sizes again.
    void set_resizing(bool resizing) { resizing_ = resizing; }
    // The field the player is typing into shows a caret.
    void set_typing(const engine::InputField* field) { typing_ = field; }

  private:
    struct PixelRect {
        float x, y, w, h;
        bool flip_x;
    };
    struct TextStyle {
        int pixels;
        engine::Color color;
        engine::TextAlign alignment;
        bool bold;
    };

    void draw_tree(const engine::GameObject& object, const ViewMapping& mapping);
    void draw_object(const engine::GameObject& object, const ViewMapping& mapping);
    void draw_picture(const engine::Sprite& sprite, int step, const PixelRect& rect,
                      engine::Color color, float fill);
    // Places the text in the rect by its alignment, at the size that fits it (smaller than
    // asked when it must, its words whole), cut to the rect with some room for descenders; an
    // empty rect anchors the text at its corner instead.
    void draw_text(std::string_view text, const TextStyle& style, const SDL_FRect& rect);

    SDL_Renderer* renderer_;
    Fonts fonts_;
    SpriteCache sprites_;
    TextCache texts_;
    bool resizing_ = false;
    const engine::InputField* typing_ = nullptr;
    // The typed text and its caret, kept between frames.
    std::string caret_text_;
};

}  // namespace desktop
