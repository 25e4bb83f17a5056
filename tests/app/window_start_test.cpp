// The window's start through the real executable: the saved game opens while the video comes
// up, yet a failure reads as before, and a quit straight after the first frame still saves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "services/prefs_backups.h"
#include "services/sqlite_prefs.h"
#include "tests/app/damaged_store.h"
#include "tests/app/run_game.h"

namespace fs = std::filesystem;

namespace {

std::string window_args(const fs::path& data_dir) {
    return "--data-root '" SHOPSTREET_SOURCE_DIR "' --offline --start-scene town --data-dir '" +
           data_dir.string() + "'";
}

// The SDL drivers a run without a screen uses and a picture cache of the test's own, until the
// end of the test.
class Drivers {
  public:
    Drivers(const char* video, const char* audio, const fs::path& cache) {
        setenv("SDL_VIDEODRIVER", video, 1);
        setenv("XDG_CACHE_HOME", cache.c_str(), 1);
        setenv("SDL_AUDIODRIVER", audio, 1);
        if (const char* display = std::getenv("DISPLAY")) {
            display_ = display;
        }
        unsetenv("DISPLAY");
    }
    ~Drivers() {
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("XDG_CACHE_HOME");
        if (!display_.empty()) {
            setenv("DISPLAY", display_.c_str(), 1);
        }
    }
    Drivers(const Drivers&) = delete;
    Drivers& operator=(const Drivers&) = delete;

  private:
    std::string display_;
};

bool has_keys(const fs::path& data_dir) {
    std::string error;
    const std::unique_ptr<SqlitePrefs> prefs = SqlitePrefs::open(data_dir, error);
    std::vector<SqlitePrefs::StoredKey> keys;
    return prefs && prefs->stored_keys(keys, error) && !keys.empty();
}

// Starts the windowed game with --verbose, waits for its first frame, then sends SIGTERM at
// once, as a player closing the window straight away would; returns the exit status.
int quit_after_first_frame(const std::string& args, std::string& err) {
    int out[2];
    if (pipe(out) != 0) {
        return -1;
    }
    const std::string command =
        "exec '" SHOPSTREET_BINARY_DIR "/shopstreet' --verbose " + args + " >/dev/null";
    const pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        dup2(out[1], STDERR_FILENO);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    bool shown = false;
    // A game that never shows its frame is stopped rather than waited for without end.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    char chunk[1024];
    while (true) {
        pollfd ready{out[0], POLLIN, 0};
        if (poll(&ready, 1, 100) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                break;
            }
            continue;
        }
        const ssize_t got = read(out[0], chunk, sizeof chunk);
        if (got <= 0) {
            break;
        }
        err.append(chunk, static_cast<std::size_t>(got));
        if (!shown && err.find("first frame after ") != std::string::npos) {
            shown = true;
            kill(pid, SIGTERM);
        }
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return shown && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Without a screen the window cannot open, but only after the saved game opened whole: backed
// up, the icon painted. A damaged store is reported as before, the display never mentioned,
// and nothing is painted into a data folder that failed its check.
TEST(WindowStart, TheSavedGameOpensWholeOrFailsAsBeforeWhileTheVideoComesUp) {
    const TempDir work;
    const fs::path data = work.path() / "data";
    ASSERT_EQ(
        run_game(window_args(data) + " --headless --script -", "frames 1\n", work.path()).exit_code,
        0);
    ASSERT_TRUE(has_keys(data));
    const Drivers no_screen("x11", "dummy", work.path() / "cache");

    GameRun run = run_game(window_args(data), "", work.path());
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, "no display found; try --headless or --screenshot\n");
    EXPECT_EQ(list_backups(data).size(), 1u);
    EXPECT_TRUE(fs::exists(data / "icon.png"));

    fs::remove(data / "icon.png");
    damage_store(data);
    run = run_game(window_args(data), "", work.path());
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("is damaged or is not a preference store"), std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("no display"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(data / "icon.png"));
    EXPECT_EQ(list_backups(data).size(), 1u);
}

// The sound device and the icon are still opening and painting when the first frame is shown;
// a quit then waits for them and saves the town.
TEST(WindowStart, AQuitRightAfterTheFirstFrameStillSaves) {
    const TempDir work;
    const fs::path data = work.path() / "data";
    const Drivers dummy("dummy", "dummy", work.path() / "cache");
    std::string err;
    EXPECT_EQ(quit_after_first_frame(window_args(data), err), 0) << err;
    EXPECT_TRUE(has_keys(data)) << err;
    EXPECT_TRUE(fs::exists(data / "icon.png"));
    EXPECT_EQ(err.find("error"), std::string::npos) << err;
}

}  // namespace
