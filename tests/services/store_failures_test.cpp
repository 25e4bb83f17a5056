// A store whose disk fills up, or that SQLite fails otherwise: the cause is named with what to
// do, once while it lasts; saving resumes by itself; and values written by hand beyond their
// kind's range read as the nearest bound.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "services/sqlite_prefs.h"
#include "services/sqlite_problem.h"
#include "tests/support/full_disk.h"
#include "tests/support/temp_dir.h"

namespace {

// Checks how store failures are classified, worded and recovered from. A table pins which SQLite
// code and system error lead to which SaveProblem; the other tests provoke failures on real files,
// through FullDisk, file permissions or a second connection, and look for the cause and the advice
// in the message. Where a raw connection edits the store's file, the store is closed first and
// reopened afterwards, because it holds the file while open.
TEST(StoreFailures, SqliteErrorsAreSortedByWhatThePlayerCanDo) {
    // The code alone isn't enough for I/O errors: SQLITE_IOERR_WRITE means DiskFull with ENOSPC
    // but ReadOnly with EROFS. SQLITE_FULL and SQLITE_READONLY decide by themselves, with a system
    // error of 0.
    const struct {
        int code;
        int system_error;
        SaveProblem problem;
    } cases[] = {
        {SQLITE_FULL, 0, SaveProblem::DiskFull},
        {SQLITE_IOERR_WRITE, ENOSPC, SaveProblem::DiskFull},
        {SQLITE_IOERR_SHMSIZE, ENOSPC, SaveProblem::DiskFull},
        {SQLITE_IOERR_FSYNC, EDQUOT, SaveProblem::DiskFull},
        {SQLITE_READONLY, 0, SaveProblem::ReadOnly},
        {SQLITE_IOERR_WRITE, EROFS, SaveProblem::ReadOnly},
        {SQLITE_CANTOPEN, EACCES, SaveProblem::ReadOnly},
        {SQLITE_BUSY, 0, SaveProblem::Busy},
        {SQLITE_LOCKED, 0, SaveProblem::Locked},
        {SQLITE_CORRUPT, 0, SaveProblem::Damaged},
        {SQLITE_NOTADB, 0, SaveProblem::Damaged},
        {SQLITE_IOERR_READ, EIO, SaveProblem::Failed},
        // A stale error number says nothing about a lock.
        {SQLITE_BUSY, ENOSPC, SaveProblem::Busy},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(classify_sqlite_failure(c.code, c.system_error), c.problem)
            << c.code << " " << c.system_error;
    }
    EXPECT_EQ(save_problem_cause(SaveProblem::DiskFull), "the disk is full");
}

class FullDiskTest : public ::testing::Test {
  protected:
    // Unlike a helper that expects success, this one hands the error back, since one test wants
    // the opening to fail.
    std::unique_ptr<SqlitePrefs> open(std::string& error) {
        return SqlitePrefs::open(dir_.path(), error,
                                 [this](std::string_view line) { errors_.emplace_back(line); });
    }
    // Declared first, so that it outlives every store the test opens on it.
    FullDisk disk_;
    TempDir dir_;
    std::vector<std::string> errors_;
};

TEST_F(FullDiskTest, TheCauseIsToldOnceAndSavingResumesWhenThereIsSpace) {
    std::string error;
    auto prefs = open(error);
    ASSERT_TRUE(prefs) << error;
    // Written while there is still space, so that there is a saved value for the failed writes to
    // leave alone.
    ASSERT_TRUE(prefs->set_int("Money", 100));
    EXPECT_EQ(prefs->save_problem(), SaveProblem::None);

    disk_.fill();
    // The problem is also told on stderr. The capture spans all the failing writes, so a second
    // telling would show up in the comparison with errors_[0] below.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(prefs->set_int("Money", 90));
    EXPECT_FALSE(prefs->set_int("Money", 80));
    {
        Prefs::Transaction together(*prefs);
        // The results of these two writes are ignored on purpose: what matters is that the commit
        // reports the failure.
        prefs->set_int("Shops", 1);
        prefs->set_int("Money", 70);
        EXPECT_FALSE(together.commit());
    }
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(prefs->save_problem(), SaveProblem::DiskFull);
    // Two single writes and a whole transaction failed, yet the cause is logged once.
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_TRUE(
        errors_[0].starts_with("Progress is not being saved: the disk is full. Free some "
                               "space on the disk"))
        << errors_[0];
    EXPECT_EQ(told, errors_[0] + "\n");
    // None of 90, 80 or 70 may show: reads keep giving the last saved value, and Shops from the
    // failed transaction doesn't exist.
    EXPECT_EQ(prefs->get_int("Money"), 100);
    EXPECT_FALSE(prefs->has_key("Shops"));

    disk_.free_space();
    testing::internal::CaptureStderr();
    // No reopening or retry call is needed: the next ordinary write succeeds, clears the problem
    // and announces it.
    EXPECT_TRUE(prefs->set_int("Money", 60));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Progress is being saved again.\n");
    EXPECT_EQ(prefs->save_problem(), SaveProblem::None);
    // The old store must let go of the file before the new one opens it; assigning directly would
    // open first and release afterwards.
    prefs.reset();
    prefs = open(error);
    ASSERT_TRUE(prefs) << error;
    EXPECT_EQ(prefs->get_int("Money"), 60);
}

TEST_F(FullDiskTest, ANewStoreOnAFullDiskSaysTheDiskIsFull) {
    // Filled before the first opening, so it is the making of the new file that fails, not a later
    // write.
    disk_.fill();
    std::string error;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(open(error));
    // Ends the capture and drops its text; only the returned error is checked here.
    testing::internal::GetCapturedStderr();
    EXPECT_NE(error.find("the disk is full"), std::string::npos) << error;
    EXPECT_NE(error.find("Free some space"), std::string::npos) << error;
}

// A town left by a killed game, its last saves still in the log, on a disk with no room left:
// opening it only reads, so the player gets in, told that progress is not being saved, and it
// is saved again once there is room.
TEST_F(FullDiskTest, ATownOnAFullDiskOpensAndSavesOnceThereIsRoom) {
    const std::string store = dir_ / SqlitePrefs::file_name;
    std::string error;
    {
        auto prefs = open(error);
        ASSERT_TRUE(prefs) << error;
        ASSERT_TRUE(prefs->set_string("LotName0", "Food Store"));
        ASSERT_TRUE(prefs->set_int("LotBought0", 4));
        // The kill: the files as they are while the game holds them.
        const std::string db = read_bytes(store), wal = read_bytes(store + "-wal");
        prefs.reset();
        write_bytes(store, db);
        write_bytes(store + "-wal", wal);
    }
    ASSERT_GT(std::filesystem::file_size(store + "-wal"), 0u);

    disk_.fill();
    auto prefs = open(error);
    ASSERT_TRUE(prefs) << error;
    EXPECT_EQ(prefs->get_string("LotName0"), "Food Store");
    EXPECT_EQ(prefs->get_int("LotBought0"), 4);
    EXPECT_FALSE(std::filesystem::exists(store + "-shm"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(prefs->set_int("LotBought0", 5));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(prefs->save_problem(), SaveProblem::DiskFull);

    disk_.free_space();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(prefs->set_int("LotBought0", 5));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(prefs->save_problem(), SaveProblem::None);
    prefs.reset();
    prefs = open(error);
    ASSERT_TRUE(prefs) << error;
    EXPECT_EQ(prefs->get_int("LotBought0"), 5);
}

// The upgrade of an older build's store needs room: on a full disk it is refused as a full disk
// and leaves the store as it was, and it is made once there is room.
TEST_F(FullDiskTest, AnOlderStoreIsUpgradedOnlyWhole) {
    const std::string store = dir_ / SqlitePrefs::file_name;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, "
                           "value NOT NULL) WITHOUT ROWID;"
                           "INSERT INTO prefs VALUES('SpeedValue', 'int', 4)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const std::string before = read_bytes(store);

    disk_.fill();
    std::string error;
    EXPECT_FALSE(open(error));
    EXPECT_NE(error.find("the disk is full"), std::string::npos) << error;
    EXPECT_TRUE(read_bytes(store) == before);

    disk_.free_space();
    auto prefs = open(error);
    ASSERT_TRUE(prefs) << error;
    EXPECT_EQ(prefs->get_int("SpeedValue"), 4);
}

TEST(StoreFailures, AReadOnlySaveIsNamedSo) {
    // Root ignores permission bits, so the opening would succeed and the test would prove nothing.
    if (geteuid() == 0) {
        GTEST_SKIP() << "root writes read-only files";
    }
    const TempDir dir;
    std::string error;
    {
        // The store is created and closed first, so that the second opening meets an existing file
        // it may read but not write.
        auto prefs = SqlitePrefs::open(dir.path(), error);
        ASSERT_TRUE(prefs) << error;
        prefs->set_int("Money", 1);
    }
    const std::string path = dir / SqlitePrefs::file_name;
    // Replaces all permission bits, leaving only the owner's right to read.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    EXPECT_FALSE(SqlitePrefs::open(dir.path(), error));
    EXPECT_NE(error.find("read-only"), std::string::npos) << error;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// Two games started at once on a new data directory: the one that loses the race for the new
// file is told another game has it, not that the directory is not writable.
TEST(StoreFailures, ANewFileTakenByAnotherGameIsInUse) {
    const TempDir dir;
    const std::string path = dir / SqlitePrefs::file_name;
    // An empty file is what the loser of the race finds: already created by the other game, but
    // with no table in it yet.
    write_bytes(path, "");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // BEGIN EXCLUSIVE takes the lock at once without writing anything. The transaction stays open,
    // so the lock lasts until other is closed at the end.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    std::string error;
    EXPECT_FALSE(SqlitePrefs::open(dir.path(), error));
    EXPECT_NE(error.find(path + " is in use by another running game"), std::string::npos) << error;
    EXPECT_NE(error.find("Close the other game"), std::string::npos) << error;
    sqlite3_close(other);
}

// Numbers written into the file by other means than the game's own writes: by hand into a
// store of an older build, which gives them their checks on its first opening.
TEST(StoreFailures, NumbersBeyondTheirKindReadAsTheNearestBound) {
    const TempDir dir;
    std::string error;
    sqlite3* db = nullptr;
    sqlite3_open((dir / SqlitePrefs::file_name).c_str(), &db);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, "
                           "value NOT NULL) WITHOUT ROWID;"
                           "INSERT INTO prefs VALUES('Wide', 'int', 2147483648),"
                           "('Wider', 'int', 1099511627776), ('Low', 'int', -1099511627776),"
                           "('Huge', 'float', 1e300), ('Tiny', 'float', -1e300)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    auto prefs = SqlitePrefs::open(dir.path(), error);
    ASSERT_TRUE(prefs) << error;
    EXPECT_EQ(prefs->get_int("Wide"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(prefs->get_int("Wider"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(prefs->get_int("Low"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(prefs->get_float("Huge"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(prefs->get_float("Tiny"), -std::numeric_limits<float>::infinity());
}

}  // namespace
