// Asks the X server for the extensions through which OpenGL reaches a graphics card, through the
// X library SDL's video already loaded.
#include "desktop/opengl_reach.h"

#include <SDL2/SDL_syswm.h>
#include <dlfcn.h>

namespace desktop {

namespace {

using QueryExtension = Bool (*)(Display*, const char*, int*, int*, int*);

}  // namespace

bool x_server_reaches_a_graphics_card(SDL_Window* window) {
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) {
        return true;
    }
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    const auto query =
        xlib ? reinterpret_cast<QueryExtension>(dlsym(xlib, "XQueryExtension")) : nullptr;
    bool reaches = !query;
    for (const char* way : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode = 0;
        int event = 0;
        int error = 0;
        reaches = reaches || query(wm.info.x11.display, way, &opcode, &event, &error);
    }
    if (xlib) {
        dlclose(xlib);
    }
    return reaches;
}

}  // namespace desktop
