// Backups of the saved game: rotation, names, and putting a backup or a new store in place.
#include "services/prefs_backups.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "services/sqlite_prefs.h"
#include "services/store_install.h"
#include "services/store_restore.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A backup writer that writes one recognisable line, standing in for the store's copy.
BackupWriter writes(const std::string& text) {
    return [text](const std::string& dest, std::string&) {
        write_bytes(dest, text);
        return true;
    };
}

std::vector<std::string> names(const std::vector<std::string>& paths) {
    std::vector<std::string> out;
    for (const std::string& path : paths) {
        out.push_back(fs::path(path).filename().string());
    }
    return out;
}

std::unique_ptr<SqlitePrefs> town_store(const std::string& dir, const std::string& money) {
    std::string error;
    std::unique_ptr<SqlitePrefs> prefs = SqlitePrefs::open(dir, error);
    EXPECT_TRUE(prefs) << error;
    if (prefs) {
        prefs->set_string("LotName0", "Food Store");
        prefs->set_int("LotLevel0", 3);
        prefs->set_string("PlayerMoney", money);
    }
    return prefs;
}

std::string money_in(const std::string& dir) {
    std::string error;
    std::unique_ptr<SqlitePrefs> prefs = SqlitePrefs::open(dir, error);
    EXPECT_TRUE(prefs) << error;
    return prefs ? prefs->get_string("PlayerMoney") : "";
}

// Six backups in one second keep the last five, in the order they were made; a clock set back
// still names the new one last, so the rotation never removes the backup it just made; files
// that are not backups stay, and a copy a killed game left unfinished goes.
TEST(PrefsBackups, KeepTheLastFiveInTheOrderMade) {
    const TempDir dir;
    fs::create_directories(backups_dir(dir.path()));
    write_bytes(backups_dir(dir.path()) + "/notes.txt", "mine");
    // What a game killed in the middle of a copy left behind.
    write_bytes(backups_dir(dir.path()) + "/.store-copy-Ab12Cd", "half a copy");
    using namespace std::chrono;
    const sys_seconds at = sys_days{2026y / December / 23} + hours(16);
    std::string error;
    for (int i = 1; i <= 6; ++i) {
        ASSERT_TRUE(add_backup(dir.path(), writes("backup " + std::to_string(i)), error, at))
            << error;
    }
    const std::vector<std::string> kept = list_backups(dir.path());
    EXPECT_EQ(names(kept), (std::vector<std::string>{
                               "prefs-20261223-160000-2.sqlite3", "prefs-20261223-160000-3.sqlite3",
                               "prefs-20261223-160000-4.sqlite3", "prefs-20261223-160000-5.sqlite3",
                               "prefs-20261223-160000-6.sqlite3"}));
    EXPECT_EQ(read_bytes(kept.back()), "backup 6");

    // Four more, the last the tenth of that second: "10" must sort after "9".
    for (int i = 7; i <= 10; ++i) {
        ASSERT_TRUE(add_backup(dir.path(), writes("backup " + std::to_string(i)), error, at));
    }
    const std::optional<std::string> clock_back =
        add_backup(dir.path(), writes("after the clock went back"), error, at - hours(24));
    ASSERT_TRUE(clock_back) << error;
    EXPECT_EQ(newest_backup(dir.path()), *clock_back);
    EXPECT_EQ(read_bytes(*clock_back), "after the clock went back");
    EXPECT_EQ(list_backups(dir.path()).size(), kept_backups);
    EXPECT_EQ(read_bytes(backups_dir(dir.path()) + "/notes.txt"), "mine");
    EXPECT_FALSE(fs::exists(backups_dir(dir.path()) + "/.store-copy-Ab12Cd"));

    // A write that fails leaves the backups as they were.
    const std::vector<std::string> before = list_backups(dir.path());
    const BackupWriter fails = [](const std::string&, std::string& e) {
        e = "the disk is full";
        return false;
    };
    EXPECT_FALSE(add_backup(dir.path(), fails, error, at));
    EXPECT_EQ(error, "the disk is full");
    EXPECT_EQ(list_backups(dir.path()), before);
}

