// Puts a drawn frame on the screen: whole, as SDL presents it, or, under an OpenGL on X that can
// copy parts of its back buffer into the window, only the parts that changed.
#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <vector>

namespace desktop {

class Presenter {
  public:
    // `partial` asks for presenting only what changed, where the OpenGL can.
    Presenter(SDL_Window* window, SDL_Renderer* renderer, bool partial);
    ~Presenter();

    // Whether the output still holds the last frame when the next is drawn: SDL's own renderer
    // draws into the window's surface, which stays as drawn, and a back buffer copied from in
    // parts is never swapped for another.
    bool keeps_output() const { return software_ || partial_ != nullptr; }
    // Shows the drawn frame, of which only `changed` (output pixels) differs from the last one
    // shown; true when that waited for the display's refresh, as SDL's present may.
    bool present(const std::vector<SDL_Rect>& changed);

  private:
    struct Partial;
    SDL_Renderer* renderer_;
    bool software_ = false;
    std::unique_ptr<Partial> partial_;
};

}  // namespace desktop
