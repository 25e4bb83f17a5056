// Damage to a saved town on the disk is always noticed: single flipped bits in a value, a key, the
// log's frames and header are refused with the way back named and the files kept, while the torn
// tail a killed game leaves opens as the town of its last whole save.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "services/prefs_backups.h"
#include "services/prefs_file_check.h"
#include "services/sqlite_prefs.h"
#include "services/store_copy.h"
#include "services/store_restore.h"
#include "tests/support/temp_dir.h"
#include "tools/flips/campaign.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kPage = 4096;
constexpr std::size_t kFrame = 24 + kPage;

// Every key of a store with its type and value as the game reads them, or nothing with the
// reason when the store is refused: the flip campaign's own reading.
using flips::read_town;
using flips::Town;

void write_town(Prefs& prefs) {
    Prefs::Transaction together(prefs);
    for (int i = 0; i < 24; ++i) {
        const std::string index = std::to_string(i);
        prefs.set_string("LotName" + index, i == 3 ? "Grocery" : "Lot");
        prefs.set_int("LotLevel" + index, i == 3 ? 2 : 0);
        prefs.set_string("LotItem" + index, i == 3 ? "BottledWater" : "None");
    }
    prefs.set_string("PlayerMoney", "1234.5");
    prefs.set_int("MaxSpeedUpMinute", 3);
    prefs.set_float("SpeedValue", 1.5f);
    prefs.set_int("m_LogoutHour", 17);
}

// The files of a store as a kill left them: the town folded into the file, then ten saves of one
// bought count each and a last one that names a shop, all in the log.
struct Files {
    std::string db;
    std::string wal;
};

Files killed_town() {
    const TempDir dir;
    std::string error;
    auto prefs = SqlitePrefs::open(dir.path(), error);
    EXPECT_TRUE(prefs) << error;
    write_town(*prefs);
    prefs->checkpoint();
    for (int i = 0; i < 10; ++i) {
        prefs->set_int("LotBought" + std::to_string(i), i + 1);
    }
    prefs->set_string("LotName9", "Food Store");
    return {read_bytes(dir / SqlitePrefs::file_name),
            read_bytes(dir / (std::string(SqlitePrefs::file_name) + "-wal"))};
}

Files closed_town() {
    const TempDir dir;
    std::string error;
    {
        auto prefs = SqlitePrefs::open(dir.path(), error);
        EXPECT_TRUE(prefs) << error;
        write_town(*prefs);
    }
    return {read_bytes(dir / SqlitePrefs::file_name), ""};
}

void flip(std::string& bytes, std::size_t at, unsigned char bit) {
    ASSERT_LT(at, bytes.size());
    bytes[at] = static_cast<char>(bytes[at] ^ bit);
}

// Where the file holds the value of a record: its key, then its type, then the value.
std::size_t value_of(const std::string& bytes, const std::string& key, const std::string& type) {
    const std::size_t at = bytes.find(key + type);
    EXPECT_NE(at, std::string::npos) << key;
    return at + key.size() + type.size();
}

enum class Outcome { Refused, OpensAsKilled, OpensAsBeforeTheLastSave };

struct Case {
    const char* what;
    bool from_kill;
    std::function<void(Files&)> damage;
    Outcome outcome;
};

