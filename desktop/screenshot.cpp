// One frame drawn with the software renderer into a surface and saved as a PNG; no display.
#include <SDL2/SDL_image.h>

#include "desktop/front_end.h"
#include "desktop/scene_painter.h"
#include "desktop/sdl_handles.h"

namespace desktop {

namespace {

// Checks the size, then paints the engine's scene and labels once into an RGBA surface in memory
// and encodes that surface as a PNG. A failed check fills error and returns false, and the handles
// release whatever was already made.
constexpr int kLargestSide = 16384;

}  // namespace

bool write_screenshot(engine::Engine& engine, int width, int height, const std::string& png_path,
                      std::string& error) {
    if (width < 1 || height < 1 || width > kLargestSide || height > kLargestSide) {
        error = "the size must be from 1x1 to 16384x16384 pixels";
        return false;
    }
    // Declared before the painter so that it outlives it: the painter's fonts must be closed
    // before TTF_Quit runs.
    TtfSession ttf;
    if (!ttf.ok()) {
        error = TTF_GetError();
        return false;
    }
    SurfaceHandle surface(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    {
        // The inner scope destroys the painter, then the renderer, before the surface is read.
        RendererHandle renderer(SDL_CreateSoftwareRenderer(surface.get()));
        if (!renderer) {
            error = SDL_GetError();
            return false;
        }
        ScenePainter painter(renderer.get());
        const engine::Application& app = engine.application();
        painter.draw(engine.scene(), engine.gui_labels(), app.screen_width, app.screen_height);
        // SDL may batch draw calls, so they are forced into the surface here.
        SDL_RenderFlush(renderer.get());
    }
    if (IMG_SavePNG(surface.get(), png_path.c_str()) != 0) {
        error = IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace desktop
