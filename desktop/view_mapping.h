// How the main camera's view lands on the output pixels, letterboxed, and back again for taps.
#pragma once

#include <optional>

#include "platform/engine.h"

namespace desktop {

// The part of the output that shows the camera's view, in output pixels from the top-left.
struct Viewport {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

struct ViewMapping {
    engine::Matrix4 projection{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Viewport viewport;
};

// Width over height of the world region the projection shows; 9:16 when it shows none.
float view_aspect(const engine::Matrix4& projection);
// The largest centred area of the given shape inside width × height pixels.
Viewport letterbox(int width, int height, float aspect);
// The main camera's projection (identity without one) fitted to width × height pixels.
ViewMapping view_mapping(const engine::Scene* scene, int width, int height);

engine::Vector2 world_to_pixel(const ViewMapping& mapping, engine::Vector2 world);
// The world point under an output pixel; nothing in the bars or for a projection that flattens.
std::optional<engine::Vector2> pixel_to_world(const ViewMapping& mapping, engine::Vector2 pixel);
// Output pixels per world unit vertically, to size texts.
float pixels_per_world_unit(const ViewMapping& mapping);

}  // namespace desktop
