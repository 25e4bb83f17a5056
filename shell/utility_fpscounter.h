// Shows the smoothed frame time and frame rate in the top-left corner of the screen.
#pragma once

#include "platform/engine.h"

class Utility_FPSCounter : public engine::ComponentBase<Utility_FPSCounter> {
  public:
    // Smoothed length of a frame, in real seconds.
    float deltaTime = 0;

    // Every frame: moves a tenth of the way toward the real frame length.
    void update() override;
    // Draws the label across the top of the screen, its height a fiftieth of the screen's.
    void on_gui() override;
};
