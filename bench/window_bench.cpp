// Weight of the window: painting the first frame, drawing a frame of an idle town, the share of a
// core the real window loop takes while the town sits idle, the time from start to the first
// frame of the real game, and the memory the real game holds in an idle town.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/manager_gamemanager.h"
#include "desktop/front_end.h"
#include "desktop/scene_painter.h"
#include "desktop/sdl_handles.h"
#include "lots/class_buildings.h"
#include "lots/gameobject_playinglot.h"
#include "platform/engine.h"
#include "scenes/town_data.h"
#include "scenes/town_scene.h"
#include "services/memory_prefs.h"
#include "tests/support/own_x_server.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr float kFrame = 1 / 60.0f;
// The idle window is left this long to paint its pictures, then measured for as long again
// and a bit.
constexpr double kSettleSeconds = 1;
constexpr double kMeasuredSeconds = 3;
// The game's own idle town is left a moment after its first frame, then measured over some
// 100 drawn frames.
constexpr double kIdleSettleSeconds = 2;
constexpr double kIdleMeasuredSeconds = 5;

double seconds_of(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

double cpu_seconds_of_self() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
}

// User and system time of another process, from /proc; 0 when it cannot be read.
double cpu_seconds_of(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) {
        return 0;
    }
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14 || i == 15) {
            ticks += std::stod(field);
        }
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The time every living thread of another process has run, to the nanosecond (the clock ticks
// of /proc/PID/stat are too coarse for a process that sleeps 99 % of the time); 0 when it
// cannot be read.
double run_seconds_of(pid_t pid) {
    double seconds = 0;
    std::error_code error;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream in(task.path() / "schedstat");
        double ns = 0;
        if (in >> ns) {
            seconds += ns / 1e9;
        }
    }
    return seconds;
}

// An X server of our own when there is no display, for the window's benchmarks; the session's
// display when there is one.
class VirtualDisplay {
  public:
    VirtualDisplay() {
        if (const char* display = std::getenv("DISPLAY"); display && *display) {
            ok_ = true;
            return;
        }
        own_ = std::make_unique<OwnXServer>(OwnXServer::Screen{1280, 1024, false});
        if (!own_->display().empty()) {
            setenv("DISPLAY", own_->display().c_str(), 1);
            ok_ = true;
        }
    }

    bool ok() const { return ok_; }
    // The X server when it is ours, else 0.
    pid_t server() const { return own_ ? own_->pid() : 0; }

  private:
    std::unique_ptr<OwnXServer> own_;
    bool ok_ = false;
};

VirtualDisplay& display() {
    static VirtualDisplay shared;
    return shared;
}

// The real town with a shop at its kind's top level on every lot, at the time scale 1 of a town
// left alone, or the menu.
class Town {
  public:
    explicit Town(bool full) {
        TownData data;
        if (!load_town_data(SHOPSTREET_SOURCE_DIR "/data", data, error_)) {
            return;
        }
        engine_.services().prefs = &prefs_;
        engine_.random().seed(1);
        engine_.application().screen_width = kWidth;
        engine_.application().screen_height = kHeight;
        register_town_scene(engine_, std::move(data), TownOptions{});
        engine_.load_scene_now("town");
        if (full) {
            fill_street();
        }
        engine_.step(kFrame);
    }
    const std::string& error() const { return error_; }
    engine::Engine& engine() { return engine_; }

  private:
    void fill_street() {
        Manager_GameManager& gm = *Manager_GameManager::m_Instance;
        const std::vector<c_Building>& kinds = Class_Buildings::m_Instance->m_BuildingList;
        for (std::size_t lot = 0; lot < gm.m_LotsList.size(); ++lot) {
            const c_Building& kind = kinds.at(lot % kinds.size());
            gm.m_LotName.at(lot) = kind.m_BuildingName;
            gm.m_LotLevels.at(lot) = kind.m_BuildingMaxLevel;
            gm.m_LotsList.at(lot)->f_UpdateImage();
            gm.m_LotsList.at(lot)->f_UpdateBuildingData();
        }
    }

    MemoryPrefs prefs_;
    engine::Engine engine_;
    std::string error_;
};