TEST(StoreDamage, SingleFlipsAreRefusedAndTornTailsOpen) {
    const Files killed = killed_town();
    ASSERT_EQ((killed.wal.size() - 32) % kFrame, 0u);
    const std::size_t frames = (killed.wal.size() - 32) / kFrame;
    ASSERT_GE(frames, 11u);
    const auto payload = [](std::size_t frame) { return 32 + frame * kFrame + 24; };
    const Case cases[] = {
        {"a text value's byte in the file", false,
         [](Files& f) { flip(f.db, f.db.find("BottledWater"), 0x01); }, Outcome::Refused},
        {"a whole number's byte in the file", false,
         [](Files& f) { flip(f.db, value_of(f.db, "MaxSpeedUpMinute", "int"), 0x01); },
         Outcome::Refused},
        // The last key stays last, so the keys keep their order and the structure passes.
        {"a key's byte in the file", false,
         [](Files& f) { flip(f.db, f.db.find("m_LogoutHour") + 11, 0x01); }, Outcome::Refused},
        // The record's header says what its type is stored as: text becomes a blob of the same
        // bytes, which no lookup of the key as text finds.
        {"the type's storage class in the file", false,
         [](Files& f) { flip(f.db, f.db.find("MaxSpeedUpMinuteint") - 3, 0x01); },
         Outcome::Refused},
        {"a frame's payload in the middle of the log", true,
         [&](Files& f) { flip(f.wal, payload(frames / 2) + 1000, 0x20); }, Outcome::Refused},
        {"the log's first frame", true, [&](Files& f) { flip(f.wal, payload(0) + 3000, 0x04); },
         Outcome::Refused},
        {"the log's last frame", true,
         [&](Files& f) { flip(f.wal, payload(frames - 1) + 2000, 0x80); }, Outcome::Refused},
        {"the last frame's stored checksum", true,
         [&](Files& f) { flip(f.wal, 32 + (frames - 1) * kFrame + 17, 0x01); }, Outcome::Refused},
        {"the last frame's salt", true,
         [&](Files& f) { flip(f.wal, 32 + (frames - 1) * kFrame + 9, 0x10); }, Outcome::Refused},
        {"the log's header", true, [](Files& f) { flip(f.wal, 13, 0x02); }, Outcome::Refused},
        {"nothing", true, [](Files&) {}, Outcome::OpensAsKilled},
        {"the log cut inside its last frame", true,
         [](Files& f) { f.wal.resize(f.wal.size() - 1500); }, Outcome::OpensAsBeforeTheLastSave},
        // A kill while a new round of the log wrote over an older one: the frame's header and
        // the start of its page are new, the rest is what the older round left.
        {"the last frame half written over an older round", true,
         [](Files& f) {
             for (std::size_t i = f.wal.size() - 2000; i < f.wal.size(); ++i) {
                 f.wal[i] = static_cast<char>(i * 31 % 251);
             }
         },
         Outcome::OpensAsBeforeTheLastSave},
    };

    const TempDir reference;
    write_bytes(reference / SqlitePrefs::file_name, killed.db);
    write_bytes(reference / (std::string(SqlitePrefs::file_name) + "-wal"), killed.wal);
    std::string error;
    const std::optional<Town> as_killed = read_town(reference.path(), error);
    ASSERT_TRUE(as_killed) << error;
    ASSERT_EQ(as_killed->at("LotName9"), "string Food Store");
    Town before_last = *as_killed;
    before_last["LotName9"] = "string Lot";

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Files files = c.from_kill ? killed : closed_town();
        ASSERT_NO_FATAL_FAILURE(c.damage(files));
        const TempDir dir;
        const std::string store = dir / SqlitePrefs::file_name;
        write_bytes(store, files.db);
        if (c.from_kill) {
            write_bytes(store + "-wal", files.wal);
        }
        // The town's last good backup, which the refusal must name.
        fs::create_directories(backups_dir(dir.path()));
        const std::string backup = backups_dir(dir.path()) + "/prefs-20270101-000000-1.sqlite3";
        write_bytes(backup, closed_town().db);

        const std::optional<Town> town = read_town(dir.path(), error);
        if (c.outcome != Outcome::Refused) {
            ASSERT_TRUE(town) << error;
            EXPECT_EQ(*town, c.outcome == Outcome::OpensAsKilled ? *as_killed : before_last);
            continue;
        }
        EXPECT_FALSE(town);
        EXPECT_NE(error.find("is damaged"), std::string::npos) << error;
        EXPECT_NE(error.find("The newest backup is " + backup), std::string::npos) << error;
        EXPECT_NE(error.find("--restore-backup"), std::string::npos) << error;
        EXPECT_TRUE(read_bytes(store) == files.db);
        EXPECT_EQ(fs::exists(store + "-wal"), c.from_kill);
        if (c.from_kill) {
            EXPECT_TRUE(read_bytes(store + "-wal") == files.wal);
        }
        // A copy of both is kept aside, once however often the game is started on them.
        EXPECT_FALSE(read_town(dir.path(), error));
        std::vector<std::string> kept;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("prefs.sqlite3.damaged-") && !name.ends_with("-wal")) {
                kept.push_back(entry.path().string());
            }
        }
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_NE(error.find(kept.front()), std::string::npos) << error;
        EXPECT_TRUE(read_bytes(kept.front()) == files.db);
        if (c.from_kill) {
            EXPECT_TRUE(read_bytes(kept.front() + "-wal") == files.wal);
        }
    }
}

