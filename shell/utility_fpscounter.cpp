// The frame-time display: smoothing and the immediate-mode label.
#include "shell/utility_fpscounter.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Fixed decimals with halves rounded away from zero, as the display format rounds.
std::string fixed(float value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(static_cast<double>(value) * scale) / scale;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rounded);
    return buffer;
}

// "1.6 ms (625 fps)" for a smoothed frame length.
std::string frame_text(float delta_time) {
    const float msec = delta_time * 1000.0f;
    const float fps = 1.0f / delta_time;
    return fixed(msec, 1) + " ms (" + fixed(fps, 0) + " fps)";
}

}  // namespace

void Utility_FPSCounter::update() {
    deltaTime += (engine().time().unscaled_delta_time() - deltaTime) * 0.1f;
}

void Utility_FPSCounter::on_gui() {
    const int w = engine().application().screen_width;
    const int h = engine().application().screen_height;
    const int s = h * 2 / 100;
    engine().draw_label(engine::GuiLabel{0, 0, static_cast<float>(w), static_cast<float>(s),
                                         frame_text(deltaTime), s, engine::Color{1, 0, 0, 1},
                                         engine::TextAlign::UpperLeft, true});
}
