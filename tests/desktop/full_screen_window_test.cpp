// The real window on an X server of the test's own with no window manager: F11 into full screen
// and out again leaves the screen showing exactly what it showed before.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <SDL2/SDL.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>

#include "desktop/front_end.h"
#include "tests/desktop/sample_street.h"
#include "tests/support/own_x_server.h"

namespace {

// Larger than the window each way, so that full screen really changes the window's size.
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;
constexpr int kWindowWidth = 540;
constexpr int kWindowHeight = 960;
// The most frames the window gets to show what a step waits for; it needs two or three.
constexpr int kFramesAStep = 300;

// The colour of a pixel of a screen read by OwnXServer::screen, as 0xRRGGBB.
uint32_t colour_at(const std::string& screen, int x, int y) {
    const auto* p = reinterpret_cast<const unsigned char*>(screen.data()) +
                    (static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)) * 4;
    return static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
}

std::size_t pixels_apart(const std::string& a, const std::string& b) {
    std::size_t apart = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            apart += colour_at(a, x, y) != colour_at(b, x, y) ? 1 : 0;
        }
    }
    return apart;
}

// Whether every pixel has the colour of the first, as the bare screen has.
bool all_one_colour(const std::string& screen) {
    return screen.size() < 8 ||
           std::memcmp(screen.data(), screen.data() + 4, screen.size() - 4) == 0;
}

// Whether the window covers the screen's four corners, which the window from before leaves
// bare.
bool corners_covered(const std::string& shown, const std::string& before) {
    for (const auto& [x, y] :
         {std::pair{0, 0}, std::pair{kScreenWidth - 1, 0}, std::pair{0, kScreenHeight - 1},
          std::pair{kScreenWidth - 1, kScreenHeight - 1}}) {
        if (colour_at(shown, x, y) == colour_at(before, x, y)) {
            return false;
        }
    }
    return true;
}

void press_full_screen_key() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F11;
    SDL_PushEvent(&e);
}

// The player's part: waits each frame for the screen to show what the last key should have
// brought, then presses the next.
class FullScreenPlayer : public engine::ComponentBase<FullScreenPlayer> {
  public:
    enum class Step { FirstFrame, FullScreen, Windowed, Done };

    const OwnXServer* server = nullptr;
    Step step = Step::FirstFrame;
    std::string error;
    // The screen with the window as it opened, and the screen at the last frame.
    std::string before;
    std::string shown;

    void update() override {
        shown = server->screen(error);
        if (shown.empty()) {
            finish();
            return;
        }
        const engine::Application& app = engine().application();
        const bool laid_out_for_window =
            app.screen_width == kWindowWidth && app.screen_height == kWindowHeight;
        const bool laid_out_for_screen =
            app.screen_width == kScreenWidth && app.screen_height == kScreenHeight;
        switch (step) {
            case Step::FirstFrame:
                if (laid_out_for_window && !all_one_colour(shown)) {
                    before = shown;
                    next(Step::FullScreen);
                }
                break;
            case Step::FullScreen:
                if (laid_out_for_screen && corners_covered(shown, before)) {
                    next(Step::Windowed);
                }
                break;
            case Step::Windowed:
                if (laid_out_for_window && shown == before) {
                    step = Step::Done;
                    finish();
                }
                break;
            case Step::Done:
                break;
        }
        if (++frames_in_step_ > kFramesAStep) {
            finish();
        }
    }

  private:
    void next(Step s) {
        step = s;
        frames_in_step_ = 0;
        press_full_screen_key();
    }
    void finish() { engine().application().quit_requested = true; }

    int frames_in_step_ = 0;
};

TEST(FullScreenWindow, InAndOutWithoutAWindowManagerTheScreenShowsTheWindowAsBefore) {
    OwnXServer server({kScreenWidth, kScreenHeight, true});
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start: install xvfb";
    const char* session_display = std::getenv("DISPLAY");
    const std::string saved_display = session_display ? session_display : "";
    setenv("DISPLAY", server.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The window keeps its pictures in the cache folder: one of the test's own.
    setenv("XDG_CACHE_HOME", (testing::TempDir() + "full_screen_window_test_cache").c_str(), 1);

    engine::Engine engine;
    sample::load(engine);
    FullScreenPlayer& player = engine.scene()->create("Player").add<FullScreenPlayer>();
    player.server = &server;
    const int code = desktop::run_window(engine, {kWindowWidth, kWindowHeight});

    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("XDG_CACHE_HOME");
    if (session_display) {
        setenv("DISPLAY", saved_display.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }

    EXPECT_EQ(code, 0);
    ASSERT_EQ(player.error, "");
    const engine::Application& app = engine.application();
    ASSERT_NE(player.step, FullScreenPlayer::Step::FirstFrame)
        << "the window never showed the street";
    ASSERT_NE(player.step, FullScreenPlayer::Step::FullScreen)
        << "in full screen the window did not cover the screen, or the picture was not laid "
           "out for it: it is laid out for "
        << app.screen_width << " x " << app.screen_height;
    EXPECT_EQ(player.step, FullScreenPlayer::Step::Done)
        << "out of full screen " << pixels_apart(player.before, player.shown)
        << " pixels of the screen differ from before; the picture is laid out for "
        << app.screen_width << " x " << app.screen_height;
}

}  // namespace
