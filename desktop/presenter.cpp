// Presents through SDL, or through GLX_MESA_copy_sub_buffer: Mesa's OpenGL on the processor copies
// the whole back buffer into the window at every swap, a cost that grows with the window however
// little changed, and copying only the changed rects leaves the back buffer as it was.
#include "desktop/presenter.h"

#include <SDL2/SDL_syswm.h>

#include <string_view>

namespace desktop {

struct Presenter::Partial {
    using CopySubBuffer = void (*)(Display*, ::Window, int, int, int, int);
    Display* display;
    ::Window window;
    CopySubBuffer copy;
};

namespace {

using QueryExtensions = const char* (*)(Display*, int);

bool has_extension(const char* list, std::string_view name) {
    std::string_view rest(list ? list : "");
    while (!rest.empty()) {
        const std::size_t space = rest.find(' ');
        if (rest.substr(0, space) == name) {
            return true;
        }
        rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    }
    return false;
}

}  // namespace

Presenter::Presenter(SDL_Window* window, SDL_Renderer* renderer, bool partial)
    : renderer_(renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) {
        return;
    }
    software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (!partial || software_ || !std::string_view(info.name).starts_with("opengl")) {
        return;
    }
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) {
        return;
    }
    const auto query =
        reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    const auto copy =
        reinterpret_cast<Partial::CopySubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    Display* display = wm.info.x11.display;
    if (!query || !copy ||
        !has_extension(query(display, DefaultScreen(display)), "GLX_MESA_copy_sub_buffer")) {
        return;
    }
    partial_ = std::make_unique<Partial>(Partial{display, wm.info.x11.window, copy});
}

Presenter::~Presenter() = default;

bool Presenter::present(const std::vector<SDL_Rect>& changed) {
    if (!partial_) {
        SDL_RenderPresent(renderer_);
        return true;
    }
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    SDL_RenderFlush(renderer_);
    // OpenGL counts rows from the bottom.
    for (const SDL_Rect& r : changed) {
        partial_->copy(partial_->display, partial_->window, r.x, height - r.y - r.h, r.w, r.h);
    }
    return false;
}

}  // namespace desktop
