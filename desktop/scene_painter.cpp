// The drawing walk: active objects depth-first in child order, each object's image, line plot,
// sprite renderer and text in that order, then the labels; later drawing lands on top.
#include "desktop/scene_painter.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "desktop/line_plot_art.h"

namespace desktop {

namespace {

constexpr SDL_Color kBars{38, 44, 52, 255};
constexpr SDL_Color kCanvas{74, 85, 102, 255};
// The veil over what an overlay stands over.
constexpr SDL_Color kBehindOverlay{0, 0, 0, 90};
// World units a shopper moves between one stride and the next.
constexpr float kStride = 0.16f;

bool same_rect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Clamps first, as a value outside 0 to 1 would not fit the byte: 0.5 gives 127.5 and rounds to
// 128, and 1.3 gives 255.
Uint8 channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

// Alpha is left alone, so a greyed object gets darker but no more transparent.
engine::Color dimmed(engine::Color c) {
    return {c.r * kDimmed, c.g * kDimmed, c.b * kDimmed, c.a};
}

// Looks at the object's own button only; an object without one is never grey.
bool greyed_out(const engine::GameObject& object) {
    const engine::Button* button = object.get<engine::Button>();
    return button && !button->interactable;
}

// Shoppers change stride as they cover ground, so a walker's legs move and a waiting one's
// stand still.
int walking_step(const engine::Sprite& sprite, const engine::GameObject& object) {
    if (!sprite.starts_with("shopper/")) {
        return 0;
    }
    const auto stride =
        static_cast<long long>(std::floor(object.transform().position().x / kStride));
    // The remainder of a negative number is negative in C++, hence the second step. At x = -0.1
    // the stride is -1, its remainder -1, and the result (-1 + 2) % 2 = 1; at x = 0.2 the stride
    // is 1 and the result is 1 as well.
    return static_cast<int>(((stride % 2) + 2) % 2);
}

// Only the horizontal half of the alignment; draw_text() gets the vertical half from upper().
// Every value not listed is centred.
int wrapped_align(engine::TextAlign a) {
    switch (a) {
        case engine::TextAlign::UpperLeft:
        case engine::TextAlign::MiddleLeft:
            return TTF_WRAPPED_ALIGN_LEFT;
        case engine::TextAlign::UpperRight:
        case engine::TextAlign::MiddleRight:
            return TTF_WRAPPED_ALIGN_RIGHT;
        default:
            return TTF_WRAPPED_ALIGN_CENTER;
    }
}

// Everything that is not upper is centred vertically by draw_text().
bool upper(engine::TextAlign a) {
    return a == engine::TextAlign::UpperLeft || a == engine::TextAlign::UpperCenter ||
           a == engine::TextAlign::UpperRight;
}

}  // namespace

ScenePainter::ScenePainter(SDL_Renderer* renderer, PictureStore* store)
    : renderer_(renderer), sprites_(renderer, fonts_, store), texts_(renderer, fonts_) {
    // Textures are made with the filter the renderer's hint asks for.
    const char* quality = SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY);
    // No hint at all falls through to nearest, as does any value not named here.
    const std::string_view asked = quality ? quality : "";
    scaled_copies_ = asked == "1" || asked == "linear" ? SDL_ScaleModeLinear
                     : asked == "2" || asked == "best" ? SDL_ScaleModeBest
                                                       : SDL_ScaleModeNearest;
    // SDL's own renderer draws into a surface, which nothing but drawing changes.
    SDL_RendererInfo info{};
    // If the renderer cannot be asked, its output counts as not kept and present() goes through a
    // texture of its own.
    output_kept_ =
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// find_damage() leaves alone whatever compares equal here, so a field that affects drawing must be
// part of the comparison or its changes would stay off the screen. Textures are compared by
// handle, not by their pixels.
bool ScenePainter::Command::operator==(const Command& o) const {
    return texture == o.texture && same_rect(src, o.src) && dst.x == o.dst.x && dst.y == o.dst.y &&
           dst.w == o.dst.w && dst.h == o.dst.h && color.r == o.color.r && color.g == o.color.g &&
           color.b == o.color.b && color.a == o.color.a && blend == o.blend && flip == o.flip &&
           text == o.text && clipped == o.clipped;
}

bool ScenePainter::draw(const engine::Scene* scene, const std::vector<engine::GuiLabel>& labels,
                        int screen_width, int screen_height) {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    const ViewMapping mapping = view_mapping(scene, width, height);
    const Viewport& v = mapping.viewport;
    const SDL_Rect canvas{static_cast<int>(v.x), static_cast<int>(v.y), static_cast<int>(v.width),
                          static_cast<int>(v.height)};
    commands_.clear();
    text_percent_ = scene ? scene->engine().application().text_percent : 100;
    if (scene) {
        for (std::size_t i = 0; i < scene->root_count(); ++i) {
            draw_tree(*scene->root(i), mapping);
        }
    }

    const float sx =
        screen_width > 0 ? static_cast<float>(width) / static_cast<float>(screen_width) : 1;
    const float sy =
        screen_height > 0 ? static_cast<float>(height) / static_cast<float>(screen_height) : 1;
    for (const engine::GuiLabel& label : labels) {
        const TextStyle style{
            static_cast<int>(std::lround(static_cast<float>(label.font_size) * sy)), label.color,
            label.alignment, label.bold};
        const std::size_t before = commands_.size();
        draw_text(label.text, style,
                  SDL_FRect{label.x * sx, label.y * sy, label.width * sx, label.height * sy});
        for (std::size_t i = before; i < commands_.size(); ++i) {
            commands_[i].clipped = false;
        }
    }
    const bool changed = present(canvas, width, height);
    sprites_.end_frame();
    texts_.end_frame();
    return changed;
}

bool ScenePainter::present(const SDL_Rect& canvas, int width, int height) {
    // Must run before `whole` is worked out: a newly made texture sets redraw_, which the next
    // statement reads.
    const bool frame_kept = !output_kept_ && keep_frame(width, height);
    // Without a place that keeps the frame, every frame is drawn whole.
    const bool whole = redraw_ || (!output_kept_ && !frame_kept) || width != drawn_width_ ||
                       height != drawn_height_ || !same_rect(canvas, drawn_canvas_);
    Damage damage(width, height);
    if (whole) {
        damage.add_all();
    } else {
        find_damage(damage, canvas, width, height);
    }
    if (damage.empty()) {
        // The swap makes this list the one to compare with next time and hands the old one back
        // for draw() to clear, so its memory is used again.
        last_commands_.swap(commands_);
        return false;
    }
    if (frame_kept) {
        SDL_SetRenderTarget(renderer_, frame_.get());
    }
    for (const SDL_Rect& area : damage.rects()) {
        draw_area(area, canvas);
    }
    // When the output keeps its pixels, only the damaged rects differ from what it showed before.
    changed_ = damage.rects();
    if (frame_kept) {
        SDL_SetRenderTarget(renderer_, nullptr);
        // A back buffer may hold anything after a swap, so the whole kept frame is copied over it
        // and the whole output is reported as changed, however small the damage was.
        SDL_RenderCopy(renderer_, frame_.get(), nullptr, nullptr);
        changed_.assign(1, SDL_Rect{0, 0, width, height});
    }
    last_commands_.swap(commands_);
    drawn_width_ = width;
    drawn_height_ = height;
    drawn_canvas_ = canvas;
    // Cleared only once a frame has really been drawn, so a request for a full redraw is not lost.
    redraw_ = false;
    return true;
}

// Compares the new command list with the last one and adds the places where they differ. Both the
// old and the new place of a moved copy are needed: the old to uncover what lay beneath, the new
// to show the copy.
void ScenePainter::find_damage(Damage& damage, const SDL_Rect& canvas, int width,
                               int height) const {
    const SDL_Rect output{0, 0, width, height};
    const auto mark = [&](const Command& c) {
        // A pixel more all round, as in draw_area.
        const SDL_Rect cover{
            static_cast<int>(std::floor(c.dst.x)) - 1, static_cast<int>(std::floor(c.dst.y)) - 1,
            static_cast<int>(std::ceil(c.dst.x + c.dst.w) - std::floor(c.dst.x)) + 2,
            static_cast<int>(std::ceil(c.dst.y + c.dst.h) - std::floor(c.dst.y)) + 2};
        SDL_Rect cut{};
        // Cut to where the command can draw at all: the canvas for the scene, the whole output for
        // labels.
        if (SDL_IntersectRect(&cover, c.clipped ? &canvas : &output, &cut)) {
            damage.add(cut);
        }
    };
    // Walkers come and go in the middle of the frame: what leads and what trails the same is
    // left alone, and between them the copies are paired up when as many are left on either
    // side, or else all marked.
    const std::vector<Command>& now = commands_;
    const std::vector<Command>& before = last_commands_;
    std::size_t lead = 0;
    // For A B C after A X Y C, `lead` is 1 and `trail` is 1. That leaves B against X and Y,
    // unequal counts, so all three are marked.
    while (lead < now.size() && lead < before.size() && now[lead] == before[lead]) {
        ++lead;
    }
    std::size_t trail = 0;
    // The bounds leave out what `lead` already took, so no command is matched twice. For A A after
    // A, the lead is 1, nothing is left of the old list to trail, and only the second A is marked.
    while (trail < now.size() - lead && trail < before.size() - lead &&
           now[now.size() - 1 - trail] == before[before.size() - 1 - trail]) {
        ++trail;
    }
    const std::size_t now_end = now.size() - trail;
    const std::size_t before_end = before.size() - trail;
    // With equal counts each command is held against the one in the same position, so a single
    // walker that moved marks two small rects, and the equal ones beside it mark none.
    if (now_end - lead == before_end - lead) {
        for (std::size_t i = lead; i < now_end; ++i) {
            if (!(now[i] == before[i])) {
                mark(now[i]);
                mark(before[i]);
            }
        }
        return;
    }
    for (std::size_t i = lead; i < now_end; ++i) {
        mark(now[i]);
    }
    for (std::size_t i = lead; i < before_end; ++i) {
        mark(before[i]);
    }
}

// Makes sure of a texture of the output's size to draw into and returns whether there is one.
// After a failure frame_ is null, so the next frame tries again even at the same size.
bool ScenePainter::keep_frame(int width, int height) {
    if (frame_ && width == frame_width_ && height == frame_height_) {
        return true;
    }
    frame_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                   width, height));
    frame_width_ = width;
    frame_height_ = height;
    // A new kept frame holds nothing yet.
    redraw_ = true;
    if (!frame_) {
        return false;
    }
    // Copied one to one and opaque: neither filtering nor blending would change a pixel.
    SDL_SetTextureBlendMode(frame_.get(), SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(frame_.get(), SDL_ScaleModeNearest);
    return true;
}

