// A line plot as the front end draws it: filled rects of the game's colours, column by column.
#pragma once

#include <SDL2/SDL.h>

#include <vector>

#include "platform/engine.h"

namespace desktop {

struct PlotRect {
    SDL_FRect rect;
    engine::Color color;
};

// The rects that draw `plot` into the pixel rect (x, y, w, h), in drawing order: the shaded
// spans of time away, the fill under each run, the line on top. Whole pixels, one column wide.
std::vector<PlotRect> plot_rects(const engine::LinePlot& plot, float x, float y, float w, float h);

}  // namespace desktop
