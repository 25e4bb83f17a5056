// Opens the DejaVu faces, wherever fontconfig finds them, and renders blended white text.
#include "desktop/fonts.h"

#include <algorithm>
#include <iostream>
#include <string>

#include "desktop/font_files.h"

namespace desktop {

namespace {

// Sizes past this are drawn no larger: a text that tall is a layout mistake, not a wish.
constexpr int kLargestPixels = 512;
// Window resizing asks for many sizes; past this many the old ones are let go.
constexpr std::size_t kMostFonts = 48;

}  // namespace

TTF_Font* Fonts::get(int pixels, bool bold) {
    pixels = std::clamp(pixels, 1, kLargestPixels);
    const auto key = std::make_pair(pixels, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) {
        return it->second.get();
    }
    if (missing_[bold]) {
        return nullptr;
    }
    if (fonts_.size() >= kMostFonts) {
        fonts_.clear();
    }
    std::string& file = files_[bold];
    if (file.empty()) {
        std::string error;
        file = find_font_file(bold, error);
        if (file.empty()) {
            // Both faces are looked up alike: one message says it for both.
            if (!missing_[!bold]) {
                std::cerr << "shopstreet: no typeface for the texts: " << error
                          << "; texts are not drawn\n";
            }
            missing_[bold] = true;
            return nullptr;
        }
    }
    FontHandle font(TTF_OpenFont(file.c_str(), pixels));
    if (!font) {
        std::cerr << "shopstreet: cannot open " << file << ": " << TTF_GetError()
                  << "; texts are not drawn\n";
        missing_[bold] = true;
        return nullptr;
    }
    TTF_Font* raw = font.get();
    fonts_.emplace(key, std::move(font));
    return raw;
}

SurfaceHandle Fonts::render(std::string_view text, int pixels, bool bold, int wrap, int align) {
    if (text.empty()) {
        return nullptr;
    }
    TTF_Font* font = get(pixels, bold);
    if (!font) {
        return nullptr;
    }
    TTF_SetFontWrappedAlign(font, align);
    const std::string zero_terminated(text);
    return SurfaceHandle(TTF_RenderUTF8_Blended_Wrapped(font, zero_terminated.c_str(),
                                                        SDL_Color{255, 255, 255, 255},
                                                        static_cast<Uint32>(std::max(wrap, 0))));
}

}  // namespace desktop
