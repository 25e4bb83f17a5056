// Rendered texts kept as white textures, keyed by text, size, weight, box and alignment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "desktop/fonts.h"
#include "desktop/sdl_handles.h"

namespace desktop {

struct TextTexture {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    // The size the text was drawn at, which fitting may have made smaller than asked.
    int pixels = 0;
};

// The largest size up to `pixels` at which the text fits a box `width` × `height`: every word
// on a line of its own width at most, and the lines broken only between words no taller than
// the box with `slack` pixels to spare. A word or a number is never cut in two to fit.
int fitting_pixels(Fonts& fonts, std::string_view text, int pixels, bool bold, int width,
                   int height, float slack);

// The line as it fits `width` at this size: whole when it does, else cut between characters
// with "…" after what is kept.
std::string elided(Fonts& fonts, std::string_view line, int pixels, bool bold, int width);

class TextCache {
  public:
    TextCache(SDL_Renderer* renderer, Fonts& fonts) : renderer_(renderer), fonts_(fonts) {}

    // White text for colour modulation, at `pixels` or smaller so that it fits a box of
    // `width` × `height` (see fitting_pixels; 0 × 0 for text anchored at a point, never
    // wrapped); an empty result for empty text or without the font.
    TextTexture get(std::string_view text, int pixels, bool bold, int width, int height, int align);
    // Once per drawn frame: lets go of texts that have not been drawn for a while (counters
    // change every frame, so old values must not pile up).
    void end_frame();
    // How many texts are kept as textures, and their pixels' bytes.
    std::size_t count() const { return entries_.size(); }
    std::size_t bytes() const;

  private:
    struct Entry {
        TextureHandle texture;
        int width = 0;
        int height = 0;
        int pixels = 0;
        uint64_t last_used = 0;
    };
    SDL_Renderer* renderer_;
    Fonts& fonts_;
    std::unordered_map<std::string, Entry> entries_;
    std::string key_;
    uint64_t frame_ = 0;
};

}  // namespace desktop