// A surface and the software renderer drawing into it, as the screenshots use.
struct SoftwareTarget {
    SoftwareTarget()
        : surface(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32)),
          renderer(surface ? SDL_CreateSoftwareRenderer(surface.get()) : nullptr) {}
    desktop::TtfSession ttf;
    desktop::SurfaceHandle surface;
    desktop::RendererHandle renderer;
};

void draw(desktop::ScenePainter& painter, engine::Engine& engine) {
    painter.draw(engine.scene(), engine.gui_labels(), kWidth, kHeight);
}

// The first frame of the town, every picture on it painted afresh: the town as a new player
// sees it (0) and with a shop on every lot (1).
void PaintFirstFrame(benchmark::State& state) {
    Town town(state.range(0) == 1);
    SoftwareTarget target;
    if (!town.error().empty() || !target.renderer) {
        state.SkipWithError(town.error().empty() ? SDL_GetError() : town.error().c_str());
        return;
    }
    std::optional<desktop::ScenePainter> painter;
    for (auto _ : state) {
        painter.emplace(target.renderer.get());
        draw(*painter, town.engine());
        SDL_RenderFlush(target.renderer.get());
        state.PauseTiming();
        painter.reset();
        state.ResumeTiming();
    }
}

// One frame of a full town left alone: the game's work and the drawing, pictures already painted.
void IdleTownFrame(benchmark::State& state) {
    Town town(true);
    SoftwareTarget target;
    if (!town.error().empty() || !target.renderer) {
        state.SkipWithError(town.error().empty() ? SDL_GetError() : town.error().c_str());
        return;
    }
    desktop::ScenePainter painter(target.renderer.get());
    for (int i = 0; i < 120; ++i) {
        town.engine().step(kFrame);
        draw(painter, town.engine());
    }
    for (auto _ : state) {
        town.engine().step(kFrame);
        draw(painter, town.engine());
        SDL_RenderFlush(target.renderer.get());
    }
}

// The real window loop over a full town left alone for a few seconds under an X server without
// a graphics card: share of one core the game takes (cpu), the X server's share (x_cpu) and the
// frames a second. First argument: the renderer, OpenGL drawn by the processor (0), SDL's
// software renderer (1), or the one the window picks itself on a machine whose only OpenGL draws
// with the processor (2); second: the window has the focus (1) or not (0).
void IdleWindow(benchmark::State& state) {
    if (!display().ok()) {
        state.SkipWithError("no X server: install xvfb");
        return;
    }
    if (state.range(0) == 2) {
        unsetenv("LIBGL_ALWAYS_SOFTWARE");
        unsetenv("SDL_RENDER_DRIVER");
    } else {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        setenv("SDL_RENDER_DRIVER", state.range(0) == 1 ? "software" : "opengl", 1);
    }
    const bool focused = state.range(1) == 1;
    for (auto _ : state) {
        Town town(true);
        if (!town.error().empty()) {
            state.SkipWithError(town.error().c_str());
            return;
        }
        const uint64_t frames_before = town.engine().time().frame_count();
        double cpu = 0;
        double x_cpu = 0;
        double wall = 0;
        std::thread watch([&] {
            std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));
            if (!focused) {
                SDL_Event lost{};
                lost.type = SDL_WINDOWEVENT;
                lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
                SDL_PushEvent(&lost);
            }
            const auto begin = std::chrono::steady_clock::now();
            const double cpu_begin = cpu_seconds_of_self();
            const double x_begin = display().server() ? cpu_seconds_of(display().server()) : 0;
            std::this_thread::sleep_for(std::chrono::duration<double>(kMeasuredSeconds));
            cpu = cpu_seconds_of_self() - cpu_begin;
            x_cpu = display().server() ? cpu_seconds_of(display().server()) - x_begin : 0;
            wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        });
        const int code = desktop::run_window(town.engine(), desktop::WindowOptions{});
        watch.join();
        if (code != 0) {
            state.SkipWithError("the window did not open");
            return;
        }
        const auto frames = static_cast<double>(town.engine().time().frame_count() - frames_before);
        state.SetIterationTime(wall);
        state.counters["cpu"] = wall > 0 ? cpu / wall : 0;
        state.counters["x_cpu"] = wall > 0 ? x_cpu / wall : 0;
        state.counters["fps_whole_run"] = frames / (wall + kSettleSeconds);
    }
}

