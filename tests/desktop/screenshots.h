// Screenshots for the front end's tests: written with the software renderer, read back as pixels.
#pragma once

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "desktop/front_end.h"
#include "desktop/view_mapping.h"
#include "platform/engine.h"
#include "scenes/town_data.h"
#include "scenes/town_scene.h"
#include "services/memory_prefs.h"

// Turns the engine's current scene into pixels a test can compare. shoot writes a PNG to the
// temporary folder, loads it back and returns a Picture, whose at gives the colour at a point.
// same compares two colours channel by channel within a tolerance. changed_area joins them: it
// shoots with and without one object and boxes the pixels that differ.
struct Rgb {
    int r, g, b;
};

// A screenshot read back from its PNG.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
    // Fractions are cut off and points outside are pulled to the edge: in a picture 540 wide, x
    // 539.9 and x 600 both read column 539. The picture must have at least one pixel.
    Rgb at(float x, float y) const {
        const int ix = std::clamp(static_cast<int>(x), 0, width - 1);
        const int iy = std::clamp(static_cast<int>(y), 0, height - 1);
        return pixels[static_cast<std::size_t>(iy * width + ix)];
    }
};

// Registers the town of data/ on `engine`, playing with `prefs`, and opens it; false with the
// reason when data/ cannot be read or the town does not open.
inline bool open_real_town(engine::Engine& engine, MemoryPrefs& prefs, std::string& error) {
    TownData data;
    if (!load_town_data(SHOPSTREET_SOURCE_DIR "/data", data, error)) {
        return false;
    }
    engine.services().prefs = &prefs;
    register_town_scene(engine, data, TownOptions{});
    if (!engine.load_scene_now("town")) {
        error = "the town does not open";
        return false;
    }
    return true;
}

inline Picture shoot(engine::Engine& engine, int width, int height) {
    // The process id keeps test processes running side by side from overwriting each other's
    // picture.
    const std::string path =
        testing::TempDir() + "desktop_shot_" + std::to_string(getpid()) + ".png";
    std::string error;
    EXPECT_TRUE(desktop::write_screenshot(engine, width, height, path, error)) << error;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    std::remove(path.c_str());
    if (!loaded) {
        ADD_FAILURE() << "cannot read the screenshot back: " << IMG_GetError();
        return {};
    }
    // Whatever format the PNG loads in, this gives bytes in the order red, green, blue, alpha,
    // which the loop below relies on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    Picture picture{rgba->w, rgba->h, {}};
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are stepped by pitch, not by width × 4, since a surface may pad its rows.
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            picture.pixels.push_back({row[x * 4], row[x * 4 + 1], row[x * 4 + 2]});
        }
    }
    SDL_FreeSurface(rgba);
    return picture;
}

inline bool same(Rgb a, Rgb b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// The pixels that change when the named object is switched off, as a box in pixels.
struct Box {
    // Starts inside out, so the first changed pixel sets all four edges. x1 and y1 are the last
    // changed pixel itself, not one past it.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool empty() const { return x1 < 0; }
};

// The object must exist and be active at the start. It is switched on again after the second shot,
// so later shots see the full scene. Differences up to 8 per channel are ignored, and the box
// stays empty if nothing else changes.
inline Box changed_area(engine::Engine& engine, const std::string& name, int width, int height) {
    const Picture with = shoot(engine, width, height);
    engine::GameObject* object = engine.scene()->find(name);
    object->set_active(false);
    const Picture without = shoot(engine, width, height);
    object->set_active(true);
    Box box;
    for (int y = 0; y < with.height; ++y) {
        for (int x = 0; x < with.width; ++x) {
            if (!same(with.at(static_cast<float>(x), static_cast<float>(y)),
                      without.at(static_cast<float>(x), static_cast<float>(y)), 8)) {
                box.x0 = std::min(box.x0, x);
                box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x);
                box.y1 = std::max(box.y1, y);
            }
        }
    }
    return box;
}

// An object's own rect in pixels, drawn at width × height (a panel's drawing reaches past it,
// since it dims the screen).
inline Box rect_box(const engine::GameObject& object, int width, int height) {
    const engine::Transform& t = object.transform();
    const engine::Vector3 p = t.position();
    const engine::Vector3 scale = t.lossy_scale();
    const float w = t.size.x * scale.x;
    const float h = t.size.y * scale.y;
    const desktop::ViewMapping mapping = desktop::view_mapping(&object.scene(), width, height);
    const engine::Vector2 a =
        desktop::world_to_pixel(mapping, {p.x - t.pivot.x * w, p.y - t.pivot.y * h});
    const engine::Vector2 c =
        desktop::world_to_pixel(mapping, {p.x + (1 - t.pivot.x) * w, p.y + (1 - t.pivot.y) * h});
    Box box;
    box.x0 = static_cast<int>(std::floor(std::min(a.x, c.x)));
    box.x1 = static_cast<int>(std::ceil(std::max(a.x, c.x)));
    box.y0 = static_cast<int>(std::floor(std::min(a.y, c.y)));
    box.y1 = static_cast<int>(std::ceil(std::max(a.y, c.y)));
    return box;
}
