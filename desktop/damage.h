// The parts of the output a frame must draw again, gathered as a few rects that cover them.
#pragma once

#include <SDL2/SDL.h>

#include <vector>

namespace desktop {

class Damage {
  public:
    // Damage to an output of width × height pixels, nothing damaged yet.
    Damage(int width, int height);

    // Marks the rect (cut to the output) to be drawn again. Rects near each other are drawn
    // as one, and when most of the output is damaged the whole of it is.
    void add(const SDL_Rect& rect);
    void add_all() { add({0, 0, width_, height_}); }
    bool empty() const { return rects_.empty(); }
    // Rects that do not overlap, together covering every damaged pixel.
    const std::vector<SDL_Rect>& rects() const { return rects_; }

  private:
    int width_;
    int height_;
    std::vector<SDL_Rect> rects_;
};

}  // namespace desktop
