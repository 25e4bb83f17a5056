// The game in a resizable window: the renderer chosen, then the loop of input, step, sound, frame.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "desktop/frame_pacing.h"
#include "desktop/front_end.h"
#include "desktop/opengl_reach.h"
#include "desktop/sdl_handles.h"
#include "desktop/share_sheet.h"
#include "desktop/sound_board.h"
#include "desktop/window_frames.h"
#include "desktop/window_input.h"

namespace desktop {

namespace {

constexpr const char* kNoDisplay = "no display found; try --headless or --screenshot";
// A frame after a stall (a dragged window, a debugger) counts as at most this long, so the
// town does not leap ahead.
constexpr float kLongestFrame = 0.1f;
// While minimised or hidden the game keeps running, more gently, and nothing is drawn.
constexpr Uint32 kMinimisedFrameMs = 100;

// The window's frame loop: events in, a step of the game, its sounds, a frame shown, the pace.
class WindowLoop {
  public:
    WindowLoop(engine::Engine& engine, SDL_Window* window, SDL_Renderer* renderer,
               const WindowOptions& options)
        : engine_(engine),
          pacing_(window, renderer),
          frames_(engine.log(), window, renderer, options.started),
          input_(engine, window, renderer, frames_.painter(), pacing_, options.show_fps) {}

    int run() {
        const Uint64 frequency = SDL_GetPerformanceFrequency();
        Uint64 last = SDL_GetPerformanceCounter();
        while (true) {
            const Uint64 frame_start = SDL_GetPerformanceCounter();
            input_.update_screen_size();
            input_.notice_scene_change();
            if (!input_.drain_events() || engine_.application().quit_requested) {
                engine_.send_quit();
                return 0;
            }
            const Uint64 now = SDL_GetPerformanceCounter();
            const float elapsed = static_cast<float>(static_cast<double>(now - last) /
                                                     static_cast<double>(frequency));
            last = now;
            engine_.step(std::min(elapsed, kLongestFrame));
            sounds_.catch_up();
            for (const std::string& clip : engine_.take_sounds()) {
                sounds_.play(clip);
            }
            if (engine_.application().quit_requested) {
                engine_.send_quit();
                return 0;
            }
            if (input_.minimised()) {
                SDL_Delay(kMinimisedFrameMs);
                continue;
            }
            input_.notice_scene_change();
            const bool refresh_waited = frames_.show(engine_, pacing_);
            pacing_.pace(frame_start, frequency, refresh_waited, engine_.time().target_frame_rate,
                         input_.focused());
        }
    }

  private:
    engine::Engine& engine_;
    FramePacing pacing_;
    WindowFrames frames_;
    WindowInput input_;
    SoundBoard sounds_;
};

// SDL falls back to drivers that draw nowhere when there is no display; a player who did not
// ask for one of those by SDL_VIDEODRIVER would get a window nobody sees.
bool shows_on_a_screen() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) {
        return false;
    }
    const std::string_view name(driver);
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return (asked && *asked) || (name != "offscreen" && name != "dummy");
}

// An OpenGL that draws with the processor (Mesa's llvmpipe, softpipe or swrast, as on a machine
// without a graphics driver) spends several times what SDL's own software renderer does on the
// game's flat pictures, and a quarter of a second starting; unless the player picked a renderer
// by SDL_RENDER_DRIVER, the window draws with SDL's own then.
bool player_picked_renderer() {
    const char* asked = std::getenv("SDL_RENDER_DRIVER");
    return asked && *asked;
}

bool software_opengl_asked() {
    const char* asked = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    return !player_picked_renderer() && asked && *asked && std::string_view(asked) != "0" &&
           std::string_view(asked) != "false";
}

// OpenGL's driver and the LLVM that compiles its shaders stay loaded once tried, some 55 MB of
// the window's memory, even when the window then passes that OpenGL over: it is not tried where
// it could only draw with the processor, unless the player picked a renderer.
bool opengl_worth_trying(SDL_Window* window) {
    return player_picked_renderer() ||
           (!software_opengl_asked() && x_server_reaches_a_graphics_card(window));
}

bool drawn_by_the_processor(SDL_Renderer* renderer) {
    return !player_picked_renderer() && opengl_on_the_processor(renderer);
}

}  // namespace

Video::Video() : ok_(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) == 0) {}

Video::~Video() {
    SDL_Quit();
}

int run_window(engine::Engine& engine, const WindowOptions& options) {
    std::optional<Video> own_video;
    const Video& video = options.video ? *options.video : own_video.emplace();
    if (!video.ok() || !shows_on_a_screen()) {
        std::cerr << kNoDisplay << "\n";
        return 1;
    }
    TtfSession ttf;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    WindowHandle window(SDL_CreateWindow("Shopstreet", SDL_WINDOWPOS_CENTERED,
                                         SDL_WINDOWPOS_CENTERED, std::max(options.width, 1),
                                         std::max(options.height, 1), SDL_WINDOW_RESIZABLE));
    if (!window) {
        std::cerr << kNoDisplay << "\n";
        return 1;
    }
    // An OpenGL on the processor (Mesa's llvmpipe) starts a drawing thread per core by default;
    // the window's frames are a few small rects, which two threads draw with less handing over
    // than fifteen. The player's own LP_NUM_THREADS stands.
    setenv("LP_NUM_THREADS", "2", 0);
    RendererHandle renderer;
    if (opengl_worth_trying(window.get())) {
        renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_ACCELERATED));
        if (renderer && drawn_by_the_processor(renderer.get())) {
            renderer.reset();
        }
    }
    if (!renderer) {
        // Straight into the window's pixels, not through OpenGL once more.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
    }
    if (!renderer) {
        std::cerr << "shopstreet: cannot draw in the window: " << SDL_GetError() << "\n";
        return 1;
    }
    // Keys become text only while the player types into a field.
    SDL_StopTextInput();
    // Addresses go through the front end's opener, which logs and, when no browser starts,
    // leaves the address on the clipboard.
    std::function<bool(const std::string&)> previous_open_url = engine.application().open_url;
    if (!engine.application().open_url) {
        engine.application().open_url = [&engine](const std::string& url) {
            return open_url(engine.log(), url);
        };
    }
    int code = 0;
    {
        WindowLoop loop(engine, window.get(), renderer.get(), options);
        code = loop.run();
    }
    engine.application().open_url = std::move(previous_open_url);
    return code;
}

}  // namespace desktop
