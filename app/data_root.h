// Where the game's own read-only files (data/*.json) are: asked for, installed, or the build's.
#pragma once

#include <optional>
#include <string>

// The folder that holds the game's data/ folder: `asked` (--data-root) when given, else
// ../share/shopstreet from the executable's folder (an installed game), else the executable's
// own folder (a build folder, whose data/ leads to the source tree's). Nothing, with the reason,
// when none holds it.
std::optional<std::string> find_data_root(const std::string& asked, std::string& error);
