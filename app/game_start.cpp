// Opens what the game needs before its first scene, in the order a failure is reported in.
#include "app/game_start.h"

#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/data_root.h"
#include "app/device_id.h"
#include "desktop/front_end.h"
#include "services/prefs_backups.h"

namespace {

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

// The installed game's own icon, painted once into the data directory for the reminders.
std::string reminder_icon(const std::string& data_dir, engine::Log& log) {
    const std::string icon = data_dir + "/icon.png";
    std::error_code exists_error;
    std::string error;
    if (!std::filesystem::exists(icon, exists_error) && !desktop::write_icon(icon, 256, error)) {
        log.error("cannot write the reminder icon " + icon + ": " + error);
        return {};
    }
    return icon;
}

GameStart failed(GameStart start, std::string error) {
    start.exit_code = 1;
    start.error = std::move(error);
    return start;
}

}  // namespace

GameStart start_game(engine::Engine& engine, const Settings& settings, bool windowed) {
    GameStart start;
    std::string error;
    const std::optional<std::string> data_root = find_data_root(settings.data_root, error);
    if (!data_root || !load_town_data(*data_root + "/data", start.data, error) ||
        !load_advert_data(*data_root + "/data", start.adverts, error)) {
        return failed(std::move(start), error);
    }
    // A copy of its own for the icon's thread, which may still read it when a failure moves
    // `start` out.
    const std::string data_dir = resolve_data_dir(settings);
    start.data_dir = data_dir;
    start.prefs = SqlitePrefs::open(data_dir, error,
                                    [&engine](std::string_view line) { engine.log().error(line); });
    if (!start.prefs) {
        return failed(std::move(start), error);
    }
    start.log_file = std::make_unique<LogFile>(engine.log(), data_dir + "/shopstreet.log");
    // Painting the icon takes as long as the rest of the start, and only its path is needed
    // before the first scene: it is painted alongside, once the data folder has proved
    // sound and the log file is open.
    std::future<std::string> icon;
    if (windowed) {
        icon = std::async(std::launch::async, [&data_dir, &log = engine.log()] {
            return reminder_icon(data_dir, log);
        });
    }
    back_up_at_start(*start.prefs, data_dir, engine.log());
    engine.services().prefs = start.prefs.get();
    const std::optional<std::string> device_id = read_or_create_device_id(
        data_dir, error, [&engine](const std::string& line) { engine.log().error(line); });
    if (!device_id) {
        return failed(std::move(start), error);
    }
    engine.application().device_unique_identifier = *device_id;
    // Up before the first scene is built, so that its login finds the server listening.
    start.online =
        OnlineServices::start(engine,
                              OnlineSettings{settings.server, settings.offline, settings.title_id,
                                             data_dir, settings.service_time},
                              error);
    if (!start.online) {
        return failed(std::move(start), error);
    }
    start.cloud = std::make_unique<CloudSync>(engine, engine.services().backend, *start.prefs,
                                              data_dir, settings.title_id);
    if (icon.valid()) {
        start.icon = icon.get();
    }
    return start;
}
