// The real window on an X server of the test's own with no window manager: F11 into full screen
// and out again leaves the screen showing exactly what it showed before.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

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

namespace {

// Larger than the window each way, so that full screen really changes the window's size.
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;
constexpr int kWindowWidth = 540;
constexpr int kWindowHeight = 960;
// The most frames the window gets to show what a step waits for; it needs two or three.
constexpr int kFramesAStep = 300;

// Xvfb, whose screen lies in a file (an XWD picture) that the test reads as the server shows it.
// No window manager runs on it.
class OwnXServer {
  public:
    OwnXServer() {
        std::string folder = (std::filesystem::temp_directory_path() / "shopstreet-xvfb-XXXXXX");
        if (!mkdtemp(folder.data())) {
            return;
        }
        folder_ = folder;
        int ready[2];
        if (pipe(ready) != 0) {
            return;
        }
        const std::string screen =
            std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            const std::string fd = std::to_string(ready[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                   "-fbdir", folder_.c_str(), "-nolisten", "tcp", static_cast<char*>(nullptr));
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
    ~OwnXServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (!folder_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(folder_, ec);
        }
    }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    // Empty when the server did not start.
    const std::string& display() const { return display_; }

    // The screen as the server holds it, four bytes a pixel (blue, green, red, zero), row
    // after row from the top; empty with the reason when the file is not the picture the
    // server was asked for.
    std::string screen(std::string& error) const {
        const std::string path = folder_ + "/Xvfb_screen0";
        std::error_code ec;
        const auto size = std::filesystem::file_size(path, ec);
        std::string file(ec ? 0 : static_cast<std::size_t>(size), '\0');
        std::ifstream(path, std::ios::binary)
            .read(file.data(), static_cast<std::streamsize>(file.size()));
        // An XWD file opens with 25 big-endian words; the name and the colours follow, then
        // the pixels.
        constexpr std::size_t kWords = 25;
        if (file.size() < kWords * 4) {
            error = "the screen's file is too short";
            return {};
        }
        const auto word = [&file](std::size_t i) {
            const auto* b = reinterpret_cast<const unsigned char*>(file.data() + i * 4);
            return static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
                   static_cast<uint32_t>(b[2]) << 8 | b[3];
        };
        const std::size_t start = std::size_t{word(0)} + std::size_t{word(19)} * 12;
        const std::size_t bytes = std::size_t{kScreenWidth} * kScreenHeight * 4;
        // Version 7, 32 bits a pixel, least significant byte first, red, green and blue masks,
        // rows with no padding.
        if (word(1) != 7 || word(4) != kScreenWidth || word(5) != kScreenHeight || word(7) != 0 ||
            word(11) != 32 || word(12) != kScreenWidth * 4 || word(14) != 0xff0000 ||
            word(15) != 0xff00 || word(16) != 0xff || file.size() < start + bytes) {
            error = "the screen's file is not a 24-bit picture of the whole screen";
            return {};
        }
        std::string pixels = file.substr(start, bytes);
        // The fourth byte is no colour, and whatever drew the pixel may leave anything there.
        for (std::size_t i = 3; i < pixels.size(); i += 4) {
            pixels[i] = 0;
        }
        return pixels;
    }

  private:
    pid_t pid_ = 0;
    std::string folder_;
    std::string display_;
};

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
    OwnXServer server;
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
