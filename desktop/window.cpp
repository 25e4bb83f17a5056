// The game in a resizable window: window events to the engine, taps, pacing, sounds, drawing.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "desktop/front_end.h"
#include "desktop/picture_store.h"
#include "desktop/presenter.h"
#include "desktop/scene_painter.h"
#include "desktop/sdl_handles.h"
#include "desktop/share_sheet.h"
#include "desktop/shortcuts.h"
#include "desktop/sound_board.h"
#include "desktop/tap_router.h"
#include "desktop/text_entry.h"

namespace desktop {

namespace {

constexpr const char* kNoDisplay = "no display found; try --headless or --screenshot";
// A frame after a stall (a dragged window, a debugger) counts as at most this long, so the
// town does not leap ahead.
constexpr float kLongestFrame = 0.1f;
// While minimised or hidden the game keeps running, more gently, and nothing is drawn; while
// another window has the focus it is drawn at this pace too.
constexpr Uint32 kMinimisedFrameMs = 100;
constexpr int kUnfocusedFrameRate = 10;
// A town left alone changes only as its walkers stride, which reads smoothly drawn at this pace
// and costs a fraction of drawing every frame; for a while after the player's last input every
// frame is drawn, so a tap and what it opens answer at once. A little slack lets a frame that
// comes a hair early count.
constexpr Uint32 kIdleDrawMs = 50;
constexpr Uint32 kLivelyMs = 1500;
constexpr Uint32 kDrawSlackMs = 4;
// Freed memory the process keeps for the next frame rather than giving it back at once.
constexpr int kKeptFreeBytes = 16 << 20;
// The refresh rate of a display that does not say its own.
constexpr int kAssumedRefreshRate = 60;
constexpr int64_t kMousePointer = std::numeric_limits<int64_t>::min();
// A window whose size has not changed for this long is taken to be done resizing.
constexpr Uint32 kResizeSettleMs = 300;

engine::GameObject* find_in(engine::GameObject& object, std::string_view name) {
    if (object.name() == name) {
        return &object;
    }
    for (std::size_t i = 0; i < object.child_count(); ++i) {
        if (engine::GameObject* found = find_in(*object.child(i), name)) {
            return found;
        }
    }
    return nullptr;
}

// Scene::find only sees active objects; the frame-time display may be switched off.
engine::GameObject* find_even_inactive(engine::Scene& scene, std::string_view name) {
    for (std::size_t i = 0; i < scene.root_count(); ++i) {
        if (engine::GameObject* found = find_in(*scene.root(i), name)) {
            return found;
        }
    }
    return nullptr;
}

// Where the window keeps its painted pictures between runs, when it has a place for them.
std::optional<PictureStore> picture_store(engine::Log& log) {
    const std::optional<std::filesystem::path> folder = PictureStore::default_folder();
    if (!folder) {
        return std::nullopt;
    }
    return std::optional<PictureStore>(std::in_place, *folder, log);
}

// Whether the renderer is OpenGL and its implementation draws with the processor.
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

class WindowLoop {
  public:
    WindowLoop(engine::Engine& engine, SDL_Window* window, SDL_Renderer* renderer,
               const WindowOptions& options)
        : engine_(engine),
          window_(window),
          renderer_(renderer),
          processor_gl_(opengl_on_the_processor(renderer)),
          presenter_(window, renderer, processor_gl_),
          pictures_(picture_store(engine.log())),
          painter_(renderer, pictures_ ? &*pictures_ : nullptr),
          show_fps_(options.show_fps),
          started_(options.started) {
        painter_.set_output_kept(presenter_.keeps_output());
        if (processor_gl_) {
            // Such an OpenGL frees a frame's working memory once the frame is drawn, at the top
            // of the heap, which the C library would give back to the system every time only
            // to fault it in afresh for the next frame.
            mallopt(M_TRIM_THRESHOLD, kKeptFreeBytes);
        }
    }

