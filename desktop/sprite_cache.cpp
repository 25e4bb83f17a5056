// Paints a sprite on first use at its drawn size and uploads it as an RGBA texture.
#include "desktop/sprite_cache.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "desktop/art.h"

namespace desktop {

namespace {

constexpr int kLargestTexture = 4096;
// A texture not drawn for this many frames is dropped; the sweep runs every so many frames.
constexpr uint64_t kIdleFrames = 180;
constexpr uint64_t kSweepEvery = 60;

}  // namespace

int texture_size(float pixels, bool coarse) {
    // Taking off 0.01 keeps float error from adding a pixel: 64.005 gives 64, while 64.02 gives
    // 65. The clamp turns zero or negative sizes into 1, so a texture can still be made.
    const int whole = std::clamp(static_cast<int>(std::ceil(pixels - 0.01f)), 1, kLargestTexture);
    if (!coarse) {
        return whole;
    }
    // Below 108 pixels the step stays at 8; at 200 it is 16, so 200 is drawn at 208.
    const int step = std::max(8, whole / 12);
    return std::min(kLargestTexture, (whole + step - 1) / step * step);
}

SpriteTexture SpriteCache::get(std::string_view name, int step, float width, float height,
                               bool coarse) {
    const int w = texture_size(width, coarse);
    const int h = texture_size(height, coarse);
    // The key holds the rounded size and not `coarse`, so a coarse request reuses an exact picture
    // of the same whole size.
    key_.assign(name);
    key_ += '#';
    key_ += std::to_string(step);
    key_ += '@';
    key_ += std::to_string(w);
    key_ += 'x';
    key_ += std::to_string(h);
    if (auto it = entries_.find(key_); it != entries_.end()) {
        it->second.last_used = frame_;
        return {it->second.texture.get(), it->second.opaque};
    }
    // Coarse sizes neither read nor write the store, as they last only while a window is being
    // resized.
    const bool keep = store_ && !coarse;
    std::optional<std::vector<uint8_t>> kept = keep ? store_->read(key_, w, h) : std::nullopt;
    if (!kept) {
        Paint paint(w, h);
        paint_sprite(name, step, paint, fonts_);
        kept = paint.rgba_bytes();
        if (keep) {
            store_->write(key_, w, h, *kept);
        }
    }
    const std::vector<uint8_t>& pixels = *kept;
    TextureHandle texture(
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h));
    if (!texture || SDL_UpdateTexture(texture.get(), nullptr, pixels.data(), w * 4) != 0) {
        // Nothing is cached on failure, so the next call tries again.
        return {};
    }
    bool opaque = true;
    // Alpha is the fourth byte of each pixel; the scan stops at the first one below 255.
    for (std::size_t i = 3; i < pixels.size() && opaque; i += 4) {
        opaque = pixels[i] == 255;
    }
    // The raw pointer is taken before the handle moves into the entry. The cache stays the owner,
    // so callers may use it only until a sweep drops the entry.
    const SpriteTexture result{texture.get(), opaque};
    entries_.emplace(key_, Entry{std::move(texture), opaque, frame_, pixels.size()});
    return result;
}

std::size_t SpriteCache::bytes() const {
    std::size_t total = 0;
    for (const auto& [key, entry] : entries_) {
        total += entry.bytes;
    }
    return total;
}

void SpriteCache::end_frame() {
    ++frame_;
    if (frame_ % kSweepEvery != 0) {
        return;
    }
    // A texture last drawn at frame 10 survives the sweep at 180 (170 idle) and goes at 240 (230
    // idle).
    std::erase_if(entries_,
                  [this](const auto& e) { return frame_ - e.second.last_used > kIdleFrames; });
}

}  // namespace desktop
