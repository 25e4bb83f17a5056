// The game's icon as a PNG file, for the desktop's reminders.
#pragma once

#include <string>

namespace desktop {

// Paints the icon into `png_path` unless a file is there already; false with the reason.
bool write_app_icon(const std::string& png_path, std::string& error);

}  // namespace desktop
