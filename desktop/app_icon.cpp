// The game's icon as a PNG file, for the desktop's reminders.
#include "desktop/app_icon.h"

#include <SDL2/SDL_image.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "desktop/art.h"
#include "desktop/sdl_handles.h"

namespace desktop {

namespace {

constexpr int kIconSide = 256;

}  // namespace

bool write_app_icon(const std::string& png_path, std::string& error) {
    // The overload with an error code does not throw; if the lookup fails it returns false and the
    // icon is painted.
    std::error_code exists_error;
    if (std::filesystem::exists(png_path, exists_error)) {
        return true;
    }
    // Declared before the fonts, so it is destroyed after them.
    TtfSession ttf;
    if (!ttf.ok()) {
        error = TTF_GetError();
        return false;
    }
    Fonts fonts;
    Paint paint(kIconSide, kIconSide);
    paint_app_icon(paint, fonts);
    std::vector<uint8_t> pixels = paint.rgba_bytes();
    // SDL does not copy the pixels here, so the vector must outlive the surface. A row is 256 * 4
    // = 1024 bytes.
    SurfaceHandle surface(SDL_CreateRGBSurfaceWithFormatFrom(
        pixels.data(), kIconSide, kIconSide, 32, kIconSide * 4, SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    if (IMG_SavePNG(surface.get(), png_path.c_str()) != 0) {
        error = IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace desktop
