// Gives the main camera one fixed orthographic view, so the same stretch of town fills any screen.
#pragma once

#include "platform/engine.h"

class Camera_ResolutionScaler : public engine::ComponentBase<Camera_ResolutionScaler> {
  public:
    // Half the height of the visible world, in world units.
    float orthographicSize = 5;
    // Width of the visible world divided by its height.
    float aspect = 1.33333f;

    // Once, before the first frame: sets the main camera's projection; it is never rebuilt.
    void start() override;
};

// The projection matrix that glOrtho builds, column-major.
engine::Matrix4 orthographic_projection(float left, float right, float bottom, float top,
                                        float near_clip, float far_clip);
