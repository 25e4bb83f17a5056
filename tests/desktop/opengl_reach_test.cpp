// On an X server without a graphics card (Xvfb) the window draws with SDL's own renderer without
// ever loading OpenGL, whose driver would stay in memory for nothing; off X it still asks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include "desktop/front_end.h"
#include "desktop/opengl_reach.h"
#include "desktop/sdl_handles.h"
#include "tests/desktop/sample_street.h"
#include "tests/support/own_x_server.h"

namespace {

// Asks the game to quit once it has drawn a few frames.
class QuitAfterThreeFrames : public engine::ComponentBase<QuitAfterThreeFrames> {
  public:
    engine::Application* application = nullptr;
    int frame = 0;
    void update() override {
        if (++frame == 3) {
            application->quit_requested = true;
        }
    }
};

// The files of OpenGL's driver mapped into this process, one a line.
std::string opengl_files_mapped() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    std::string found;
    while (std::getline(maps, line)) {
        const std::string file = line.substr(std::min(line.find('/'), line.size()));
        for (const std::string_view name : {"_dri.so", "libLLVM", "libGLX_mesa", "libgallium"}) {
            if (file.find(name) != std::string::npos && found.find(file) == std::string::npos) {
                found += file + "\n";
            }
        }
    }
    return found;
}

class OpenGlReach : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(xvfb_.display().empty()) << "Xvfb did not start";
        setenv("DISPLAY", xvfb_.display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("LIBGL_ALWAYS_SOFTWARE");
        unsetenv("SDL_RENDER_DRIVER");
        setenv("XDG_CACHE_HOME", (testing::TempDir() + "opengl_reach_cache").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("XDG_CACHE_HOME");
    }

    // An X server with no graphics card behind it.
    OwnXServer xvfb_{{1024, 1024, false}};
};

TEST_F(OpenGlReach, AnXServerWithoutAGraphicsCardOffersOpenGlNoWayToOne) {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        desktop::WindowHandle window(SDL_CreateWindow("reach", 0, 0, 100, 100, SDL_WINDOW_HIDDEN));
        ASSERT_TRUE(window) << SDL_GetError();
        EXPECT_FALSE(desktop::x_server_reaches_a_graphics_card(window.get()));
    }
    SDL_Quit();
}

TEST_F(OpenGlReach, OffXOnlyTryingOpenGlTells) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        desktop::WindowHandle window(SDL_CreateWindow("reach", 0, 0, 100, 100, 0));
        ASSERT_TRUE(window) << SDL_GetError();
        EXPECT_TRUE(desktop::x_server_reaches_a_graphics_card(window.get()));
    }
    SDL_Quit();
}

TEST_F(OpenGlReach, TheWindowOnSuchAServerNeverLoadsOpenGl) {
    engine::Engine engine;
    sample::load(engine);
    QuitAfterThreeFrames& quit = engine.scene()->create("Quit").add<QuitAfterThreeFrames>();
    quit.application = &engine.application();
    engine::LogCapture capture(engine.log());
    EXPECT_EQ(desktop::run_window(engine, {}), 0);
    EXPECT_TRUE(capture.contains("first frame after ")) << "the window drew";
    EXPECT_EQ(quit.frame, 3);
    EXPECT_EQ(opengl_files_mapped(), "");
}

}  // namespace
