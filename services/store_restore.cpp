// Puts a backup of the saved game back in place of the data directory's store.
#include "services/store_restore.h"

#include <filesystem>
#include <memory>
#include <optional>

#include "services/prefs_backups.h"
#include "services/sqlite_prefs.h"
#include "services/store_copy.h"
#include "services/store_install.h"

// Picks a backup, checks it, copies it into a staging folder inside the data directory and hands
// that copy to install_store, the one step that replaces the live store. Each earlier step returns
// false with error set before the next begins, so a failure there leaves the live store alone.
// install_store renames the copy, not the backup, so the backup stays where it was.
bool restore_backup(const std::string& data_dir, const std::string& backup, std::string& done,
                    std::string& error) {
    std::string chosen = backup;
    if (chosen.empty()) {
        const std::optional<std::string> newest = newest_good_backup(data_dir);
        if (!newest) {
            // A backup of any condition tells "none passes its check" apart from "none exists".
            error = newest_backup(data_dir)
                        ? "no backup in " + backups_dir(data_dir) + " passes its check"
                        : "there is no backup in " + backups_dir(data_dir);
            return false;
        }
        chosen = *newest;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(chosen, ec)) {
        error = "there is no backup file " + chosen;
        return false;
    }
    std::string reason;
    if (!is_sound_store(chosen, reason)) {
        error = "the backup " + chosen + " is not a sound saved game (" + reason +
                "); nothing was changed";
        return false;
    }
    // Held until the function returns: its destructor removes the folder on every path, so it must
    // outlive install_store, which takes the file from there.
    const std::unique_ptr<StagedStore> staged = StagedStore::make(data_dir, error);
    if (!staged) {
        return false;
    }
    if (!copy_database_file(chosen, staged->file(), error)) {
        error = "cannot copy the backup " + chosen + ": " + error + "; nothing was changed";
        return false;
    }
    std::string replaced;
    if (!install_store(data_dir, staged->file(), replaced, error)) {
        return false;
    }
    done = "Restored " + chosen + " as " +
           (std::filesystem::path(data_dir) / SqlitePrefs::file_name).string();
    if (!replaced.empty()) {
        done += "; " + replaced;
    }
    done += ".";
    return true;
}
