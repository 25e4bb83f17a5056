// The camera-to-pixels mapping: projection to clip space, clip space to the letterboxed area.
#include "desktop/view_mapping.h"

#include <cmath>

namespace desktop {

namespace {

// Works out which output pixels show the camera's view and converts points both ways. view_mapping
// takes the projection, derives its shape and fits a centred viewport to it; the conversions then
// need only that ViewMapping, which must be built again when the camera or output size changes.
// Pixel y grows downwards and clip y upwards, so both directions flip it.
constexpr float kPortraitAspect = 9.0f / 16.0f;

// Clip-space x and y of a world point on the z = 0 plane (w stays 1 for orthographic views).
engine::Vector2 to_clip(const engine::Matrix4& m, engine::Vector2 p) {
    // The matrix is stored by columns, with the translation in elements 12 and 13.
    return {m[0] * p.x + m[4] * p.y + m[12], m[1] * p.x + m[5] * p.y + m[13]};
}

}  // namespace

float view_aspect(const engine::Matrix4& projection) {
    // The world span that clip space [-1, 1] covers along each axis.
    const float width = 2.0f / std::hypot(projection[0], projection[1]);
    const float height = 2.0f / std::hypot(projection[4], projection[5]);
    const float aspect = width / height;
    // A zero column makes a span infinite, so the ratio comes out infinite, zero or NaN.
    if (!std::isfinite(aspect) || aspect <= 0) {
        return kPortraitAspect;
    }
    return aspect;
}

Viewport letterbox(int width, int height, float aspect) {
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    if (w <= 0 || h <= 0) {
        return {};
    }
    // For 1920 by 1080 at 9:16, the fitted width is 607.5 rounded to 608, starting at x 656.
    if (w / h > aspect) {
        const float fitted = std::round(h * aspect);
        return {std::floor((w - fitted) / 2), 0, fitted, h};
    }
    const float fitted = std::round(w / aspect);
    return {0, std::floor((h - fitted) / 2), w, fitted};
}

ViewMapping view_mapping(const engine::Scene* scene, int width, int height) {
    ViewMapping mapping;
    if (scene) {
        if (const engine::Camera* camera = scene->main_camera()) {
            mapping.projection = camera->projection;
        }
    }
    mapping.viewport = letterbox(width, height, view_aspect(mapping.projection));
    return mapping;
}

engine::Vector2 world_to_pixel(const ViewMapping& mapping, engine::Vector2 world) {
    const engine::Vector2 clip = to_clip(mapping.projection, world);
    const Viewport& v = mapping.viewport;
    return {v.x + (clip.x + 1) * 0.5f * v.width, v.y + (1 - clip.y) * 0.5f * v.height};
}

std::optional<engine::Vector2> pixel_to_world(const ViewMapping& mapping, engine::Vector2 pixel) {
    const Viewport& v = mapping.viewport;
    // Points exactly on the viewport's edges still count as inside.
    if (v.width <= 0 || v.height <= 0 || pixel.x < v.x || pixel.y < v.y ||
        pixel.x > v.x + v.width || pixel.y > v.y + v.height) {
        return std::nullopt;
    }
    const float cx = (pixel.x - v.x) / v.width * 2 - 1 - mapping.projection[12];
    const float cy = 1 - (pixel.y - v.y) / v.height * 2 - mapping.projection[13];
    const engine::Matrix4& m = mapping.projection;
    // Inverts the 2 by 2 part by its determinant, the translation having been subtracted above.
    const float det = m[0] * m[5] - m[4] * m[1];
    if (std::abs(det) < 1e-12f) {
        return std::nullopt;
    }
    return engine::Vector2{(m[5] * cx - m[4] * cy) / det, (m[0] * cy - m[1] * cx) / det};
}

float pixels_per_world_unit(const ViewMapping& mapping) {
    // Clip space is 2 units tall, hence the half.
    return 0.5f * mapping.viewport.height *
           std::hypot(mapping.projection[4], mapping.projection[5]);
}

}  // namespace desktop
