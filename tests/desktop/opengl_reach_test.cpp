// On an X server without a graphics card (Xvfb) the window draws with SDL's own renderer without
// ever loading OpenGL, whose driver would stay in memory for nothing; off X it still asks.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

namespace {

// An X server of the test's own, with no graphics card behind it; DISPLAY points at it.
class BareXServer {
  public:
    BareXServer() {
        int ready[2];
        if (pipe(ready) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            const std::string fd = std::to_string(ready[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x1024x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        // Xvfb writes its display number once it takes connections.
        char number[16] = {};
        const ssize_t got = pid_ > 0 ? read(ready[0], number, sizeof number - 1) : 0;
        close(ready[0]);
        if (got > 0) {
            display_ = ":" + std::string(number, std::strcspn(number, "\n"));
        }
    }
    ~BareXServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    BareXServer(const BareXServer&) = delete;
    BareXServer& operator=(const BareXServer&) = delete;

    const std::string& display() const { return display_; }

  private:
    pid_t pid_ = 0;
    std::string display_;
};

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

    BareXServer xvfb_;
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
