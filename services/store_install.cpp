// Puts a new preference store in place of the data directory's, losing nothing of the old one.
#include "services/store_install.h"

#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "services/damaged_copy.h"
#include "services/prefs_backups.h"
#include "services/prefs_file_check.h"
#include "services/sqlite_prefs.h"
#include "services/store_copy.h"

namespace fs = std::filesystem;

namespace {

// Folds the journal of a sound store back into its file and leaves it a plain single file, so
// that no journal of the old store is left for SQLite to read into the new one.
bool fold_journal(const std::string& store, std::string& error) {
    sqlite3* db = nullptr;
    bool folded = sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                                  nullptr) == SQLITE_OK;
    char* message = nullptr;
    // Leaving WAL mode makes SQLite write the journal's pages into the main file and delete the
    // "-wal" file. An open that failed skips this step.
    folded = folded && sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, &message) ==
                           SQLITE_OK;
    if (!folded) {
        // The text is taken before the close below, since sqlite3_errmsg needs the live
        // connection. A null db means SQLite could not even allocate the handle.
        error = message ? message : db ? sqlite3_errmsg(db) : "out of memory";
    }
    sqlite3_free(message);
    sqlite3_close_v2(db);
    return folded;
}

// Keeps a damaged store beside its place under a new name, with its journal and index, so
// that none of them is read into the new store. A hard link keeps the old name filled until
// the new store is renamed over it. A copy the refused start already kept with the same bytes
// serves as it is, and the journal and index go.
bool keep_damaged(const std::string& store, std::string& kept, std::string& error) {
    if (const std::optional<std::string> copy = identical_kept_copy(store)) {
        kept = *copy;
        for (const char* part : {"-wal", "-shm"}) {
            std::error_code ec;
            if (fs::exists(store + part, ec) && unlink((store + part).c_str()) != 0) {
                error = "cannot remove " + store + part + ": " + std::strerror(errno);
                return false;
            }
        }
        return true;
    }
    kept = kept_damaged_name(store);
    if (link(store.c_str(), kept.c_str()) != 0 && std::rename(store.c_str(), kept.c_str()) != 0) {
        error = "cannot keep " + store + " as " + kept + ": " + std::strerror(errno);
        return false;
    }
    for (const char* part : {"-wal", "-shm"}) {
        std::error_code ec;
        if (fs::exists(store + part, ec) &&
            std::rename((store + part).c_str(), (kept + part).c_str()) != 0) {
            error =
                "cannot keep " + store + part + " as " + kept + part + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

// Opens read-only, so a missing path is not created as an empty database. A failed open, prepare
// or step counts as no table.
bool holds_prefs_table(const std::string& path) {
    sqlite3* db = nullptr;
    bool holds = false;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(
                db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", -1,
                &statement, nullptr) == SQLITE_OK) {
            holds = sqlite3_step(statement) == SQLITE_ROW;
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(db);
    return holds;
}

}  // namespace

// The folder is made inside data_dir so that the final rename in install_store stays within one
// file system. mkdtemp writes the unique name over the X's in dir itself.
std::unique_ptr<StagedStore> StagedStore::make(const std::string& data_dir, std::string& error) {
    std::error_code ec;
    fs::create_directories(data_dir, ec);
    std::string dir = (fs::path(data_dir) / ".staged-XXXXXX").string();
    if (ec || !mkdtemp(dir.data())) {
        error = "cannot make a folder in " + data_dir + ": " +
                (ec ? ec.message() : std::string(std::strerror(errno)));
        return nullptr;
    }
    return std::unique_ptr<StagedStore>(new StagedStore(std::move(dir)));
}

// Removes whatever is still staged; after a successful install the store has already been renamed
// out. Passing ec keeps a failed removal from throwing out of the destructor.
StagedStore::~StagedStore() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

std::string StagedStore::file() const {
    return (fs::path(dir_) / SqlitePrefs::file_name).string();
}

// Sets reason only when it returns false. The table test comes second, so it opens only files that
// check_prefs_file found usable.
bool is_sound_store(const std::string& path, std::string& reason) {
    const PrefsFileCheck check = check_prefs_file(path);
    if (check.verdict != PrefsFileCheck::Verdict::Usable) {
        reason = check.reason;
        return false;
    }
    if (!holds_prefs_table(path)) {
        reason = "it holds no saved game";
        return false;
    }
    return true;
}

// The new store is checked before the old one is touched, and the old one is backed up or kept
// before the last rename. replaced stays empty when there was no old store.
bool install_store(const std::string& data_dir, const std::string& staged, std::string& replaced,
                   std::string& error) {
    std::string reason;
    // Folding comes first because only the main file is renamed into place; changes still in a
    // journal would be left behind.
    if (!fold_journal(staged, reason) || !is_sound_store(staged, reason)) {
        error = "the new store is not sound (" + reason + ")";
        return false;
    }
    const std::string store = (fs::path(data_dir) / SqlitePrefs::file_name).string();
    std::error_code ec;
    replaced.clear();
    if (fs::exists(store, ec)) {
        const PrefsFileCheck check = check_prefs_file(store);
        // A running game would keep writing to the file it has open, so its store is not replaced.
        if (check.verdict == PrefsFileCheck::Verdict::InUse) {
            error =
                store + " is in use by a running game (" + check.reason + "); close the game first";
            return false;
        }
        if (check.verdict == PrefsFileCheck::Verdict::Usable) {
            // A "-wal" file left under the store's name would be taken for the new store's journal
            // after the rename.
            if (!fold_journal(store, error)) {
                error = "cannot fold the journal of " + store + " back: " + error;
                return false;
            }
            const std::optional<std::string> backup = add_backup(
                data_dir,
                [&store](const std::string& dest, std::string& write_error) {
                    return copy_database_file(store, dest, write_error);
                },
                error);
            if (!backup) {
                error = "cannot back up " + store + ": " + error;
                return false;
            }
            replaced = "the store it replaced was backed up as " + *backup;
        } else {
            // Every verdict other than InUse and Usable comes here; with no sound content to copy,
            // the file itself is kept.
            std::string kept;
            if (!keep_damaged(store, kept, error)) {
                return false;
            }
            replaced = (check.verdict == PrefsFileCheck::Verdict::Unusable
                            ? "the damaged store was kept as "
                            : "the store it replaced, which could not be read, was kept as ") +
                       kept;
        }
    }
    // rename swaps the name in one step, so a reader opening the store finds either the old file
    // or the new one. It fails if staged lies on another file system.
    if (std::rename(staged.c_str(), store.c_str()) != 0) {
        error = "cannot put the new store in place of " + store + ": " + std::strerror(errno);
        return false;
    }
    return true;
}
