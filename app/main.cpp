// shopstreet: the game in a window, headless for automation, or drawn once into a screenshot.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/data_root.h"
#include "app/device_id.h"
#include "app/headless.h"
#include "app/log_sinks.h"
#include "app/online_services.h"
#include "app/process_start.h"
#include "app/save_commands.h"
#include "app/script.h"
#include "app/settings.h"
#include "desktop/front_end.h"
#include "desktop/share_sheet.h"
#include "platform/engine.h"
#include "scenes/advert_data.h"
#include "scenes/online_objects.h"
#include "scenes/town_data.h"
#include "scenes/town_scene.h"
#include "services/desktop_notify.h"
#include "services/house_ads.h"
#include "services/prefs_backups.h"
#include "services/sqlite_prefs.h"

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

// Unloads the scene at the end of main, before the store and the log file it writes to close.
class EngineShutdown {
  public:
    explicit EngineShutdown(engine::Engine& engine) : engine_(engine) {}
    ~EngineShutdown() {
        engine_.shutdown();
        engine_.services().prefs = nullptr;
    }
    EngineShutdown(const EngineShutdown&) = delete;
    EngineShutdown& operator=(const EngineShutdown&) = delete;

  private:
    engine::Engine& engine_;
};

// The store opened and passed its check: a copy of it now is a town known to be sound, which
// the player can put back should the file later be damaged. A store with nothing in it yet has
// nothing to keep, and would only push an older town out of the backups.
void back_up_at_start(SqlitePrefs& prefs, const std::string& data_dir, engine::Log& log) {
    std::vector<SqlitePrefs::StoredKey> keys;
    std::string error;
    if (!prefs.stored_keys(keys, error)) {
        log.error("cannot back up the saved game: " + error);
        return;
    }
    if (keys.empty()) {
        return;
    }
    const std::optional<std::string> backup = add_backup(
        data_dir,
        [&prefs](const std::string& dest, std::string& write_error) {
            return prefs.backup_to(dest, write_error);
        },
        error);
    if (backup) {
        log.debug("saved game backed up as " + *backup);
    } else {
        log.error("cannot back up the saved game: " + error);
    }
}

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

    const std::optional<std::string> data_root = find_data_root(settings.data_root, error);
    TownData data;
    AdvertsData adverts;
    if (!data_root || !load_town_data(*data_root + "/data", data, error) ||
        !load_advert_data(*data_root + "/data", adverts, error)) {
        std::cerr << error << "\n";
        return 1;
    }

    engine::Engine engine;
    if (settings.verbose) {
        add_stderr_sink(engine.log());
    }
    const std::string data_dir = resolve_data_dir(settings);
    std::unique_ptr<SqlitePrefs> prefs = SqlitePrefs::open(
        data_dir, error, [&engine](std::string_view line) { engine.log().error(line); });
    if (!prefs) {
        std::cerr << error << "\n";
        return 1;
    }
    LogFile log_file(engine.log(), data_dir + "/shopstreet.log");
    back_up_at_start(*prefs, data_dir, engine.log());
    engine.services().prefs = prefs.get();
    const std::optional<std::string> device_id = read_or_create_device_id(data_dir, error);
    if (!device_id) {
        std::cerr << error << "\n";
        return 1;
    }
    engine.application().device_unique_identifier = *device_id;
    // Up before the first scene is built, so that its login finds the server listening.
    const std::unique_ptr<OnlineServices> online =
        OnlineServices::start(engine,
                              OnlineSettings{settings.server, settings.offline, settings.title_id,
                                             data_dir, settings.service_time},
                              error);
    if (!online) {
        std::cerr << error << "\n";
        return 1;
    }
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
    // The scene saves through the store as it unloads, logs to the file and may still talk to the
    // server: it goes first.
    const EngineShutdown shutdown_first(engine);

    const bool windowed = !settings.headless && settings.screenshot.empty();
    // Scripted runs keep their reminders in the data folder and leave the desktop's timers alone.
    std::string icon;
    std::unique_ptr<ProcessLauncher> launcher;
    if (windowed) {
        // The installed game's own icon, painted once into the data directory for the reminders.
        icon = data_dir + "/icon.png";
        std::error_code exists_error;
        if (!std::filesystem::exists(icon, exists_error) &&
            !desktop::write_icon(icon, 256, error)) {
            engine.log().error("cannot write the reminder icon " + icon + ": " + error);
            icon.clear();
        }
        launcher = std::make_unique<ProcessLauncher>();
    }
    DesktopNotify notify(data_dir, icon, engine.log(), std::move(launcher));
    engine.services().notify = &notify;
    engine.random().seed(windowed ? std::random_device{}() : settings.seed);
    const OnlineOptions online_options{settings.title_id, settings.privacy_url};
    register_menu_scene(engine, online_options);
    TownOptions town_options{settings.cheats, settings.show_fps, online_options, adverts};
    town_options.store_host = settings.store_host;
    town_options.store_app_id = settings.store_app_id;
    town_options.store_url =
        settings.store_host + "/store/apps/details?id=" + settings.store_app_id + "&hl=en";
    register_town_scene(engine, std::move(data), town_options);
    // The share button saves a picture in the headless driver too; web addresses go to the
    // desktop's opener only from the window, never from a script.
    desktop::DesktopShare share(engine);
    engine.services().share = &share;
    if (windowed) {
        engine.application().open_url = [&engine](const std::string& url) {
            desktop::open_url(engine.log(), url);
        };
    }
    if (!engine.has_scene(settings.start_scene)) {
        std::cerr << "shopstreet: --start-scene wants menu or town, not " << settings.start_scene
                  << "\n";
        return 2;
    }
    engine.load_scene_now(settings.start_scene);

    if (settings.headless && settings.interactive) {
        return run_interactive(engine, std::cin, settings.frame_seconds, std::cout, std::cerr)
            .exit_code;
    }
    if (settings.headless) {
        return run_script(engine, script, settings.frame_seconds, std::cout, std::cerr).exit_code;
    }
    if (!settings.screenshot.empty()) {
        engine.application().screen_width = settings.screenshot_width;
        engine.application().screen_height = settings.screenshot_height;
        const HeadlessResult result = run_script(engine, script, settings.frame_seconds, std::cout,
                                                 std::cerr, /*quit_at_end=*/false);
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
    return desktop::run_window(engine, options);
}
