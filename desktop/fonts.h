// The game's typeface, DejaVu Sans regular and bold, found through fontconfig and opened once
// per pixel size.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "desktop/sdl_handles.h"

namespace desktop {

class Fonts {
  public:
    // A font whose em is `pixels` high, or null when the typeface cannot be opened.
    TTF_Font* get(int pixels, bool bold);
    // White text on clear, lines broken at '\n' and at `wrap` pixels (0: only at '\n') and
    // aligned by TTF_WRAPPED_ALIGN_*; null for empty text or without the typeface.
    SurfaceHandle render(std::string_view text, int pixels, bool bold, int wrap, int align);
    // How many sizes of the faces are open.
    std::size_t count() const { return fonts_.size(); }

  private:
    std::map<std::pair<int, bool>, FontHandle> fonts_;
    // The regular and the bold face's files, looked up when first needed.
    std::string files_[2];
    bool missing_[2] = {false, false};
};

}  // namespace desktop
