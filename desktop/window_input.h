// The window's input: keys, taps, drags, the wheel and window events, routed to the game.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <optional>

#include "desktop/frame_pacing.h"
#include "desktop/full_screen.h"
#include "desktop/scene_painter.h"
#include "desktop/shortcut_keys.h"
#include "desktop/tap_router.h"
#include "platform/engine.h"

namespace desktop {

class WindowInput {
  public:
    WindowInput(engine::Engine& engine, SDL_Window* window, SDL_Renderer* renderer,
                ScenePainter& painter, FramePacing& pacing, bool show_fps);

    // False once the player closes the window or the process is told to stop.
    bool drain_events();
    void update_screen_size();
    // A new scene has its own frame-time display to show or hide, and no presses in progress.
    void notice_scene_change();

    bool minimised() const { return minimised_; }
    bool focused() const { return focused_; }

  private:
    void lay_out_for_the_real_size();
    void apply_fps_display();
    static bool from_the_player(Uint32 type);
    bool window_event(const SDL_WindowEvent& w);
    void key(const SDL_KeyboardEvent& k);
    void pointer(int64_t id, bool down, engine::Vector2 pixel);
    static std::optional<Shortcut> shortcut_of(SDL_Keycode key);
    void wheel(const SDL_MouseWheelEvent& w);
    void drag(engine::Vector2 pixel);
    bool typing();
    void stop_typing();
    engine::Vector2 window_to_output(int x, int y) const;

    engine::Engine& engine_;
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    ScenePainter& painter_;
    FramePacing& pacing_;
    FullScreen full_screen_;
    TapRouter taps_;
    bool show_fps_;
    bool minimised_ = false;
    bool focused_ = true;
    engine::Scene* seen_scene_ = nullptr;
    engine::InputField* typing_ = nullptr;
    // Where the mouse's press began, and the rows its drag has scrolled so far.
    engine::Vector2 drag_from_{};
    int drag_rows_ = 0;
    int output_width_ = 0;
    int output_height_ = 0;
};

}  // namespace desktop
