// The start-up check of a saved store: damage that only the full integrity check sees, and a
// record whose marker key was lost, are refused and the file is left exactly as it was.
#include "services/prefs_file_check.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "services/sqlite_prefs.h"
#include "tests/support/temp_dir.h"

namespace {

// A closed store holding a small saved town and the first records of the other saves.
void save_town(const TempDir& dir, const std::vector<std::string>& extra_keys = {}) {
    std::string error;
    auto prefs = SqlitePrefs::open(dir.path(), error);
    ASSERT_TRUE(prefs) << error;
    Prefs::Transaction together(*prefs);
    for (int i = 0; i < 24; ++i) {
        const std::string index = std::to_string(i);
        prefs->set_string("LotName" + index, i == 3 ? "Grocery" : "Lot");
        prefs->set_int("LotLevel" + index, i == 3 ? 2 : 0);
        prefs->set_string("LotItem" + index, i == 3 ? "BottledWater" : "None");
    }
    prefs->set_string("PlayerMoney", "1234.5");
    for (const std::string& key : extra_keys) {
        prefs->set_int(key, 1);
    }
}

// What SQLite's quick check says of the file, opened read-only on a copy so the file itself
// is not touched.
std::string quick_check(const std::string& bytes) {
    TempDir copy;
    write_bytes(copy / "copy.sqlite3", bytes);
    sqlite3* db = nullptr;
    sqlite3_open_v2((copy / "copy.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string verdict;
    sqlite3_exec(
        db, "PRAGMA quick_check",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0] ? values[0] : "";
            return 0;
        },
        &verdict, nullptr);
    sqlite3_close(db);
    return verdict;
}

// Flips one bit of the key "LotName0" where the file stores it, in a way that leaves the keys
// out of order: the quick check passes it, and every lookup of the key would miss.
TEST(PrefsFileCheck, AFlippedBitInAKeyIsRefusedAndTheFileLeftUntouched) {
    const TempDir dir;
    save_town(dir);
    const std::string path = dir / SqlitePrefs::file_name;
    std::string bytes = read_bytes(path);
    const std::size_t at = bytes.find("LotName0");
    ASSERT_NE(at, std::string::npos);
    // 'L' becomes 'N': "NotName0" sorts after every "Lot..." key yet sits among them.
    bytes[at] = static_cast<char>(bytes[at] ^ 0x02);
    write_bytes(path, bytes);
    ASSERT_EQ(quick_check(bytes), "ok");

    const PrefsFileCheck check = check_prefs_file(path);
    EXPECT_EQ(check.verdict, PrefsFileCheck::Verdict::Unusable) << check.reason;
    // The integrity check itself refuses it, before the marker key is looked for.
    EXPECT_EQ(check.reason.find("missing while"), std::string::npos) << check.reason;
    std::string error;
    EXPECT_FALSE(SqlitePrefs::open(dir.path(), error));
    EXPECT_NE(error.find("is damaged or is not a preference store"), std::string::npos) << error;
    EXPECT_NE(error.find("it was left untouched"), std::string::npos) << error;
    EXPECT_TRUE(read_bytes(path) == bytes);
}

// Keys of a record present while its marker is not: the marker was lost, and starting a new
// town would save over the old one. Keys of no record, or a record whole, are a sound store.
TEST(PrefsFileCheck, MarkerKeysMissingBesideTheirRecordAreDamage) {
    const struct {
        const char* what;
        std::vector<std::string> keys;
        bool usable;
    } cases[] = {
        {"a town without LotName0", {"LotName1", "LotLevel0", "PlayerMoney"}, false},
        {"only the money", {"PlayerMoney"}, false},
        {"power-ups without their marker", {"PowerSpawnValue", "PowerSpawnBought"}, false},
        {"shopper kinds without their marker", {"PeopleLevel4"}, false},
        {"keys of no record", {"SpeedValue", "MaxSpeedUpMinute", "m_LogoutHour"}, true},
        {"power-ups whole", {"PowerMissionRewardValue", "PowerSpawnValue"}, true},
        {"shopper kinds whole", {"PeopleExperience0", "PeopleLevel0"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        {
            std::string error;
            auto prefs = SqlitePrefs::open(dir.path(), error);
            ASSERT_TRUE(prefs) << error;
            for (const std::string& key : c.keys) {
                prefs->set_int(key, 1);
            }
        }
        const std::string path = dir / SqlitePrefs::file_name;
        const std::string before = read_bytes(path);
        std::string error;
        EXPECT_EQ(SqlitePrefs::open(dir.path(), error) != nullptr, c.usable) << error;
        if (!c.usable) {
            EXPECT_NE(error.find("is missing while other keys of its record are present"),
                      std::string::npos)
                << error;
            EXPECT_TRUE(read_bytes(path) == before);
        }
    }
}

TEST(PrefsFileCheck, ASoundSavedTownPasses) {
    const TempDir dir;
    save_town(
        dir, {"PowerMissionRewardValue", "PowerSpawnBought", "PeopleExperience0", "PeopleLevel11"});
    const std::string path = dir / SqlitePrefs::file_name;
    const PrefsFileCheck check = check_prefs_file(path);
    EXPECT_EQ(check.verdict, PrefsFileCheck::Verdict::Usable) << check.reason;
    // The game keeps the journal's index in memory: the check leaves no file of it behind, nor
    // a log where there was none, and changes nothing in the file.
    EXPECT_FALSE(std::filesystem::exists(path + "-shm"));
    EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
    const std::string before = read_bytes(path);
    EXPECT_EQ(check_prefs_file(path).verdict, PrefsFileCheck::Verdict::Usable);
    EXPECT_TRUE(read_bytes(path) == before);
}

// A store the game holds is read as any other file would be: the check says another game has
// it, rather than damage, and the game's own log is left as it is.
TEST(PrefsFileCheck, AStoreHeldByARunningGameIsInUse) {
    const TempDir dir;
    std::string error;
    auto running = SqlitePrefs::open(dir.path(), error);
    ASSERT_TRUE(running) << error;
    ASSERT_TRUE(running->set_string("LotName0", "Grocery"));
    const std::string log = (dir / SqlitePrefs::file_name) + "-wal";
    const std::string before = read_bytes(log);
    const PrefsFileCheck check = check_prefs_file(dir / SqlitePrefs::file_name);
    EXPECT_EQ(check.verdict, PrefsFileCheck::Verdict::InUse) << check.reason;
    EXPECT_TRUE(read_bytes(log) == before);
    EXPECT_EQ(running->get_string("LotName0"), "Grocery");
}

}  // namespace
