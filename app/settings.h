// The command line: what the player or a script asked the game to do.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A one-shot command on the saved game, run in place of the game.
enum class SaveCommand { None, RestoreBackup, ExportSave, ImportSave };

struct Settings {
    bool headless = false;
    std::string script;  // a file, "-" for standard input, empty for none
    // With `--script -`: each line runs as it arrives instead of after the whole script is read.
    bool interactive = false;
    std::string screenshot;
    int screenshot_width = 1080;
    int screenshot_height = 1920;
    std::string data_dir;
    // The folder holding the game's data/ folder; empty to find it next to the executable.
    std::string data_root;
    std::string server;
    // The game's identifier at the account service, and the embedded server's only title.
    std::string title_id = "shopstreet";
    std::string privacy_url = "https://shopstreet.example/privacy";
    // The app store's web host and the game's identifier there: the rating prompt and the
    // settings' rate button open the game's page on it.
    std::string store_host = "https://play.google.com";
    std::string store_app_id = "com.shopstreet.game";
    std::string start_scene = "menu";
    uint64_t seed = 1;
    float frame_seconds = 1.0f / 60.0f;
    // How long the driver's `settle` waits for each request's answer, in real seconds.
    double settle_seconds = 10;
    bool offline = false;
    // The fixed time the in-process server's time service answers; empty for the real clock.
    std::optional<std::chrono::system_clock::time_point> service_time;
    bool cheats = false;
    bool verbose = false;
    bool show_fps = false;
    // The next this many advert loads fail, for tests.
    int ads_fail = 0;
    // No banner and no advert videos: every reward control grants its reward at once.
    bool no_ads = false;
    SaveCommand save_command = SaveCommand::None;
    // The command's file; for a restore, empty for the newest backup.
    std::string save_file;
};

// The usage text printed for bad usage and --help.
std::string usage_text();

// Parses the arguments after the program name; on bad usage returns nothing with the reason.
std::optional<Settings> parse_settings(const std::vector<std::string>& args, std::string& error);

// The data directory: --data-dir, else $SHOPSTREET_DATA_DIR, else $XDG_DATA_HOME/shopstreet,
// else ~/.local/share/shopstreet.
std::string resolve_data_dir(const Settings& settings);