    int run() {
        const Uint64 frequency = SDL_GetPerformanceFrequency();
        Uint64 last = SDL_GetPerformanceCounter();
        while (true) {
            const Uint64 frame_start = SDL_GetPerformanceCounter();
            update_screen_size();
            notice_scene_change();
            if (!drain_events() || engine_.application().quit_requested) {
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
            if (minimised_) {
                SDL_Delay(kMinimisedFrameMs);
                continue;
            }
            notice_scene_change();
            painter_.set_resizing(SDL_GetTicks() - last_resize_ms_ < kResizeSettleMs);
            // A frame the same as the one on screen is not presented again.
            const bool changed = draw_due() && draw();
            const bool refresh_waited = changed && presenter_.present(painter_.changed());
            if (changed && !first_frame_shown_) {
                first_frame_shown_ = true;
                const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now() - started_);
                engine_.log().debug("first frame after " + std::to_string(waited.count()) + " ms");
            }
            pace(frame_start, frequency, refresh_waited);
        }
    }

  private:
    bool draw_due() const {
        const Uint32 now = SDL_GetTicks();
        return now - last_input_ms_ < kLivelyMs ||
               now - last_drawn_ms_ + kDrawSlackMs >= kIdleDrawMs;
    }

    bool draw() {
        const engine::Application& app = engine_.application();
        if (!painter_.draw(engine_.scene(), engine_.gui_labels(), app.screen_width,
                           app.screen_height)) {
            return false;
        }
        last_drawn_ms_ = SDL_GetTicks();
        return true;
    }

    // Honours the game's target frame rate: sleep out the rest of the frame, or leave the
    // pace to the display's refresh when the game asks for -1 (a frame whose present did not
    // wait for the refresh sleeps out one instead).
    void pace(Uint64 frame_start, Uint64 frequency, bool waited) {
        int target = engine_.time().target_frame_rate;
        if (!focused_ && (target <= 0 || target > kUnfocusedFrameRate)) {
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

    int display_refresh_rate() const {
        SDL_DisplayMode mode{};
        const int display = SDL_GetWindowDisplayIndex(window_);
        if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 &&
            mode.refresh_rate > 0) {
            return mode.refresh_rate;
        }
        return kAssumedRefreshRate;
    }

    // With no window manager, X answers a change of full screen with no resize that SDL
    // reports, so the renderer would go on drawing for the old size inside the new window.
    // Setting the size the window has makes SDL take it in: a new surface, a size-changed event.
    void lay_out_for_the_real_size() {
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        if (w > 0 && h > 0 && !(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN)) {
            SDL_SetWindowSize(window_, w, h);
        }
        update_screen_size();
        painter_.redraw();
    }

    void update_screen_size() {
        SDL_GetRendererOutputSize(renderer_, &output_width_, &output_height_);
        engine_.application().screen_width = output_width_;
        engine_.application().screen_height = output_height_;
    }

    // A new scene has its own frame-time display to show or hide, and no presses in progress.
    void notice_scene_change() {
        engine::Scene* scene = engine_.scene();
        if (scene == seen_scene_) {
            return;
        }
        seen_scene_ = scene;
        taps_.cancel_all();
        stop_typing();
        apply_fps_display();
    }

    void apply_fps_display() {
        if (!seen_scene_) {
            return;
        }
        if (engine::GameObject* counter = find_even_inactive(*seen_scene_, "FPSCounter")) {
            counter->set_active(show_fps_);
        }
    }

    // False once the player closes the window or the process is told to stop.
    bool drain_events() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (from_the_player(e.type)) {
                last_input_ms_ = SDL_GetTicks();
            }
            switch (e.type) {
                case SDL_QUIT:
                    return false;
                case SDL_WINDOWEVENT:
                    if (!window_event(e.window)) {
                        return false;
                    }
                    break;
                case SDL_RENDER_TARGETS_RESET:
                case SDL_RENDER_DEVICE_RESET:
                    // The kept frame's pixels are gone with the renderer's targets.
                    painter_.redraw();
                    break;
                case SDL_KEYDOWN:
                    key(e.key);
                    break;
                case SDL_TEXTINPUT:
                    if (typing()) {
                        type_into(*typing_, e.text.text);
                    }
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    // Touches also arrive as made-up mouse events; the finger events carry them.
                    if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                        pointer(kMousePointer, e.type == SDL_MOUSEBUTTONDOWN,
                                window_to_output(e.button.x, e.button.y));
                    }
                    break;
                case SDL_MOUSEWHEEL:
                    wheel(e.wheel);
                    break;
                case SDL_MOUSEMOTION:
                    if (e.motion.which != SDL_TOUCH_MOUSEID &&
                        (e.motion.state & SDL_BUTTON_LMASK)) {
                        drag(window_to_output(e.motion.x, e.motion.y));
                    }
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERUP:
                    pointer(e.tfinger.fingerId, e.type == SDL_FINGERDOWN,
                            {e.tfinger.x * static_cast<float>(output_width_),
                             e.tfinger.y * static_cast<float>(output_height_)});
                    break;
                default:
                    break;
            }
        }
        return true;
    }

