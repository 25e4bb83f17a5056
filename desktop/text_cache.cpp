// Renders a text once with SDL_ttf and keeps its texture while it is drawn.
#include "desktop/text_cache.h"

namespace desktop {

namespace {

constexpr uint64_t kIdleFrames = 30;

}  // namespace

TextTexture TextCache::get(std::string_view text, int pixels, bool bold, int wrap, int align) {
    if (text.empty() || pixels <= 0) {
        return {};
    }
    key_.clear();
    key_ += std::to_string(pixels);
    key_ += bold ? 'b' : 'r';
    key_ += std::to_string(wrap);
    key_ += ':';
    key_ += std::to_string(align);
    key_ += '|';
    key_.append(text);
    if (auto it = entries_.find(key_); it != entries_.end()) {
        it->second.last_used = frame_;
        return {it->second.texture.get(), it->second.width, it->second.height};
    }
    SurfaceHandle surface = fonts_.render(text, pixels, bold, wrap, align);
    if (!surface) {
        return {};
    }
    TextureHandle texture(SDL_CreateTextureFromSurface(renderer_, surface.get()));
    if (!texture) {
        return {};
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    const TextTexture result{texture.get(), surface->w, surface->h};
    entries_.emplace(key_, Entry{std::move(texture), surface->w, surface->h, frame_});
    return result;
}

void TextCache::end_frame() {
    ++frame_;
    std::erase_if(entries_,
                  [this](const auto& e) { return frame_ - e.second.last_used > kIdleFrames; });
}

}  // namespace desktop