// SQLite deletes the log of a file that is empty or missing, so a town whose file was lost while
// its newest saves were still in the log would start on an empty street and lose the log too.
TEST(StoreDamage, ALogWithoutItsFileIsRefusedAndKept) {
    const Files killed = killed_town();
    for (const bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "the file missing" : "the file empty");
        const TempDir dir;
        const std::string store = dir / SqlitePrefs::file_name;
        if (!missing) {
            write_bytes(store, "");
        }
        write_bytes(store + "-wal", killed.wal);
        std::string error;
        for (int start = 0; start < 2; ++start) {
            EXPECT_FALSE(read_town(dir.path(), error));
        }
        EXPECT_NE(error.find(missing ? "it is missing while its log holds saves"
                                     : "it is empty while its log holds saves"),
                  std::string::npos)
            << error;
        EXPECT_TRUE(read_bytes(store + "-wal") == killed.wal);
        EXPECT_EQ(fs::exists(store), !missing);
        int kept = 0;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("prefs.sqlite3.damaged-") && name.ends_with("-wal")) {
                ++kept;
                EXPECT_TRUE(read_bytes(entry.path().string()) == killed.wal);
            }
        }
        EXPECT_EQ(kept, 1);
    }
}

// A store saved by an older build, without checks, gets them on its first opening and reads the
// same; its backups from then on pass the check too.
TEST(StoreDamage, AnOlderStoreIsGivenItsChecksOnce) {
    const TempDir dir;
    const std::string store = dir / SqlitePrefs::file_name;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "PRAGMA journal_mode=WAL;"
                               "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, "
                               "value NOT NULL) WITHOUT ROWID;"
                               "INSERT INTO prefs VALUES('LotName0', 'string', 'Food Store'),"
                               "('LotLevel0', 'int', 4), ('SpeedValue', 'float', 1.5),"
                               "('PlayerMoney', 'string', '99')",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    const Town expected = {{"LotLevel0", "int 4"},
                           {"LotName0", "string Food Store"},
                           {"PlayerMoney", "string 99"},
                           {"SpeedValue", "float 1.500000"}};
    std::string error;
    ASSERT_EQ(read_town(dir.path(), error), expected) << error;
    // Once given, the checks hold the values: a changed value no longer passes.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* columns = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM pragma_table_info('prefs')", -1, &columns,
                       nullptr);
    ASSERT_EQ(sqlite3_step(columns), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(columns, 0), 4);
    sqlite3_finalize(columns);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE prefs SET value = 5 WHERE key = 'LotLevel0'", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(check_prefs_file(store).verdict, PrefsFileCheck::Verdict::Unusable);
    EXPECT_FALSE(read_town(dir.path(), error));
    EXPECT_NE(error.find("the record of the key 'LotLevel0' fails its check"), std::string::npos)
        << error;
}

// A refused store never pushes a good backup out: five starts on a damaged town leave the
// backups as they were, an older build's backup of the damage is passed over for the newest good
// one, and the command that the message names puts that one back.
TEST(StoreDamage, BackupsStayGoodThroughStartsOfADamagedStore) {
    const TempDir dir;
    const std::string store = dir / SqlitePrefs::file_name;
    std::string error;
    {
        auto prefs = SqlitePrefs::open(dir.path(), error);
        ASSERT_TRUE(prefs) << error;
        write_town(*prefs);
        ASSERT_TRUE(add_backup(
            dir.path(),
            [&prefs](const std::string& dest, std::string& e) { return prefs->backup_to(dest, e); },
            error))
            << error;
    }
    const std::string good = newest_backup(dir.path()).value_or("");
    Files damaged{read_bytes(store), ""};
    flip(damaged.db, damaged.db.find("BottledWater"), 0x01);
    write_bytes(store, damaged.db);
    // What an older build's start made of the damaged store: a backup of it.
    const std::string older_build = backups_dir(dir.path()) + "/prefs-29990101-000000-1.sqlite3";
    write_bytes(older_build, damaged.db);
    // Nor may the damage be copied into the backups by other means.
    EXPECT_FALSE(copy_database_file(store, backups_dir(dir.path()) + "/copy.sqlite3", error));
    EXPECT_NE(error.find("fails its check"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(backups_dir(dir.path()) + "/copy.sqlite3"));

    for (int start = 0; start < 5; ++start) {
        EXPECT_FALSE(SqlitePrefs::open(dir.path(), error));
    }
    EXPECT_EQ(list_backups(dir.path()), (std::vector<std::string>{good, older_build}));
    EXPECT_NE(error.find("The newest good backup is " + good + " (1 newer one fails its check)"),
              std::string::npos)
        << error;
    EXPECT_EQ(newest_good_backup(dir.path()), good);

    std::string done;
    ASSERT_TRUE(restore_backup(dir.path(), "", done, error)) << error;
    EXPECT_NE(done.find("Restored " + good), std::string::npos) << done;
    const std::optional<Town> town = read_town(dir.path(), error);
    ASSERT_TRUE(town) << error;
    EXPECT_EQ(town->at("LotItem3"), "string BottledWater");
}

}  // namespace
