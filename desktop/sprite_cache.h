// Painted sprites kept as textures, one per name and drawn size, dropped when unused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "desktop/fonts.h"
#include "desktop/picture_store.h"
#include "desktop/sdl_handles.h"

namespace desktop {

struct SpriteTexture {
    SDL_Texture* texture = nullptr;
    // Every pixel is opaque, so it may be copied without blending.
    bool opaque = false;
};

class SpriteCache {
  public:
    // With a store, pictures painted at their exact size are kept on disk for the next run.
    SpriteCache(SDL_Renderer* renderer, Fonts& fonts, PictureStore* store)
        : renderer_(renderer), fonts_(fonts), store_(store) {}

    // The picture of `name` painted for width × height pixels; while `coarse`, sizes are
    // rounded to steps of about 8 % so a window being resized does not repaint every frame.
    // No texture when none can be made.
    SpriteTexture get(std::string_view name, int step, float width, float height, bool coarse);
    // Once per drawn frame: lets go of textures that have not been drawn for a while.
    void end_frame();
    // How many textures are kept, and their pixels' bytes.
    std::size_t count() const { return entries_.size(); }
    std::size_t bytes() const;

  private:
    struct Entry {
        TextureHandle texture;
        bool opaque = false;
        uint64_t last_used = 0;
        std::size_t bytes = 0;
    };
    SDL_Renderer* renderer_;
    Fonts& fonts_;
    PictureStore* store_;
    std::unordered_map<std::string, Entry> entries_;
    // Reused between look-ups so a hit does not allocate.
    std::string key_;
    uint64_t frame_ = 0;
};

// A drawn size in whole pixels, rounded up to a step of about 8 % when `coarse`.
int texture_size(float pixels, bool coarse);

}  // namespace desktop