// The game run with these arguments in a process of its own, its standard error read line by
// line; stopped (SIGTERM, as a closed window) and waited for when let go.
class GameProcess {
  public:
    explicit GameProcess(const std::vector<std::string>& args) {
        int out[2];
        if (pipe(out) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(out[0]);
            dup2(out[1], STDERR_FILENO);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            std::vector<char*> argv;
            for (const std::string& a : args) {
                argv.push_back(const_cast<char*>(a.c_str()));
            }
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        if (pid_ > 0) {
            err_ = fdopen(out[0], "r");
        } else {
            close(out[0]);
        }
    }
    ~GameProcess() {
        stop();
        if (err_) {
            std::fclose(err_);
        }
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    pid_t pid() const { return pid_; }
    // The next line that starts with `prefix`, the lines before it skipped; nothing once the
    // game has ended.
    std::optional<std::string> line_starting(std::string_view prefix) {
        char line[1024];
        while (err_ && std::fgets(line, sizeof line, err_)) {
            if (std::string_view(line).starts_with(prefix)) {
                return std::string(line);
            }
        }
        return std::nullopt;
    }
    // Asks the game to end as a closed window does, and reads what it says until it has.
    void stop_reading_to(std::string_view prefix, std::optional<std::string>& last) {
        if (pid_ <= 0) {
            return;
        }
        kill(pid_, SIGTERM);
        while (std::optional<std::string> line = line_starting(prefix)) {
            last = std::move(line);
        }
        stop();
    }

  private:
    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = 0;
        }
    }

    pid_t pid_ = 0;
    FILE* err_ = nullptr;
};

// Runs the game with these arguments until it says how long its first frame took, then stops
// it; the time in milliseconds, or nothing when it never says.
std::optional<long> first_frame_of(const std::vector<std::string>& args) {
    GameProcess game(args);
    const std::optional<std::string> line = game.line_starting("debug: first frame after ");
    long value = 0;
    if (line && std::sscanf(line->c_str(), "debug: first frame after %ld ms", &value) == 1) {
        return value;
    }
    return std::nullopt;
}

// The built game beside the benchmarks, and a scratch folder of this run's own holding its data
// folder and its picture cache.
struct GameFolders {
    std::filesystem::path game;
    std::filesystem::path scratch;
    std::string data;
    std::string cache;
};

GameFolders game_folders(const std::string& bench) {
    GameFolders f;
    f.game =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "shopstreet";
    f.scratch = std::filesystem::temp_directory_path() /
                ("shopstreet-" + bench + "-bench-" + std::to_string(getpid()));
    f.data = (f.scratch / "data").string();
    f.cache = (f.scratch / "cache").string();
    return f;
}

// The real game from its start to its first frame under an OpenGL that draws with the processor,
// with a data folder and a picture cache of its own: into the menu as it starts by default
// (first argument 0) or straight into the town (1); the first start ever, both empty (second
// argument 0), or a start after one before, both as that start left them (1).
void StartToFirstFrame(benchmark::State& state) {
    if (!display().ok()) {
        state.SkipWithError("no X server: install xvfb");
        return;
    }
    const auto [game, scratch, data, cache] = game_folders("window");
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    unsetenv("SDL_RENDER_DRIVER");
    const bool warm = state.range(1) == 1;
    const std::vector<std::string> args{game.string(),   "--verbose",
                                        "--start-scene", state.range(0) == 1 ? "town" : "menu",
                                        "--data-dir",    data};
    double total_ms = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(scratch);
        if (warm && !first_frame_of(args)) {
            state.SkipWithError("the game never said when its first frame came");
            break;
        }
        const std::optional<long> ms = first_frame_of(args);
        if (!ms) {
            state.SkipWithError("the game never said when its first frame came");
            break;
        }
        total_ms += static_cast<double>(*ms);
        state.SetIterationTime(static_cast<double>(*ms) / 1000);
    }
    std::filesystem::remove_all(scratch);
    state.counters["first_frame_ms"] =
        total_ms / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

