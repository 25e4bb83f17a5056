// The game's typeface, DejaVu Sans regular and bold, opened once per pixel size.
#pragma once

#include <map>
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

  private:
    std::map<std::pair<int, bool>, FontHandle> fonts_;
    bool missing_[2] = {false, false};
};

}  // namespace desktop
