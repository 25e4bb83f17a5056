// Draws a scene through its main camera, letterboxed, and the immediate-mode labels on top;
// the frame is kept drawn in a texture of its own and only what changed is drawn again.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "desktop/damage.h"
#include "desktop/fonts.h"
#include "desktop/sprite_cache.h"
#include "desktop/text_cache.h"
#include "desktop/view_mapping.h"
#include "platform/engine.h"

namespace desktop {

// Share of its colour that an object whose button cannot be pressed keeps.
inline constexpr float kDimmed = 0.6f;

// What the painter keeps between frames.
struct PainterHeld {
    std::size_t pictures = 0;
    std::size_t picture_bytes = 0;
    std::size_t texts = 0;
    std::size_t text_bytes = 0;
    std::size_t font_sizes = 0;
};

class ScenePainter {
  public:
    // With a store, the pictures are also kept on disk between runs.
    explicit ScenePainter(SDL_Renderer* renderer, PictureStore* store = nullptr);

    // Draws one frame on the whole output. Only reads the scene. Labels are in the pixels of a
    // screen of `screen_width` × `screen_height` and are scaled to the output. False when the
    // frame is the one drawn before, pixel for pixel: then the output is left as it is and
    // need not be presented.
    bool draw(const engine::Scene* scene, const std::vector<engine::GuiLabel>& labels,
              int screen_width, int screen_height);
    // The next frame is drawn whole and onto the output, changed or not: the output's pixels,
    // or the kept frame's, were lost (the window was uncovered, the renderer's targets reset).
    void redraw() { redraw_ = true; }
    // The rects of the output the last draw changed, when it returned true.
    const std::vector<SDL_Rect>& changed() const { return changed_; }
    // Whether the output still holds the last frame when the next is drawn, so that only what
    // changed is drawn onto it; otherwise the frame is kept in a texture and copied whole onto
    // the output. Set from the start for SDL's own renderer.
    void set_output_kept(bool kept) {
        output_kept_ = kept;
        redraw_ = true;
    }
    // While the window is being resized pictures are painted at rounded sizes, reused from
    // frame to frame; once it settles they are painted at their exact sizes again.
    void set_resizing(bool resizing) { resizing_ = resizing; }
    // The field the player is typing into shows a caret.
    void set_typing(const engine::InputField* field) { typing_ = field; }
    PainterHeld held() const {
        return {sprites_.count(), sprites_.bytes(), texts_.count(), texts_.bytes(), fonts_.count()};
    }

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
    void draw_focus_ring(const engine::GameObject& object, const ViewMapping& mapping);
    // A label cut into rows (engine::Text::rows), one line to each.
    void draw_rows(const engine::Text& text, TextStyle style, const SDL_FRect& box);
    void draw_picture(const engine::Sprite& sprite, int step, const PixelRect& rect,
                      engine::Color color, float fill);
    // Places the text in the rect by its alignment, at the size that fits it (smaller than
    // asked when it must, its words whole), cut to the rect with some room for descenders; an
    // empty rect anchors the text at its corner instead.
    void draw_text(std::string_view text, const TextStyle& style, const SDL_FRect& rect);
    // Carries out the frame's commands where they differ from the frame before, onto the
    // output or into the kept frame copied onto it; false when nothing differs.
    bool present(const SDL_Rect& canvas, int width, int height);
    // Where this frame's commands draw otherwise than the last frame's did.
    void find_damage(Damage& damage, const SDL_Rect& canvas, int width, int height) const;
    // The kept frame for an output of this size; false when the renderer cannot draw into one.
    // A new one must be drawn whole.
    bool keep_frame(int width, int height);
    // The bars, the empty canvas and every command that reaches into `area`, cut to it.
    void draw_area(const SDL_Rect& area, const SDL_Rect& canvas);
    // Whether the command's opaque picture fills `area` whole.
    static bool covers(const Command& command, const SDL_Rect& area, const SDL_Rect& canvas);
    void run(const Command& command);

    SDL_Renderer* renderer_;
    Fonts fonts_;
    SpriteCache sprites_;
    TextCache texts_;
    bool resizing_ = false;
    const engine::InputField* typing_ = nullptr;
    // The player's text size for this frame's labels, in percent.
    int text_percent_ = 100;
    // The typed text and its caret, kept between frames.
    std::string caret_text_;
    std::vector<Command> commands_;
    // The commands the kept frame was drawn from.
    std::vector<Command> last_commands_;
    // The filter for copies that scale their texture.
    SDL_ScaleMode scaled_copies_ = SDL_ScaleModeNearest;
    bool output_kept_ = false;
    TextureHandle frame_;
    int frame_width_ = 0;
    int frame_height_ = 0;
    // What the last drawn frame was drawn for.
    SDL_Rect drawn_canvas_{};
    int drawn_width_ = 0;
    int drawn_height_ = 0;
    bool redraw_ = true;
    std::vector<SDL_Rect> changed_;
};

}  // namespace desktop