    static bool from_the_player(Uint32 type) {
        switch (type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP:
            case SDL_TEXTINPUT:
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEMOTION:
            case SDL_MOUSEWHEEL:
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION:
                return true;
            default:
                return false;
        }
    }

    bool window_event(const SDL_WindowEvent& w) {
        switch (w.event) {
            case SDL_WINDOWEVENT_CLOSE:
                return false;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                // A window being resized is drawn at every frame, as under the player's hand.
                last_resize_ms_ = SDL_GetTicks();
                last_input_ms_ = last_resize_ms_;
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                // The window's pixels were lost; a still frame would not bring them back.
                painter_.redraw();
                break;
            case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                refresh_rate_ = display_refresh_rate();
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                if (!minimised_) {
                    minimised_ = true;
                    engine_.send_pause(true);
                }
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SHOWN:
                painter_.redraw();
                if (minimised_) {
                    minimised_ = false;
                    engine_.send_pause(false);
                }
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                focused_ = false;
                engine_.send_focus(false);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                focused_ = true;
                engine_.send_focus(true);
                break;
            default:
                break;
        }
        return true;
    }

    void key(const SDL_KeyboardEvent& k) {
        const bool was_typing = typing();
        if (was_typing) {
            if (k.keysym.sym == SDLK_BACKSPACE) {
                erase_last(*typing_);
            } else if (k.keysym.sym == SDLK_RETURN || k.keysym.sym == SDLK_KP_ENTER ||
                       k.keysym.sym == SDLK_ESCAPE) {
                stop_typing();
            }
        }
        if (k.repeat) {
            return;
        }
        if (!was_typing) {
            if (const std::optional<Shortcut> shortcut = shortcut_of(k.keysym.sym)) {
                if (engine::Scene* scene = engine_.scene()) {
                    press_shortcut(*scene, *shortcut);
                }
                // The next scene shows the frame time as this one was left.
                if (*shortcut == Shortcut::FrameTime && seen_scene_) {
                    const engine::GameObject* counter =
                        find_even_inactive(*seen_scene_, "FPSCounter");
                    show_fps_ = counter && counter->active_self();
                }
                return;
            }
        }
        if (k.keysym.sym == SDLK_F11) {
            const bool fullscreen = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
            SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            lay_out_for_the_real_size();
        }
    }

    void pointer(int64_t id, bool down, engine::Vector2 pixel) {
        engine::Scene* scene = engine_.scene();
        if (!scene) {
            return;
        }
        const ViewMapping mapping = view_mapping(scene, output_width_, output_height_);
        if (down) {
            taps_.press(*scene, mapping, id, pixel);
            if (id == kMousePointer) {
                drag_from_ = pixel;
                drag_rows_ = 0;
            }
            return;
        }
        taps_.release(*scene, mapping, id, pixel);
        // A tap on a text field starts typing into it; a tap anywhere else ends the typing.
        stop_typing();
        if (engine::InputField* field = field_under_pixel(*scene, mapping, pixel)) {
            typing_ = field;
            painter_.set_typing(field);
            SDL_StartTextInput();
        }
    }

    static std::optional<Shortcut> shortcut_of(SDL_Keycode key) {
        switch (key) {
            case SDLK_ESCAPE:
                return Shortcut::Escape;
            case SDLK_1:
            case SDLK_KP_1:
                return Shortcut::BuyShop0;
            case SDLK_2:
            case SDLK_KP_2:
                return Shortcut::BuyShop1;
            case SDLK_3:
            case SDLK_KP_3:
                return Shortcut::BuyShop2;
            case SDLK_d:
                return Shortcut::Demolish;
            case SDLK_s:
                return Shortcut::SpeedUp;
            case SDLK_p:
                return Shortcut::PowerUps;
            case SDLK_m:
                return Shortcut::Missions;
            case SDLK_l:
                return Shortcut::Leaderboard;
            case SDLK_F3:
                return Shortcut::FrameTime;
            case SDLK_TAB:
                return Shortcut::FocusNext;
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
                return Shortcut::PressFocused;
            default:
                return std::nullopt;
        }
    }

