// The fixed orthographic projection of the main camera.
#include "shell/camera_resolutionscaler.h"

engine::Matrix4 orthographic_projection(float left, float right, float bottom, float top,
                                        float near_clip, float far_clip) {
    engine::Matrix4 m{};
    m[0] = 2 / (right - left);
    m[5] = 2 / (top - bottom);
    m[10] = -2 / (far_clip - near_clip);
    m[12] = -(right + left) / (right - left);
    m[13] = -(top + bottom) / (top - bottom);
    m[14] = -(far_clip + near_clip) / (far_clip - near_clip);
    m[15] = 1;
    return m;
}

void Camera_ResolutionScaler::start() {
    engine::Camera* main = scene().main_camera();
    const engine::Camera* own = game_object().get<engine::Camera>();
    if (main == nullptr) {
        return;
    }
    // The clip planes come from the camera beside this component; the main camera's serve when
    // it stands alone.
    const engine::Camera& planes = own != nullptr ? *own : *main;
    const float half_width = orthographicSize * aspect;
    main->projection = orthographic_projection(-half_width, half_width, -orthographicSize,
                                               orthographicSize, planes.near_clip, planes.far_clip);
}
