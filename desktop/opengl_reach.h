// Whether the window's X server offers OpenGL a way to a graphics card, asked without OpenGL.
#pragma once

#include <SDL2/SDL.h>

namespace desktop {

// False when the window is on X and its server offers none of Mesa's ways to a graphics card
// (DRI3, DRI2) nor NVIDIA's own OpenGL (NV-GLX), as Xvfb, VNC servers and the like: OpenGL there
// can only draw with the processor. True otherwise, off X, and when the X library cannot be
// asked, where only trying OpenGL tells.
bool x_server_reaches_a_graphics_card(SDL_Window* window);

}  // namespace desktop
