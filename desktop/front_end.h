// The desktop front end: the game in an SDL window, one frame drawn into a PNG, and the icon.
#pragma once

#include <chrono>
#include <string>

#include "platform/engine.h"

namespace desktop {

// SDL's video, up while this lives; SDL also turns SIGINT and SIGTERM into a quit event then.
// The game brings it up while it opens its saved game, on another thread, so the two overlap.
class Video {
  public:
    Video();
    ~Video();
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;
    bool ok() const { return ok_; }

  private:
    bool ok_;
};

struct WindowOptions {
    int width = 540;
    int height = 960;
    // Shows the frame-time display from the start; F3 toggles it.
    bool show_fps = false;
    // When the game was started: the debug log says how long the first frame took from then.
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    // The video already up, or null for the window to bring up its own.
    Video* video = nullptr;
};

// Runs the window until the game quits and returns the process exit code. Without a display it
// says "no display found; try --headless or --screenshot" and returns non-zero.
int run_window(engine::Engine& engine, const WindowOptions& options);

// Draws the current scene once with the software renderer (no display needed) into a PNG.
bool write_screenshot(engine::Engine& engine, int width, int height, const std::string& png_path,
                      std::string& error);

// Paints the game's icon, `size` × `size` pixels, into a PNG; no display needed.
bool write_icon(const std::string& png_path, int size, std::string& error);

}  // namespace desktop
