// The window's pace: when a frame is drawn and how long the loop sleeps after it.
#pragma once

#include <SDL2/SDL.h>

namespace desktop {

class FramePacing {
  public:
    FramePacing(SDL_Window* window, SDL_Renderer* renderer);

    // The player pressed, typed, moved or scrolled: every frame is drawn for a while.
    void player_acted();
    // The window's size changed: it is drawn at every frame, as under the player's hand.
    void resized();
    // Whether the window's size changed a moment ago.
    bool resizing() const;
    // The window moved to another display, whose refresh may differ.
    void display_changed();

    bool draw_due() const;
    void drawn();

    // Honours the game's target frame rate: sleep out the rest of the frame, or leave the
    // pace to the display's refresh when the game asks for -1 (a frame whose present did not
    // wait for the refresh sleeps out one instead).
    void pace(Uint64 frame_start, Uint64 frequency, bool waited, int target_frame_rate,
              bool focused);

  private:
    int display_refresh_rate() const;

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    bool vsync_ = false;
    // The pace of a frame left to the display's refresh that did not wait for it.
    int refresh_rate_;
    Uint32 last_resize_ms_;
    Uint32 last_input_ms_;
    Uint32 last_drawn_ms_;
};

}  // namespace desktop
