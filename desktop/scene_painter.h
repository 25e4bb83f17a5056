// Draws a scene through its main camera, letterboxed, and the immediate-mode labels on top;
// what has stayed the same for a while is kept drawn in a texture of its own.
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
    // With a store, the pictures are also kept on disk between runs.
    explicit ScenePainter(SDL_Renderer* renderer, PictureStore* store = nullptr);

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
    // One copy of a texture (or, without one, a filled rect), as the frame's walk asks for it.
    struct Command {
        SDL_Texture* texture = nullptr;
        SDL_Rect src{};
        SDL_FRect dst{};
        // Colour and alpha modulation, or the rect's colour.
        SDL_Color color{};
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        SDL_RendererFlip flip = SDL_FLIP_NONE;
        // Texts are copied plainly, pictures with their mirror.
        bool text = false;
        // Cut to the canvas, as everything of the scene is; the labels are not.
        bool clipped = true;
        bool operator==(const Command& o) const;
    };

    void draw_tree(const engine::GameObject& object, const ViewMapping& mapping);
    void draw_object(const engine::GameObject& object, const ViewMapping& mapping);
    void draw_picture(const engine::Sprite& sprite, int step, const PixelRect& rect,
                      engine::Color color, float fill);
    // Places the text in the rect by its alignment, at the size that fits it (smaller than
    // asked when it must, its words whole), cut to the rect with some room for descenders; an
    // empty rect anchors the text at its corner instead.
    void draw_text(std::string_view text, const TextStyle& style, const SDL_FRect& rect);
    // Carries out the frame's commands, from the kept layer where it still holds.
    void present(const SDL_Rect& canvas, int width, int height);
    // The bars and the empty canvas the frame starts from.
    void draw_background(const SDL_Rect& canvas);
    void run(const Command& command, const SDL_Rect& canvas, bool& clipped);
    // Draws the first `count` commands into the layer; false when the layer cannot be made.
    bool draw_layer(std::size_t count, const SDL_Rect& canvas, int width, int height);

    SDL_Renderer* renderer_;
    Fonts fonts_;
    SpriteCache sprites_;
    TextCache texts_;
    bool resizing_ = false;
    const engine::InputField* typing_ = nullptr;
    // The typed text and its caret, kept between frames.
    std::string caret_text_;
    std::vector<Command> commands_;
    std::vector<Command> last_commands_;
    // For each command, the frames in a row it has stayed the same.
    std::vector<int> ages_;
    // The first `layer_count_` commands as drawn into the layer, with the frame's bars.
    TextureHandle layer_;
    std::size_t layer_count_ = 0;
    SDL_Rect layer_canvas_{};
    int layer_width_ = 0;
    int layer_height_ = 0;
};

}  // namespace desktop