    // The list under the pointer scrolls a row per notch; wheel up goes back up the list.
    void wheel(const SDL_MouseWheelEvent& w) {
        engine::Scene* scene = engine_.scene();
        if (!scene || w.y == 0) {
            return;
        }
        int x = 0;
        int y = 0;
        SDL_GetMouseState(&x, &y);
        const ViewMapping mapping = view_mapping(scene, output_width_, output_height_);
        const int notches = w.direction == SDL_MOUSEWHEEL_FLIPPED ? -w.y : w.y;
        if (engine::ScrollArea* area =
                scroll_area_under_pixel(*scene, mapping, window_to_output(x, y))) {
            area->pending_rows -= notches;
        }
    }

    // A drag that began on a list moves it a row for every row's height the pointer travels;
    // pulling up shows the rows further down.
    void drag(engine::Vector2 pixel) {
        engine::Scene* scene = engine_.scene();
        if (!scene) {
            return;
        }
        const ViewMapping mapping = view_mapping(scene, output_width_, output_height_);
        engine::ScrollArea* area = scroll_area_under_pixel(*scene, mapping, drag_from_);
        if (!area) {
            return;
        }
        const float row = row_pixels(*area, mapping);
        if (row <= 0) {
            return;
        }
        const int rows = static_cast<int>((drag_from_.y - pixel.y) / row);
        area->pending_rows += rows - drag_rows_;
        drag_rows_ = rows;
    }

    // Whether a field takes the keys; one switched off since stops taking them.
    bool typing() {
        if (typing_ && !typing_->game_object().active_in_hierarchy()) {
            stop_typing();
        }
        return typing_ != nullptr;
    }

    void stop_typing() {
        if (typing_) {
            SDL_StopTextInput();
        }
        typing_ = nullptr;
        painter_.set_typing(nullptr);
    }

    // Window coordinates to output pixels (they differ on high-density screens); the pixel's
    // centre is where the pointer is.
    engine::Vector2 window_to_output(int x, int y) const {
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        const float sx = w > 0 ? static_cast<float>(output_width_) / static_cast<float>(w) : 1;
        const float sy = h > 0 ? static_cast<float>(output_height_) / static_cast<float>(h) : 1;
        return {(static_cast<float>(x) + 0.5f) * sx, (static_cast<float>(y) + 0.5f) * sy};
    }

    engine::Engine& engine_;
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    // Whether the renderer is an OpenGL drawing with the processor.
    const bool processor_gl_;
    Presenter presenter_;
    std::optional<PictureStore> pictures_;
    ScenePainter painter_;
    SoundBoard sounds_;
    TapRouter taps_;
    bool show_fps_;
    std::chrono::steady_clock::time_point started_;
    bool first_frame_shown_ = false;
    bool minimised_ = false;
    bool focused_ = true;
    bool vsync_ = false;
    // The pace of a frame left to the display's refresh that did not wait for it.
    int refresh_rate_ = display_refresh_rate();
    engine::Scene* seen_scene_ = nullptr;
    engine::InputField* typing_ = nullptr;
    // Where the mouse's press began, and the rows its drag has scrolled so far.
    engine::Vector2 drag_from_{};
    int drag_rows_ = 0;
    // Unsigned time wraps, so "one settle ago" is long enough ago from the first frame.
    Uint32 last_resize_ms_ = SDL_GetTicks() - kResizeSettleMs;
    // The town starts left alone, its first frame due at once.
    Uint32 last_input_ms_ = SDL_GetTicks() - kLivelyMs;
    Uint32 last_drawn_ms_ = SDL_GetTicks() - kIdleDrawMs;
    int output_width_ = 0;
    int output_height_ = 0;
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
    if (!software_opengl_asked()) {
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
