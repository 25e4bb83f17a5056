// Renders a text once with SDL_ttf, at the size that fits its box, and keeps its texture.
#include "desktop/text_cache.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace desktop {

namespace {

constexpr uint64_t kIdleFrames = 30;
// Below this a text is unreadable anyway; it is drawn at this size however long it is.
constexpr int kSmallestPixels = 6;

// The widest word's width, and the height of the lines the text breaks into at `width`, in the
// font of this size; words go on a line while they fit, as SDL_ttf breaks them.
struct Measure {
    int widest_word = 0;
    int height = 0;
};

Measure measure(TTF_Font* font, std::string_view text, int width) {
    Measure m;
    int lines = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string paragraph(text.substr(start, end - start));
        std::string line;
        ++lines;
        std::size_t at = 0;
        while (at < paragraph.size()) {
            const std::size_t space = std::min(paragraph.find(' ', at), paragraph.size());
            const std::string word = paragraph.substr(at, space - at);
            int w = 0;
            int h = 0;
            TTF_SizeUTF8(font, word.c_str(), &w, &h);
            m.widest_word = std::max(m.widest_word, w);
            const std::string longer = line.empty() ? word : line + " " + word;
            TTF_SizeUTF8(font, longer.c_str(), &w, &h);
            if (!line.empty() && w > width) {
                ++lines;
                line = word;
            } else {
                line = longer;
            }
            at = space + 1;
        }
        start = end + 1;
    }
    m.height = lines * TTF_FontLineSkip(font);
    return m;
}

}  // namespace

std::string elided(Fonts& fonts, std::string_view line, int pixels, bool bold, int width) {
    TTF_Font* font = fonts.get(pixels, bold);
    std::string kept(line);
    int w = 0;
    int h = 0;
    if (!font || TTF_SizeUTF8(font, kept.c_str(), &w, &h) != 0 || w <= width) {
        return kept;
    }
    std::string cut;
    while (!kept.empty()) {
        // A whole character at a time: UTF-8 continuation bytes go with their lead byte.
        while (!kept.empty() && (static_cast<unsigned char>(kept.back()) & 0xC0) == 0x80) {
            kept.pop_back();
        }
        if (!kept.empty()) {
            kept.pop_back();
        }
        while (!kept.empty() && kept.back() == ' ') {
            kept.pop_back();
        }
        cut = kept + "\u2026";
        if (TTF_SizeUTF8(font, cut.c_str(), &w, &h) == 0 && w <= width) {
            return cut;
        }
    }
    return "\u2026";
}

int fitting_pixels(Fonts& fonts, std::string_view text, int pixels, bool bold, int width,
                   int height, float slack) {
    while (pixels > kSmallestPixels) {
        TTF_Font* font = fonts.get(pixels, bold);
        if (!font) {
            return pixels;
        }
        const Measure m = measure(font, text, width);
        const float room = static_cast<float>(height) + slack * static_cast<float>(pixels);
        if (m.widest_word <= width && static_cast<float>(m.height) <= room) {
            return pixels;
        }
        // Text scales with its size, so the ratio lands close; one step at least, so it ends.
        const float by_width = static_cast<float>(width) / static_cast<float>(m.widest_word);
        const float by_height = room / static_cast<float>(std::max(m.height, 1));
        const auto guess = static_cast<int>(
            std::floor(static_cast<float>(pixels) * std::min({by_width, by_height, 1.0f})));
        pixels = std::max(kSmallestPixels, std::min(pixels - 1, guess));
    }
    return pixels;
}

TextTexture TextCache::get(std::string_view text, int pixels, bool bold, int width, int height,
                           int align) {
    if (text.empty() || pixels <= 0) {
        return {};
    }
    key_.clear();
    key_ += std::to_string(pixels);
    key_ += bold ? 'b' : 'r';
    key_ += std::to_string(width);
    key_ += 'x';
    key_ += std::to_string(height);
    key_ += ':';
    key_ += std::to_string(align);
    key_ += '|';
    key_.append(text);
    if (auto it = entries_.find(key_); it != entries_.end()) {
        it->second.last_used = frame_;
        return {it->second.texture.get(), it->second.width, it->second.height, it->second.pixels};
    }
    const bool boxed = width > 0 && height > 0;
    // A line box is taller than its letters: a quarter of the size may spill above and below.
    const int drawn =
        boxed ? fitting_pixels(fonts_, text, pixels, bold, width, height, 0.5f) : pixels;
    SurfaceHandle surface = fonts_.render(text, drawn, bold, boxed ? width : 0, align);
    if (!surface) {
        return {};
    }
    TextureHandle texture(SDL_CreateTextureFromSurface(renderer_, surface.get()));
    if (!texture) {
        return {};
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    const TextTexture result{texture.get(), surface->w, surface->h, drawn};
    entries_.emplace(key_, Entry{std::move(texture), surface->w, surface->h, drawn, frame_});
    return result;
}

std::size_t TextCache::bytes() const {
    std::size_t total = 0;
    for (const auto& [key, entry] : entries_) {
        total += static_cast<std::size_t>(entry.width) * static_cast<std::size_t>(entry.height) * 4;
    }
    return total;
}

void TextCache::end_frame() {
    ++frame_;
    std::erase_if(entries_,
                  [this](const auto& e) { return frame_ - e.second.last_used > kIdleFrames; });
}

}  // namespace desktop
