// The game's desktop icon: a shop of the street and a coin on a sky card, in the game's own art.
#include <SDL2/SDL_image.h>

#include <vector>

#include "desktop/art.h"
#include "desktop/front_end.h"
#include "desktop/sdl_handles.h"

namespace desktop {

namespace {

// A bookstore, one of the shops a player combines, stands for the street.
constexpr int kBookstore = 4;
constexpr int kShownLevel = 5;

void paint_icon(Paint& p, Fonts& fonts) {
    p.set_frame({0, 0, static_cast<float>(p.width()) / 100});
    p.round_rect(3, 3, 97, 97, 20, gradient(hex(0x7CC8F2), hex(0xE4F4FC), hex(0x3F7FA8), 1.5f));
    p.round_rect(4.5f, 72, 95.5f, 95.5f, 17, solid(hex(0xB9DE8C)));
    const Frame card = p.frame();
    p.set_frame(p.sub_frame(5, -2, 90));
    paint_building(kBookstore, kShownLevel, p, fonts);
    p.set_frame(card);
    p.set_frame(p.sub_frame(62, 6, 32));
    paint_coin(p);
}

}  // namespace

bool write_icon(const std::string& png_path, int size, std::string& error) {
    if (size < 16 || size > 1024) {
        error = "the icon size must be from 16 to 1024 pixels";
        return false;
    }
    TtfSession ttf;
    if (!ttf.ok()) {
        error = TTF_GetError();
        return false;
    }
    Fonts fonts;
    Paint paint(size, size);
    paint_icon(paint, fonts);
    std::vector<uint8_t> bytes = paint.rgba_bytes();
    SurfaceHandle surface(SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), size, size, 32, size * 4,
                                                             SDL_PIXELFORMAT_RGBA32));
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
