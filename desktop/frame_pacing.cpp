// The window's pace: when a frame is drawn and how long the loop sleeps after it.
#include "desktop/frame_pacing.h"

namespace desktop {

namespace {

// While another window has the focus the game is drawn at this pace.
constexpr int kUnfocusedFrameRate = 10;
// A town left alone changes only as its walkers stride, which reads smoothly drawn at this pace
// and costs a fraction of drawing every frame; for a while after the player's last input every
// frame is drawn, so a tap and what it opens answer at once. A little slack lets a frame that
// comes a hair early count.
constexpr Uint32 kIdleDrawMs = 50;
constexpr Uint32 kLivelyMs = 1500;
constexpr Uint32 kDrawSlackMs = 4;
// The refresh rate of a display that does not say its own.
constexpr int kAssumedRefreshRate = 60;
// A window whose size has not changed for this long is taken to be done resizing.
constexpr Uint32 kResizeSettleMs = 300;

}  // namespace

FramePacing::FramePacing(SDL_Window* window, SDL_Renderer* renderer)
    : window_(window),
      renderer_(renderer),
      refresh_rate_(display_refresh_rate()),
      // Unsigned time wraps, so "one settle ago" is long enough ago from the first frame.
      last_resize_ms_(SDL_GetTicks() - kResizeSettleMs),
      // The town starts left alone, its first frame due at once.
      last_input_ms_(SDL_GetTicks() - kLivelyMs),
      last_drawn_ms_(SDL_GetTicks() - kIdleDrawMs) {}

void FramePacing::player_acted() {
    last_input_ms_ = SDL_GetTicks();
}

void FramePacing::resized() {
    last_resize_ms_ = SDL_GetTicks();
    last_input_ms_ = last_resize_ms_;
}

bool FramePacing::resizing() const {
    return SDL_GetTicks() - last_resize_ms_ < kResizeSettleMs;
}

void FramePacing::display_changed() {
    refresh_rate_ = display_refresh_rate();
}

bool FramePacing::draw_due() const {
    const Uint32 now = SDL_GetTicks();
    return now - last_input_ms_ < kLivelyMs || now - last_drawn_ms_ + kDrawSlackMs >= kIdleDrawMs;
}

void FramePacing::drawn() {
    last_drawn_ms_ = SDL_GetTicks();
}

void FramePacing::pace(Uint64 frame_start, Uint64 frequency, bool waited, int target_frame_rate,
                       bool focused) {
    int target = target_frame_rate;
    if (!focused && (target <= 0 || target > kUnfocusedFrameRate)) {
        target = kUnfocusedFrameRate;
    }
    const bool vsync = target <= 0;
    if (vsync != vsync_) {
        vsync_ = vsync;
        SDL_RenderSetVSync(renderer_, vsync ? 1 : 0);
    }
    if (target <= 0 && waited) {
        return;
    }
    if (target <= 0) {
        target = refresh_rate_;
    }
    const Uint64 period = frequency / static_cast<Uint64>(target);
    const Uint64 spent = SDL_GetPerformanceCounter() - frame_start;
    if (spent < period) {
        SDL_Delay(static_cast<Uint32>((period - spent) * 1000 / frequency));
    }
}

int FramePacing::display_refresh_rate() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        return mode.refresh_rate;
    }
    return kAssumedRefreshRate;
}

}  // namespace desktop
