// The window's frames: the scene painted when a frame is due, presented when it changed.
#pragma once

#include <SDL2/SDL.h>

#include <chrono>
#include <optional>
#include <string_view>

#include "desktop/frame_pacing.h"
#include "desktop/picture_store.h"
#include "desktop/presenter.h"
#include "desktop/scene_painter.h"
#include "platform/engine.h"

namespace desktop {

// Whether the renderer is OpenGL and its implementation draws with the processor.
bool opengl_on_the_processor(SDL_Renderer* renderer);

class WindowFrames {
  public:
    WindowFrames(engine::Log& log, SDL_Window* window, SDL_Renderer* renderer,
                 std::chrono::steady_clock::time_point started);
    // Says what the window held as it closes.
    ~WindowFrames();
    WindowFrames(const WindowFrames&) = delete;
    WindowFrames& operator=(const WindowFrames&) = delete;

    ScenePainter& painter() { return painter_; }

    // Draws the scene when `pacing` says a frame is due and presents it when it changed; true
    // when the present waited for the display's refresh.
    bool show(engine::Engine& engine, FramePacing& pacing);

  private:
    // The debug log's line of what the painter and the heap hold, `when` being the moment.
    void note_held(std::string_view when);

    engine::Log& log_;
    // Whether the renderer is an OpenGL drawing with the processor.
    const bool processor_gl_;
    Presenter presenter_;
    std::optional<PictureStore> pictures_;
    ScenePainter painter_;
    std::chrono::steady_clock::time_point started_;
    bool first_frame_shown_ = false;
};

}  // namespace desktop