// The store's own copy while the game holds it is a sound store of the same keys, one file.
TEST(PrefsBackups, TheStoresCopyIsASoundSingleFile) {
    const TempDir dir;
    std::unique_ptr<SqlitePrefs> prefs = town_store(dir.path(), "1234.5");
    std::string error;
    const std::optional<std::string> backup = add_backup(
        dir.path(),
        [&prefs](const std::string& dest, std::string& e) { return prefs->backup_to(dest, e); },
        error);
    ASSERT_TRUE(backup) << error;
    EXPECT_FALSE(fs::exists(*backup + "-wal"));
    std::string reason;
    EXPECT_TRUE(is_sound_store(*backup, reason)) << reason;
    // Nothing but the backup is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(backups_dir(dir.path())), {}), 1);
}

// A damaged store is kept beside under a new name, never removed, and the backup goes in its
// place; a sound store that is replaced goes into the backups first.
TEST(PrefsBackups, RestoreKeepsWhatItReplaces) {
    const TempDir dir;
    std::string error;
    town_store(dir.path(), "100").reset();
    std::unique_ptr<SqlitePrefs> prefs = SqlitePrefs::open(dir.path(), error);
    ASSERT_TRUE(add_backup(
        dir.path(),
        [&prefs](const std::string& dest, std::string& e) { return prefs->backup_to(dest, e); },
        error));
    prefs->set_string("PlayerMoney", "200");
    prefs.reset();

    // Sound: restoring the older town backs up the newer one.
    std::string done;
    ASSERT_TRUE(restore_backup(dir.path(), "", done, error)) << error;
    EXPECT_NE(done.find("backed up as"), std::string::npos) << done;
    EXPECT_EQ(money_in(dir.path()), "100");
    ASSERT_EQ(list_backups(dir.path()).size(), 2u);

    // Damaged: the store's bytes survive under the kept name.
    const std::string store = dir / SqlitePrefs::file_name;
    const std::string damaged = "SQLite format 3" + std::string(4096, 'x');
    write_bytes(store, damaged);
    ASSERT_TRUE(restore_backup(dir.path(), list_backups(dir.path()).front(), done, error)) << error;
    EXPECT_EQ(money_in(dir.path()), "100");
    std::vector<std::string> kept;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        if (entry.path().filename().string().starts_with("prefs.sqlite3.damaged-")) {
            kept.push_back(entry.path().string());
        }
    }
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(done.find(kept.front()), std::string::npos) << done;
    EXPECT_TRUE(read_bytes(kept.front()) == damaged);
    // No folder of the work is left behind.
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
    }
}

// A backup that is not a sound store, none at all, or a store held by a running game: nothing
// changes.
TEST(PrefsBackups, RestoreRefusesAndChangesNothing) {
    const TempDir dir;
    std::string error;
    std::string done;
    EXPECT_FALSE(restore_backup(dir.path(), "", done, error));
    EXPECT_NE(error.find("there is no backup in"), std::string::npos) << error;

    town_store(dir.path(), "300").reset();
    const std::string store = dir / SqlitePrefs::file_name;
    const std::string before = read_bytes(store);
    const std::string foreign = dir / "foreign.sqlite3";
    write_bytes(foreign, "not a store at all");
    EXPECT_FALSE(restore_backup(dir.path(), foreign, done, error));
    EXPECT_NE(error.find("is not a sound saved game"), std::string::npos) << error;
    EXPECT_FALSE(restore_backup(dir.path(), dir / "missing.sqlite3", done, error));
    EXPECT_TRUE(read_bytes(store) == before);

    std::unique_ptr<SqlitePrefs> running = SqlitePrefs::open(dir.path(), error);
    ASSERT_TRUE(running) << error;
    ASSERT_TRUE(add_backup(
        dir.path(),
        [&running](const std::string& dest, std::string& e) { return running->backup_to(dest, e); },
        error));
    EXPECT_FALSE(restore_backup(dir.path(), "", done, error));
    EXPECT_NE(error.find("in use by a running game"), std::string::npos) << error;
    EXPECT_EQ(running->get_string("PlayerMoney"), "300");
    EXPECT_EQ(list_backups(dir.path()).size(), 1u);
}

}  // namespace
