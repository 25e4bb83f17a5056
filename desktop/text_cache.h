// Rendered texts kept as white textures, keyed by text, size, weight, wrap and alignment.
#pragma once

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
};

class TextCache {
  public:
    TextCache(SDL_Renderer* renderer, Fonts& fonts) : renderer_(renderer), fonts_(fonts) {}

    // White text for colour modulation; an empty result for empty text or without the font.
    TextTexture get(std::string_view text, int pixels, bool bold, int wrap, int align);
    // Once per drawn frame: lets go of texts that have not been drawn for a while (counters
    // change every frame, so old values must not pile up).
    void end_frame();

  private:
    struct Entry {
        TextureHandle texture;
        int width = 0;
        int height = 0;
        uint64_t last_used = 0;
    };
    SDL_Renderer* renderer_;
    Fonts& fonts_;
    std::unordered_map<std::string, Entry> entries_;
    std::string key_;
    uint64_t frame_ = 0;
};

}  // namespace desktop
