// Full screen in and out (F11), also where no window manager makes the window fill the screen.
#include "desktop/full_screen.h"

namespace desktop {

void FullScreen::toggle() {
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) {
        leave();
    } else {
        enter();
    }
}

// SDL asks the window manager to make the window fill the screen and takes it as done; with no
// window manager nothing moves, and the picture laid out for the screen is cut to the small
// window. The window is first moved and sized over the display, which needs no window manager,
// so it fills the screen either way. A maximised window has a window manager, which puts it
// back as it was.
void FullScreen::enter() {
    windowed_ = {};
    SDL_Rect display{};
    if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) &&
        SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &display) == 0) {
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
        SDL_SetWindowPosition(window_, display.x, display.y);
        SDL_SetWindowSize(window_, display.w, display.h);
    }
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Out of full screen SDL keeps the screen's size for the window, and with no window manager
// nothing gives the window back its place: both are set as they were before.
void FullScreen::leave() {
    SDL_SetWindowFullscreen(window_, 0);
    if (windowed_.w > 0 && windowed_.h > 0) {
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    }
}

}  // namespace desktop