// A value in kB of /proc/PID/status ("VmRSS", "VmHWM"), in MiB; 0 when it cannot be read.
double status_mib(pid_t pid, std::string_view field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with(field) && line.size() > field.size() && line[field.size()] == ':') {
            return std::stod(line.substr(field.size() + 1)) / 1024;
        }
    }
    return 0;
}

// Where a process's resident memory lies, in MiB, from /proc/PID/smaps.
struct Resident {
    // OpenGL's libraries: the driver, LLVM that compiles its shaders, and what they bring.
    double opengl = 0;
    // SDL_mixer and the decoders, synthesiser and sound servers' clients it brings.
    double sound = 0;
    // The main heap, and anonymous maps (other threads' heaps, large blocks, stacks).
    double heap = 0;
    double anonymous = 0;
    // Shared memory: the window's pixels handed to the X server.
    double shared = 0;
    // Every other file: the game and its other libraries, the fonts.
    double files = 0;
};

bool maps_one_of(std::string_view path, std::initializer_list<std::string_view> names) {
    return std::any_of(names.begin(), names.end(), [&](std::string_view name) {
        return path.find(name) != std::string_view::npos;
    });
}

Resident resident_of(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
    Resident r;
    std::string line;
    std::string path;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first.find('-') != std::string::npos && first.back() != ':') {
            std::string skip;
            path.clear();
            for (int i = 0; i < 4 && words >> skip; ++i) {
            }
            std::getline(words >> std::ws, path);
            continue;
        }
        if (first != "Rss:") {
            continue;
        }
        double kb = 0;
        words >> kb;
        const double mib = kb / 1024;
        if (path == "[heap]") {
            r.heap += mib;
        } else if (path.empty() || path.starts_with("[")) {
            r.anonymous += mib;
        } else if (path.starts_with("/SYSV") || path.starts_with("/dev/shm") ||
                   path.starts_with("/memfd:")) {
            r.shared += mib;
        } else if (maps_one_of(path, {"libLLVM", "_dri.so", "libGL", "libglapi", "libgallium",
                                      "libz3", "libdrm", "libgbm", "libxcb-glx", "libxcb-dri",
                                      "libxcb-present", "libxshmfence", "libsensors", "libelf",
                                      "libedit", "libpciaccess", "mesa_shader_cache"})) {
            r.opengl += mib;
        } else if (maps_one_of(path, {"SDL2_mixer", "fluidsynth", "instpatch", "libgomp", "libjack",
                                      "modplug", "mp3lame", "mpg123", "libogg", "libopus",
                                      "libvorbis", "libsndfile", "libsamplerate", "libasound",
                                      "libpulse", "libFLAC", "asyncns"})) {
            r.sound += mib;
        } else {
            r.files += mib;
        }
    }
    return r;
}

// What the window's debug log says it holds: "held after the first frame: 27 pictures 5377
// KiB, 12 texts 94 KiB, 9 font sizes, heap 10587 KiB in use of 31968 KiB".
struct Held {
    double pictures_kib = 0;
    double texts_kib = 0;
    double font_sizes = 0;
    double heap_used_kib = 0;
    double heap_kept_kib = 0;
};

Held held_of(const std::optional<std::string>& line) {
    Held h;
    const std::size_t colon = line ? line->find(": ", line->find("held ")) : std::string::npos;
    if (colon == std::string::npos) {
        return h;
    }
    long pictures = 0;
    long texts = 0;
    long fonts = 0;
    long picture_kib = 0;
    long text_kib = 0;
    long used = 0;
    long kept = 0;
    if (std::sscanf(line->c_str() + colon + 2,
                    "%ld pictures %ld KiB, %ld texts %ld KiB, %ld font sizes, heap %ld KiB in use "
                    "of %ld KiB",
                    &pictures, &picture_kib, &texts, &text_kib, &fonts, &used, &kept) == 7) {
        h = {static_cast<double>(picture_kib), static_cast<double>(text_kib),
             static_cast<double>(fonts), static_cast<double>(used), static_cast<double>(kept)};
    }
    return h;
}

