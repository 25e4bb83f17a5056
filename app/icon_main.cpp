// shopstreet-icon: paints the game's desktop icon into a PNG, for the build and the install.
#include <charconv>
#include <iostream>
#include <string>
#include <system_error>

#include "desktop/front_end.h"

int main(int argc, char** argv) {
    int size = 0;
    const std::string size_text = argc == 3 ? argv[2] : "";
    const auto [end, ec] =
        std::from_chars(size_text.data(), size_text.data() + size_text.size(), size);
    if (argc != 3 || ec != std::errc() || end != size_text.data() + size_text.size()) {
        std::cerr << "usage: shopstreet-icon FILE.png SIZE\n";
        return 2;
    }
    std::string error;
    if (!desktop::write_icon(argv[1], size, error)) {
        std::cerr << "shopstreet-icon: cannot write " << argv[1] << ": " << error << "\n";
        return 1;
    }
    return 0;
}