// Redraws one rect from the command list, with everything outside it protected by the clip. The
// result must match a full redraw in that rect, or seams would show between old and new pixels.
void ScenePainter::draw_area(const SDL_Rect& area, const SDL_Rect& canvas) {
    SDL_Rect inside{};
    const bool reaches_canvas = SDL_IntersectRect(&area, &canvas, &inside);
    // Whatever lies under the last opaque picture that fills the area is hidden by it, so the
    // area is drawn from there up (on a street, from the street picture).
    std::size_t first = commands_.size();
    // Searches from the top down and stops with `first` one past the covering command. With the
    // street at index 2, it stops at 3, the step back below gives 2, and commands 0 and 1 are
    // skipped.
    while (first > 0 && !covers(commands_[first - 1], area, canvas)) {
        --first;
    }
    // Zero means that nothing covers the area, so the background has to be laid down first;
    // without blending, it replaces the pixels of the last frame.
    if (first == 0) {
        SDL_RenderSetClipRect(renderer_, &area);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, kBars.r, kBars.g, kBars.b, kBars.a);
        SDL_RenderFillRect(renderer_, &area);
        if (reaches_canvas) {
            SDL_SetRenderDrawColor(renderer_, kCanvas.r, kCanvas.g, kCanvas.b, kCanvas.a);
            SDL_RenderFillRect(renderer_, &inside);
        }
    } else {
        --first;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // A pixel more all round, as renderers round a copy's corners each their own way.
    const SDL_FRect reach{static_cast<float>(area.x - 1), static_cast<float>(area.y - 1),
                          static_cast<float>(area.w + 2), static_cast<float>(area.h + 2)};
    bool clipped = false;
    // Set here for both branches, as the one with a covering picture has not set a clip yet.
    SDL_RenderSetClipRect(renderer_, &area);
    for (std::size_t i = first; i < commands_.size(); ++i) {
        const Command& c = commands_[i];
        SDL_FRect overlap{};
        // A scene command is dropped when the area misses the canvas; `inside` holds no usable
        // clip then.
        if ((c.clipped && !reaches_canvas) || !SDL_IntersectFRect(&c.dst, &reach, &overlap)) {
            continue;
        }
        // The clip changes only where scene commands and labels meet, not for every command.
        if (c.clipped != clipped) {
            clipped = c.clipped;
            SDL_RenderSetClipRect(renderer_, clipped ? &inside : &area);
        }
        run(c);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

// Errs on the side of no: a wrong yes would leave old pixels showing, while a wrong no only costs
// some extra drawing. Plain fills, text and blended copies never count as covering.
bool ScenePainter::covers(const Command& c, const SDL_Rect& area, const SDL_Rect& canvas) {
    if (!c.texture || c.text || c.blend != SDL_BLENDMODE_NONE) {
        return false;
    }
    // Truncated and compared with the original below: a copy at x = 10.5 becomes 10, differs, and
    // is turned down.
    const SDL_Rect placed{static_cast<int>(c.dst.x), static_cast<int>(c.dst.y),
                          static_cast<int>(c.dst.w), static_cast<int>(c.dst.h)};
    // Only a copy on whole pixels lands alike on every renderer.
    if (static_cast<float>(placed.x) != c.dst.x || static_cast<float>(placed.y) != c.dst.y ||
        static_cast<float>(placed.w) != c.dst.w || static_cast<float>(placed.h) != c.dst.h) {
        return false;
    }
    SDL_Rect reached{};
    SDL_Rect cut = placed;
    if (c.clipped && !SDL_IntersectRect(&placed, &canvas, &cut)) {
        return false;
    }
    // The overlap equals the area only when the area lies wholly inside what the copy draws.
    return SDL_IntersectRect(&cut, &area, &reached) && same_rect(reached, area);
}

// Carries out one command, with the clip already set by draw_area(). A command without a texture
// is a filled rect.
void ScenePainter::run(const Command& c) {
    if (!c.texture) {
        SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, c.color.a);
        SDL_RenderFillRectF(renderer_, &c.dst);
        return;
    }
    // The tint stays with the texture, and several commands may share one texture, so it is set
    // for each copy.
    SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
    SDL_SetTextureAlphaMod(c.texture, c.color.a);
    // A copy of a texel to a pixel reads the same filtered or not, and filtering costs an
    // OpenGL on the processor dearly; a scaled copy keeps the renderer's filter.
    const bool one_to_one = c.src.w == static_cast<int>(c.dst.w) &&
                            c.src.h == static_cast<int>(c.dst.h) &&
                            std::floor(c.dst.x) == c.dst.x && std::floor(c.dst.y) == c.dst.y &&
                            std::floor(c.dst.w) == c.dst.w && std::floor(c.dst.h) == c.dst.h;
    const SDL_ScaleMode mode = one_to_one ? SDL_ScaleModeNearest : scaled_copies_;
    // Starts out as the wanted mode, so a failed query changes nothing; the mode is set only where
    // it differs.
    SDL_ScaleMode now = mode;
    SDL_GetTextureScaleMode(c.texture, &now);
    if (now != mode) {
        SDL_SetTextureScaleMode(c.texture, mode);
    }
    // Text keeps the blend mode its texture already has; the command's `blend` and `flip` are not
    // used for it.
    if (c.text) {
        SDL_RenderCopyF(renderer_, c.texture, &c.src, &c.dst);
        return;
    }
    SDL_SetTextureBlendMode(c.texture, c.blend);
    SDL_RenderCopyExF(renderer_, c.texture, &c.src, &c.dst, 0, nullptr, c.flip);
}

void ScenePainter::draw_tree(const engine::GameObject& object, const ViewMapping& mapping) {
    if (!object.active_self()) {
        return;
    }
    if (object.get<engine::Overlay>()) {
        // What an overlay stands over takes no taps, so it is dimmed: the eye goes to the panel.
        Command dim;
        dim.dst = {mapping.viewport.x, mapping.viewport.y, mapping.viewport.width,
                   mapping.viewport.height};
        dim.color = kBehindOverlay;
        commands_.push_back(dim);
    }
    draw_object(object, mapping);
    for (std::size_t i = 0; i < object.child_count(); ++i) {
        draw_tree(*object.child(i), mapping);
    }
    if (const engine::Button* button = object.get<engine::Button>(); button && button->focused) {
        draw_focus_ring(object, mapping);
    }
}

// Dark outside, light inside, so the ring reads on every colour of button and backdrop.
void ScenePainter::draw_focus_ring(const engine::GameObject& object, const ViewMapping& mapping) {
    const engine::Transform& t = object.transform();
    const engine::Vector3 position = t.position();
    const engine::Vector3 scale = t.lossy_scale();
    const float w = t.size.x * scale.x;
    const float h = t.size.y * scale.y;
    const float x0 = position.x - t.pivot.x * w;
    const float y0 = position.y - t.pivot.y * h;
    const engine::Vector2 a = world_to_pixel(mapping, {x0, y0});
    const engine::Vector2 b = world_to_pixel(mapping, {x0 + w, y0 + h});
    const float thick = std::max(2.0f, std::round(mapping.viewport.width / 270));
    SDL_FRect r{std::round(std::min(a.x, b.x)), std::round(std::min(a.y, b.y)),
                std::round(std::abs(b.x - a.x)), std::round(std::abs(b.y - a.y))};
    for (const SDL_Color colour : {SDL_Color{20, 20, 30, 255}, SDL_Color{255, 255, 255, 255}}) {
        const SDL_FRect sides[] = {{r.x, r.y, r.w, thick},
                                   {r.x, r.y + r.h - thick, r.w, thick},
                                   {r.x, r.y, thick, r.h},
                                   {r.x + r.w - thick, r.y, thick, r.h}};
        for (const SDL_FRect& side : sides) {
            Command edge;
            edge.dst = side;
            edge.color = colour;
            commands_.push_back(edge);
        }
        r = {r.x + thick, r.y + thick, r.w - 2 * thick, r.h - 2 * thick};
    }
}

void ScenePainter::draw_object(const engine::GameObject& object, const ViewMapping& mapping) {
    const engine::Image* image = object.get<engine::Image>();
    const engine::SpriteRenderer* sprite = object.get<engine::SpriteRenderer>();
    const engine::Text* text = object.get<engine::Text>();
    const engine::InputField* field = object.get<engine::InputField>();
    const engine::LinePlot* plot = object.get<engine::LinePlot>();
    if (!image && !sprite && !text && !field && !plot) {
        return;
    }
    const engine::Transform& t = object.transform();
    const engine::Vector3 position = t.position();
    const engine::Vector3 scale = t.lossy_scale();
    const float w = t.size.x * scale.x;
    const float h = t.size.y * scale.y;
    const float x0 = position.x - t.pivot.x * w;
    const float y0 = position.y - t.pivot.y * h;
    const engine::Vector2 a = world_to_pixel(mapping, {x0, y0});
    const engine::Vector2 b = world_to_pixel(mapping, {x0 + w, y0 + h});
    // The rect snaps to whole pixels, so a picture lands alike wherever the bars put the
    // canvas, and a texture painted at the drawn size maps one to one.
    const PixelRect rect{std::round(std::min(a.x, b.x)), std::round(std::min(a.y, b.y)),
                         std::round(std::abs(b.x - a.x)), std::round(std::abs(b.y - a.y)),
                         b.x < a.x};
    const bool grey = greyed_out(object);

    if (image) {
        draw_picture(image->sprite, walking_step(image->sprite, object), rect,
                     grey ? dimmed(image->color) : image->color, image->fill_amount);
    }
    if (plot) {
        for (const PlotRect& piece : plot_rects(*plot, rect.x, rect.y, rect.w, rect.h)) {
            Command fill;
            fill.dst = piece.rect;
            fill.color = {channel(piece.color.r), channel(piece.color.g), channel(piece.color.b),
                          channel(piece.color.a)};
            commands_.push_back(fill);
        }
    }
    if (sprite) {
        PixelRect mirrored = rect;
        mirrored.flip_x = rect.flip_x != sprite->flip_x;
        draw_picture(sprite->sprite, walking_step(sprite->sprite, object), mirrored,
                     grey ? dimmed(sprite->color) : sprite->color, 1);
    }
    if (text || field) {
        const float pixels_per_unit = pixels_per_world_unit(mapping) * std::abs(scale.y);
        // The player's text size enlarges every label; fitting keeps it inside its box.
        const float font_size =
            (text ? text->font_size : 40) * static_cast<float>(text_percent_) / 100;
        TextStyle style{static_cast<int>(std::lround(font_size * pixels_per_unit)),
                        text ? text->color : engine::Color{0.15f, 0.15f, 0.2f, 1},
                        text ? text->alignment : engine::TextAlign::MiddleLeft, text && text->bold};
        if (grey) {
            style.color = dimmed(style.color);
        }
        // A field's text keeps off its frame's left edge, as in any text box.
        const float pad = field ? std::round(rect.h * 0.2f) : 0;
        const SDL_FRect box{rect.x + pad, rect.y, std::max(0.0f, rect.w - 2 * pad), rect.h};
        if (!field && text->rows > 0) {
            draw_rows(*text, style, box);
        } else if (!field) {
            draw_text(text->text, style, box);
        } else if (field == typing_) {
            caret_text_.assign(field->text);
            caret_text_ += '|';
            draw_text(caret_text_, style, box);
        } else if (!field->text.empty()) {
            draw_text(field->text, style, box);
        } else {
            // The placeholder reads as a hint: the same style, faded.
            style.color.a *= 0.45f;
            draw_text(field->placeholder, style, box);
        }
    }
}

void ScenePainter::draw_picture(const engine::Sprite& sprite, int step, const PixelRect& rect,
                                engine::Color color, float fill) {
    fill = std::clamp(fill, 0.0f, 1.0f);
    // Nothing that could be seen is left below these limits, so no texture is asked for.
    if (rect.w < 0.5f || rect.h < 0.5f || color.a <= 0.002f || fill <= 0) {
        return;
    }
    // The filled share starts at the picture's own left, which a mirror puts on the right.
    const float shown = rect.w * fill;
    // With x = 100, a width of 80 and a fill of 0.25, 20 pixels are shown: from 100 to 120 as it
    // is, from 160 to 180 when mirrored.
    const SDL_FRect dst{rect.flip_x ? rect.x + rect.w - shown : rect.x, rect.y, shown, rect.h};
    // An image without a sprite is a plain rect in its colour.
    if (sprite.empty()) {
        Command fill;
        fill.dst = dst;
        fill.color = {channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
        commands_.push_back(fill);
        return;
    }
    // Asked for at the full size, not the filled share, so a moving progress bar keeps using the
    // same picture.
    const SpriteTexture painted = sprites_.get(sprite, step, rect.w, rect.h, resizing_);
    SDL_Texture* texture = painted.texture;
    if (!texture) {
        return;
    }
    int tw = 0;
    int th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    // Cuts the texture by the same share as `dst`, so a partly filled picture is cropped and not
    // squeezed: 80 texels at 0.25 give 20. At least one texel is kept, as a tiny share could round
    // to none.
    const SDL_Rect src{
        0, 0, std::max(1, static_cast<int>(std::lround(static_cast<float>(tw) * fill))), th};
    const Uint8 alpha = channel(color.a);
    // Copying an opaque picture as it is spares the blend, which matters most for the
    // full-screen street under a software renderer.
    Command copy;
    copy.texture = texture;
    copy.src = src;
    copy.dst = dst;
    copy.color = {channel(color.r), channel(color.g), channel(color.b), alpha};
    copy.blend = painted.opaque && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    copy.flip = rect.flip_x ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
    commands_.push_back(copy);
}

void ScenePainter::draw_rows(const engine::Text& text, TextStyle style, const SDL_FRect& box) {
    // Each line centred in its row, on the side the label is aligned to.
    switch (style.alignment) {
        case engine::TextAlign::UpperLeft:
            style.alignment = engine::TextAlign::MiddleLeft;
            break;
        case engine::TextAlign::UpperCenter:
            style.alignment = engine::TextAlign::Center;
            break;
        case engine::TextAlign::UpperRight:
            style.alignment = engine::TextAlign::MiddleRight;
            break;
        default:
            break;
    }
    const float row_height = box.h / static_cast<float>(text.rows);
    std::size_t start = 0;
    for (int row = 0; row < text.rows && start < text.text.size(); ++row) {
        const std::size_t end = std::min(text.text.find('\n', start), text.text.size());
        const std::string_view line = std::string_view(text.text).substr(start, end - start);
        start = end + 1;
        const SDL_FRect cell{box.x, box.y + row_height * static_cast<float>(row), box.w,
                             row_height};
        if (text.elide) {
            draw_text(
                elided(fonts_, line, style.pixels, style.bold, static_cast<int>(std::floor(box.w))),
                style, cell);
        } else {
            draw_text(line, style, cell);
        }
    }
}

// Lays out one text within its rect and adds at most one command, cut to what may be seen.
void ScenePainter::draw_text(std::string_view text, const TextStyle& style, const SDL_FRect& rect) {
    if (text.empty() || style.pixels < 1 || style.color.a <= 0.002f) {
        return;
    }
    // A rect under one pixel either way sets no limits: the text is asked for with a width and
    // height of 0 and is not cut below.
    const bool boxed = rect.w >= 1 && rect.h >= 1;
    const int align = wrapped_align(style.alignment);
    const TextTexture t =
        texts_.get(text, style.pixels, style.bold, boxed ? static_cast<int>(std::floor(rect.w)) : 0,
                   boxed ? static_cast<int>(std::floor(rect.h)) : 0, align);
    if (!t.texture) {
        return;
    }
    const float tw = static_cast<float>(t.width);
    const float th = static_cast<float>(t.height);
    float x = rect.x;
    // In a box at x = 100 and 200 wide, a text of 60 starts at 170 when centred and at 240 when
    // set right.
    if (align == TTF_WRAPPED_ALIGN_CENTER) {
        x = rect.x + (rect.w - tw) / 2;
    } else if (align == TTF_WRAPPED_ALIGN_RIGHT) {
        x = rect.x + rect.w - tw;
    }
    // A text taller than its box gets a negative offset here and sticks out equally above and
    // below.
    const float y = upper(style.alignment) ? rect.y : rect.y + (rect.h - th) / 2;
    // Whole pixels let run() copy the letters one to one; between pixels they would be scaled with
    // the filter and blur.
    SDL_FRect dst{std::round(x), std::round(y), tw, th};
    SDL_Rect src{0, 0, t.width, t.height};
    if (boxed) {
        // A line box is taller than its letters; let it spill a little before cutting it.
        const float room = static_cast<float>(t.pixels) * 0.25f;
        const float left = std::max(dst.x, rect.x);
        const float right = std::min(dst.x + dst.w, rect.x + rect.w);
        const float top = std::max(dst.y, rect.y - room);
        const float bottom = std::min(dst.y + dst.h, rect.y + rect.h + room);
        if (right <= left || bottom <= top) {
            return;
        }
        // Moves the cut into the texture's own coordinates: a text at x = 90 and 60 wide in a box
        // from 100 loses its first 10 columns, so `src` starts at 10 and is 50 wide.
        src = {static_cast<int>(std::lround(left - dst.x)),
               static_cast<int>(std::lround(top - dst.y)),
               static_cast<int>(std::lround(right - left)),
               static_cast<int>(std::lround(bottom - top))};
        // Takes the rounded size of `src`, so that cutting never stretches the letters.
        dst = {left, top, static_cast<float>(src.w), static_cast<float>(src.h)};
    }
    Command copy;
    copy.texture = t.texture;
    copy.src = src;
    copy.dst = dst;
    copy.color = {channel(style.color.r), channel(style.color.g), channel(style.color.b),
                  channel(style.color.a)};
    copy.text = true;
    commands_.push_back(copy);
}

}  // namespace desktop
