// Where the game's typeface lies on this machine, as fontconfig knows it.
#pragma once

#include <string>

namespace desktop {

// The file of DejaVu Sans (bold or regular), or empty with `error` saying why when fontconfig
// finds no such face. A face fontconfig substitutes for a missing one is taken as well: a
// label in another sans face reads better than no label.
std::string find_font_file(bool bold, std::string& error);

}  // namespace desktop