// The real game as a player starts it, into the town, under an X server without a graphics
// card and with the renderer the window picks itself (no LIBGL_ALWAYS_SOFTWARE): its first
// frame's time, its resident memory after that frame and after the town has sat idle a while,
// where that memory lies, what the window says it holds, and the share of a core the idle
// town takes. Argument: the first start ever (0), or a start after one before (1), its
// pictures read from their cache.
void IdleTownMemory(benchmark::State& state) {
    if (!display().ok()) {
        state.SkipWithError("no X server: install xvfb");
        return;
    }
    const auto [game, scratch, data, cache] = game_folders("memory");
    unsetenv("LIBGL_ALWAYS_SOFTWARE");
    unsetenv("SDL_RENDER_DRIVER");
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    const bool warm = state.range(0) == 1;
    const std::vector<std::string> args{game.string(), "--verbose",  "--start-scene",
                                        "town",        "--data-dir", data};
    std::map<std::string, double> sums;
    for (auto _ : state) {
        std::filesystem::remove_all(scratch);
        if (warm && !first_frame_of(args)) {
            state.SkipWithError("the game never said when its first frame came");
            break;
        }
        GameProcess run(args);
        const std::optional<std::string> first = run.line_starting("debug: first frame after ");
        long ms = 0;
        if (!first || std::sscanf(first->c_str(), "debug: first frame after %ld ms", &ms) != 1) {
            state.SkipWithError("the game never said when its first frame came");
            break;
        }
        const Held at_first = held_of(run.line_starting("debug: held after the first frame"));
        const double rss_first = status_mib(run.pid(), "VmRSS");
        std::this_thread::sleep_for(std::chrono::duration<double>(kIdleSettleSeconds));
        const double cpu_begin = run_seconds_of(run.pid());
        const auto begin = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(kIdleMeasuredSeconds));
        const double cpu = run_seconds_of(run.pid()) - cpu_begin;
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        const double rss_idle = status_mib(run.pid(), "VmRSS");
        const double rss_peak = status_mib(run.pid(), "VmHWM");
        const Resident where = resident_of(run.pid());
        std::optional<std::string> last;
        run.stop_reading_to("debug: held at the end", last);
        const Held at_end = held_of(last);
        state.SetIterationTime(static_cast<double>(ms) / 1000);
        const std::pair<const char*, double> figures[] = {
            {"first_frame_ms", static_cast<double>(ms)},
            {"idle_cpu", wall > 0 ? cpu / wall : 0},
            {"rss_first_frame_MiB", rss_first},
            {"rss_idle_MiB", rss_idle},
            {"rss_peak_MiB", rss_peak},
            {"opengl_MiB", where.opengl},
            {"sound_MiB", where.sound},
            {"heap_MiB", where.heap},
            {"anon_MiB", where.anonymous},
            {"shared_MiB", where.shared},
            {"files_MiB", where.files},
            {"pictures_MiB", at_end.pictures_kib / 1024},
            {"texts_MiB", at_end.texts_kib / 1024},
            {"font_sizes", at_end.font_sizes},
            {"malloc_used_first_MiB", at_first.heap_used_kib / 1024},
            {"malloc_kept_first_MiB", at_first.heap_kept_kib / 1024},
            {"malloc_used_end_MiB", at_end.heap_used_kib / 1024},
            {"malloc_kept_end_MiB", at_end.heap_kept_kib / 1024}};
        for (const auto& [name, value] : figures) {
            sums[name] += value;
        }
    }
    std::filesystem::remove_all(scratch);
    const auto runs =
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    for (const auto& [name, sum] : sums) {
        state.counters[name] = sum / runs;
    }
}

BENCHMARK(PaintFirstFrame)->ArgName("full")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(IdleTownFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(IdleWindow)
    ->ArgNames({"renderer", "focused"})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({2, 0})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(StartToFirstFrame)
    ->ArgNames({"town", "cached"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(IdleTownMemory)
    ->ArgName("cached")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
