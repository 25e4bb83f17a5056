// shopstreet: the game in a window, headless for automation, or drawn once into a screenshot.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/game_start.h"
#include "app/headless.h"
#include "app/log_sinks.h"
#include "app/process_start.h"
#include "app/save_commands.h"
#include "app/script.h"
#include "app/settings.h"
#include "desktop/front_end.h"
#include "desktop/share_sheet.h"
#include "platform/engine.h"
#include "scenes/online_objects.h"
#include "scenes/town_scene.h"
#include "services/desktop_notify.h"
#include "services/house_ads.h"

namespace {

bool read_script(const Settings& settings, std::vector<ScriptLine>& lines) {
    if (settings.script.empty() || settings.interactive) {
        return true;
    }
    std::string error;
    std::optional<std::vector<ScriptLine>> parsed;
    if (settings.script == "-") {
        parsed = parse_script(std::cin, error);
    } else {
        std::ifstream file(settings.script);
        if (!file) {
            std::cerr << "cannot read the script " << settings.script << "\n";
            return false;
        }
        parsed = parse_script(file, error);
    }
    if (!parsed) {
        std::cerr << error << "\n";
        return false;
    }
    lines = std::move(*parsed);
    return true;
}

// Unloads the scene at the end of main, before the services it uses close: made after all of
// them, it is destroyed before any. The engine then holds none of them any more.
class EngineShutdown {
  public:
    explicit EngineShutdown(engine::Engine& engine) : engine_(engine) {}
    ~EngineShutdown() {
        engine_.shutdown();
        engine_.services() = {};
    }
    EngineShutdown(const EngineShutdown&) = delete;
    EngineShutdown& operator=(const EngineShutdown&) = delete;

  private:
    engine::Engine& engine_;
};

}  // namespace

int main(int argc, char** argv) {
    const auto started = process_start(std::chrono::steady_clock::now());
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            std::cout << usage_text();
            return 0;
        }
    }
    std::string error;
    const std::optional<Settings> parsed = parse_settings(args, error);
    if (!parsed) {
        std::cerr << "shopstreet: " << error << "\n" << usage_text();
        return 2;
    }
    const Settings& settings = *parsed;
    if (settings.save_command != SaveCommand::None) {
        return run_save_command(settings, std::cout, std::cerr);
    }

    std::vector<ScriptLine> script;
    if (!read_script(settings, script)) {
        return 1;
    }
    if (!check_frame_counts(script, settings.frame_seconds, error)) {
        std::cerr << error << "\n";
        return 1;
    }

    const bool windowed = !settings.headless && settings.screenshot.empty();
    engine::Engine engine;
    if (settings.verbose) {
        add_stderr_sink(engine.log());
    }
    // SDL's video takes tens of milliseconds to come up, as long as the saved game and the
    // server take to open: the window's start runs on this thread while they open on another.
    // Nothing is reported before both are done, so a failure reads as it always did.
    std::optional<desktop::Video> video;
    GameStart start = [&] {
        if (!windowed) {
            return start_game(engine, settings, false);
        }
        std::future<GameStart> opening =
            std::async(std::launch::async, [&] { return start_game(engine, settings, true); });
        video.emplace();
        return opening.get();
    }();
    if (start.exit_code != 0) {
        std::cerr << start.error << "\n";
        return start.exit_code;
    }
    const std::string& data_dir = start.data_dir;
    AdvertsData& adverts = start.adverts;
    HouseAdsOptions ad_options{
        adverts.banner_lines, adverts.banner_seconds,
        adverts.video_lines,  adverts.video_seconds,
        adverts.load_seconds, settings.ads_fail,
        settings.no_ads,      settings.headless || !settings.screenshot.empty()};
    HouseAds ads(engine.main_thread(), std::move(ad_options));
    engine.services().ads = &ads;
    // The driver's `settle` also waits for an advert on its way.
    const std::function<bool()> online_pending = engine.services().requests_pending;
    engine.services().requests_pending = [online_pending, &ads] {
        return ads.pending() || (online_pending && online_pending());
    };
    // Scripted runs keep their reminders in the data folder and leave the desktop's timers alone.
    std::unique_ptr<ProcessLauncher> launcher;
    if (windowed) {
        launcher = std::make_unique<ProcessLauncher>();
    }
    DesktopNotify notify(data_dir, start.icon, engine.log(), std::move(launcher));
    engine.services().notify = &notify;
    engine.random().seed(windowed ? std::random_device{}() : settings.seed);
    const OnlineOptions online_options{settings.title_id, settings.privacy_url};
    register_menu_scene(engine, online_options);
    TownOptions town_options{settings.cheats, settings.show_fps, online_options, adverts};
    town_options.store_host = settings.store_host;
    town_options.store_app_id = settings.store_app_id;
    town_options.store_url =
        settings.store_host + "/store/apps/details?id=" + settings.store_app_id + "&hl=en";
    register_town_scene(engine, std::move(start.data), town_options);
    // The share button saves a picture in the headless driver too; web addresses go to the
    // desktop's opener only from the window, never from a script.
    desktop::DesktopShare share(engine);
    engine.services().share = &share;
    // The scene saves through the store as it unloads, logs to the file, may still talk to the
    // server and schedule a reminder: it goes first, before every service made above it.
    const EngineShutdown shutdown_first(engine);
    if (windowed) {
        engine.application().open_url = [&engine](const std::string& url) {
            return desktop::open_url(engine.log(), url);
        };
    }
    if (!engine.has_scene(settings.start_scene)) {
        std::cerr << "shopstreet: --start-scene wants menu or town, not " << settings.start_scene
                  << "\n";
        return 2;
    }
    engine.load_scene_now(settings.start_scene);

    if (settings.headless && settings.interactive) {
        return run_interactive(engine, std::cin, settings.frame_seconds, std::cout, std::cerr,
                               settings.settle_seconds)
            .exit_code;
    }
    if (settings.headless) {
        return run_script(engine, script, settings.frame_seconds, std::cout, std::cerr,
                          /*quit_at_end=*/true, settings.settle_seconds)
            .exit_code;
    }
    if (!settings.screenshot.empty()) {
        engine.application().screen_width = settings.screenshot_width;
        engine.application().screen_height = settings.screenshot_height;
        const HeadlessResult result =
            run_script(engine, script, settings.frame_seconds, std::cout, std::cerr,
                       /*quit_at_end=*/false, settings.settle_seconds);
        if (result.exit_code != 0) {
            return result.exit_code;
        }
        // Labels and pictures are filled in by the first update, never by the scene build.
        if (engine.time().frame_count() == 0) {
            engine.step(settings.frame_seconds);
        }
        if (!desktop::write_screenshot(engine, settings.screenshot_width,
                                       settings.screenshot_height, settings.screenshot, error)) {
            std::cerr << "cannot write " << settings.screenshot << ": " << error << "\n";
            return 1;
        }
        if (!result.quit) {
            engine.send_quit();
        }
        return 0;
    }
    desktop::WindowOptions options;
    options.show_fps = settings.show_fps;
    options.started = started;
    options.video = &*video;
    return desktop::run_window(engine, options);
}
