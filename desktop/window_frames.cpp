// The window's frames: the scene painted when a frame is due, presented when it changed.
#include "desktop/window_frames.h"

#include <malloc.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace desktop {

namespace {

// Freed memory the process keeps for the next frame rather than giving it back at once.
constexpr int kKeptFreeBytes = 16 << 20;

// Where the window keeps its painted pictures between runs, when it has a place for them.
std::optional<PictureStore> picture_store(engine::Log& log) {
    const std::optional<std::filesystem::path> folder = PictureStore::default_folder();
    if (!folder) {
        return std::nullopt;
    }
    return std::optional<PictureStore>(std::in_place, *folder, log);
}

}  // namespace

bool opengl_on_the_processor(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 ||
        !std::string_view(info.name).starts_with("opengl")) {
        return false;
    }
    // The renderer's context is the current one; GL_RENDERER names the implementation.
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = get_string ? get_string(kGlRenderer) : nullptr;
    if (!name) {
        return false;
    }
    const std::string_view gl(reinterpret_cast<const char*>(name));
    for (const std::string_view software :
         {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
        if (gl.find(software) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

WindowFrames::WindowFrames(engine::Log& log, SDL_Window* window, SDL_Renderer* renderer,
                           std::chrono::steady_clock::time_point started)
    : log_(log),
      processor_gl_(opengl_on_the_processor(renderer)),
      presenter_(window, renderer, processor_gl_),
      pictures_(picture_store(log)),
      painter_(renderer, pictures_ ? &*pictures_ : nullptr),
      started_(started) {
    painter_.set_output_kept(presenter_.keeps_output());
    if (processor_gl_) {
        // Such an OpenGL frees a frame's working memory once the frame is drawn, at the top
        // of the heap, which the C library would give back to the system every time only
        // to fault it in afresh for the next frame.
        mallopt(M_TRIM_THRESHOLD, kKeptFreeBytes);
    }
}

bool WindowFrames::show(engine::Engine& engine, FramePacing& pacing) {
    painter_.set_resizing(pacing.resizing());
    const engine::Application& app = engine.application();
    // A frame the same as the one on screen is not presented again.
    const bool changed = pacing.draw_due() && painter_.draw(engine.scene(), engine.gui_labels(),
                                                            app.screen_width, app.screen_height);
    if (!changed) {
        return false;
    }
    pacing.drawn();
    const bool refresh_waited = presenter_.present(painter_.changed());
    if (!first_frame_shown_) {
        first_frame_shown_ = true;
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - started_);
        engine.log().debug("first frame after " + std::to_string(waited.count()) + " ms");
        // The start read the data files, the saved game and the pictures, and painted what was
        // missing, through buffers now freed: their pages go back to the system rather than
        // sit in the heap for the rest of the game.
        malloc_trim(0);
        note_held("after the first frame");
    }
    return refresh_waited;
}

WindowFrames::~WindowFrames() {
    note_held("at the end");
}

void WindowFrames::note_held(std::string_view when) {
    const PainterHeld held = painter_.held();
    const struct mallinfo2 heap = mallinfo2();
    const auto kib = [](std::size_t bytes) { return std::to_string(bytes / 1024); };
    log_.debug("held " + std::string(when) + ": " + std::to_string(held.pictures) + " pictures " +
               kib(held.picture_bytes) + " KiB, " + std::to_string(held.texts) + " texts " +
               kib(held.text_bytes) + " KiB, " + std::to_string(held.font_sizes) +
               " font sizes, heap " + kib(heap.uordblks + heap.hblkhd) + " KiB in use of " +
               kib(heap.arena + heap.hblkhd) + " KiB");
}

}  // namespace desktop
