// Full screen in and out (F11), also where no window manager makes the window fill the screen.
#pragma once

#include <SDL2/SDL.h>

namespace desktop {

class FullScreen {
  public:
    explicit FullScreen(SDL_Window* window) : window_(window) {}

    // Fills the display the window is on, or gives the window back its place and size from
    // before; SDL's idea of the window's size is its real size after either.
    void toggle();

  private:
    void enter();
    void leave();

    SDL_Window* window_;
    // Where the window was and how large before it filled the screen; empty when the window
    // manager keeps that.
    SDL_Rect windowed_{};
};

}  // namespace desktop
