// The SQLite store on disk: reopening, the file's layout, store errors, crashes, bad files.
#include "services/sqlite_prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

// A connection of the test's own beside the store's, to look into the file or sabotage it.
class RawDb {
  public:
    // sqlite3_open creates a missing file, which lets a test build a store from plain SQL before
    // SqlitePrefs has opened that path.
    explicit RawDb(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
    // A connection with an unfinalised statement refuses to close and keeps its locks, so rows()
    // finalises its statement before returning.
    ~RawDb() { sqlite3_close(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    void exec(const std::string& sql) {
        char* message = nullptr;
        // A failed ASSERT returns from exec alone. The failure is recorded, but the calling test
        // carries on.
        ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
            << (message ? message : "");
    }
    // Every row of a query, its columns as text joined by commas.
    std::vector<std::string> rows(const std::string& sql) {
        std::vector<std::string> rows;
        sqlite3_stmt* statement = nullptr;
        // A query that does not compile leaves the statement null. The loop then never runs, the
        // result is empty, and the caller's comparison fails.
        sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                // The pointer is good only until the next step or finalize, so the text is copied
                // into the row at once. SQL NULL gives a null pointer and reads as empty text, the
                // same as an empty string.
                const auto* text = sqlite3_column_text(statement, i);
                row +=
                    (i ? "," : "") + std::string(text ? reinterpret_cast<const char*>(text) : "");
            }
            rows.push_back(row);
        }
        sqlite3_finalize(statement);
        return rows;
    }

  private:
    sqlite3* db_ = nullptr;
};

class SqlitePrefsTest : public ::testing::Test {
  protected:
    // The callback copies each logged line, since a string_view may not outlive the call. It also
    // holds the fixture, so a store must be gone before the fixture is. A refused opening is
    // recorded as a failure and returned as null.
    std::unique_ptr<SqlitePrefs> open() {
        std::string error;
        auto prefs = SqlitePrefs::open(
            dir_.path(), error, [this](std::string_view line) { errors_.emplace_back(line); });
        EXPECT_TRUE(prefs) << error;
        return prefs;
    }
    std::string file() const { return dir_ / SqlitePrefs::file_name; }
    // Makes every write of the key fail inside SQLite, as a full disk would. The store holds
    // its file while open, so this goes in between two openings.
    void refuse_writes_of(const std::string& key) {
        // The trigger fires on INSERT even when the key already has a row, so overwriting is
        // refused as well. The temporary connection closes at the end of this statement, leaving
        // the file free for the next opening.
        RawDb(file()).exec("CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = '" + key +
                           "' BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    }

    TempDir dir_;
    // Only stores opened through the fixture's open() log here; tests that call SqlitePrefs::open
    // directly add nothing.
    std::vector<std::string> errors_;
};

TEST_F(SqlitePrefsTest, ReopenedStoreReadsEverythingWritten) {
    {
        auto prefs = open();
        ASSERT_TRUE(prefs->set_int("Money", 1250));
        ASSERT_TRUE(prefs->set_float("TimeScale", 0.1f));
        ASSERT_TRUE(prefs->set_string("LotName0", "Grocery"));
        // Nothing commits this by name: the destructor does so at the end of the block. Being
        // declared after prefs, the transaction is destroyed first, while the store is still open.
        Prefs::Transaction transaction(*prefs);
        ASSERT_TRUE(prefs->set_int("LotLevel0", 3));
    }
    auto prefs = open();
    EXPECT_EQ(prefs->get_int("Money"), 1250);
    // Exact equality is intended. 0.1f has no exact binary form, but widening a float to SQLite's
    // 8-byte real and narrowing it again gives the same float.
    EXPECT_EQ(prefs->get_float("TimeScale"), 0.1f);
    EXPECT_EQ(prefs->get_string("LotName0"), "Grocery");
    EXPECT_EQ(prefs->get_int("LotLevel0"), 3);
    EXPECT_EQ(prefs->path(), file());
    EXPECT_TRUE(errors_.empty());
}

TEST_F(SqlitePrefsTest, FileHoldsOneTypedRowPerKeyInWalMode) {
    auto prefs = open();
    ASSERT_TRUE(prefs->set_int("Money", 5));
    ASSERT_TRUE(prefs->set_float("Speed", 2.5f));
    ASSERT_TRUE(prefs->set_string("Name", "Food"));
    // Writing Money again as text must replace both the type and the value of its row, so the rows
    // below show "five" and no trace of the 5.
    ASSERT_TRUE(prefs->set_string("Money", "five"));
    prefs.reset();

    RawDb raw(file());
    // WAL mode is recorded in the file itself, so a fresh connection reports it without having set
    // it.
    EXPECT_EQ(raw.rows("PRAGMA journal_mode"), std::vector<std::string>{"wal"});
    // Each row reads as name, place in the primary key, and not-null flag: "type,0,1" is a column
    // outside the key that refuses NULL. The quotes are needed because NOTNULL is an SQL operator.
    EXPECT_EQ(raw.rows("SELECT name, pk, \"notnull\" FROM pragma_table_info('prefs')"),
              (std::vector<std::string>{"key,1,1", "type,0,1", "value,0,1", "checksum,0,1"}));
    EXPECT_EQ(raw.rows("SELECT key, type, typeof(value), value FROM prefs ORDER BY key"),
              (std::vector<std::string>{"Money,string,text,five", "Name,string,text,Food",
                                        "Speed,float,real,2.5"}));
}

// A hand-edited file may put anything under a key; the store tells a value it wrote from one
// that reads as 0 or empty, and shows what is there for the log.
TEST_F(SqlitePrefsTest, HoldsTellsAValueAsWrittenFromWhatAnEditLeft) {
    // What an edit of an older build's store left, without checks: the first opening gives
    // every record its check, so the odd values are the store's own from then on.
    RawDb(file()).exec(
        "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value NOT NULL) "
        "WITHOUT ROWID;"
        "INSERT INTO prefs VALUES ('Count', 'int', 94), ('Speed', 'float', 2.5), "
        "('Odd', 'float', x'0000c07f'), ('Name', 'string', 'Food'), "
        "('Text', 'int', 'abc'), ('Empty', 'int', ''), "
        "('Blob', 'int', x'00ff'), ('Bad', 'int', CAST(x'ff41' AS TEXT)), "
        "('Kind', 'string', 94), ('Whole', 'float', 3)");
    auto prefs = open();
    ASSERT_NE(prefs, nullptr);
    // The value column was declared without a type, so SQLite kept each value's storage class as
    // inserted. A whole number under 'float' still counts as held, while text under 'int' does
    // not, even when empty. In "Bad", the byte ff is not valid text and is shown escaped, while 41
    // is shown as A.
    const struct {
        const char* key;
        PrefType type;
        bool holds;
        const char* shown;
    } cases[] = {
        {"Count", PrefType::Int, true, "type 'int' holding the whole number 94"},
        {"Count", PrefType::String, false, "type 'int' holding the whole number 94"},
        {"Speed", PrefType::Float, true, "type 'float' holding the number 2.500000"},
        {"Odd", PrefType::Float, true, "type 'float' holding a blob of 4 bytes"},
        {"Name", PrefType::String, true, "type 'string' holding the text \"Food\""},
        {"Text", PrefType::Int, false, "type 'int' holding the text \"abc\""},
        {"Empty", PrefType::Int, false, "type 'int' holding the text \"\""},
        {"Blob", PrefType::Int, false, "type 'int' holding a blob of 2 bytes"},
        {"Bad", PrefType::Int, false, "type 'int' holding the text \"\\xffA\""},
        {"Kind", PrefType::Int, false, "type 'string' holding the whole number 94"},
        {"Whole", PrefType::Float, true, "type 'float' holding the whole number 3"},
        {"None", PrefType::Int, false, "nothing"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(prefs->holds(c.key, c.type), c.holds) << c.key;
        EXPECT_EQ(prefs->shown(c.key), c.shown) << c.key;
    }
}

TEST_F(SqlitePrefsTest, CreatesMissingDataDirectories) {
    std::string error;
    auto prefs = SqlitePrefs::open(dir_ / "a/b/c", error);
    ASSERT_TRUE(prefs) << error;
    // The name is spelled out instead of taken from file_name, so changing that constant fails
    // here.
    EXPECT_TRUE(std::filesystem::exists(dir_ / "a/b/c/prefs.sqlite3"));
}

TEST_F(SqlitePrefsTest, EmptyFileIsTakenAsANewStore) {
    // SQLite treats a file of no bytes as an empty database. There is no log beside it here; an
    // empty file with a log that holds saves is refused instead.
    write_bytes(file(), "");
    auto prefs = open();
    ASSERT_TRUE(prefs);
    EXPECT_TRUE(prefs->set_int("Money", 1));
}

TEST_F(SqlitePrefsTest, StoreErrorIsLoggedAndTheWriteReportsFailure) {
    auto prefs = open();
    ASSERT_TRUE(prefs->set_int("Refused", 1));
    // The old store must be closed first, both for the trigger's connection and for the reopening:
    // "prefs = open()" alone would open the second store before destroying the first.
    prefs.reset();
    refuse_writes_of("Refused");
    prefs = open();

    EXPECT_FALSE(prefs->set_int("Refused", 2));
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("Refused"), std::string::npos) << errors_[0];
    EXPECT_NE(errors_[0].find("disk full"), std::string::npos) << errors_[0];
    // The refused write leaves the earlier value in place, and outside a transaction the failure
    // does not spoil later writes such as the next one.
    EXPECT_EQ(prefs->get_int("Refused"), 1);
    EXPECT_TRUE(prefs->set_int("Other", 3));
}

TEST_F(SqlitePrefsTest, FailingWriteRollsBackTheWholeOuterTransaction) {
    auto prefs = open();
    ASSERT_TRUE(prefs->set_int("Money", 100));
    prefs.reset();
    refuse_writes_of("Refused");
    prefs = open();
    {
        Prefs::Transaction outer(*prefs);
        ASSERT_TRUE(prefs->set_int("Money", 50));
        {
            Prefs::Transaction inner(*prefs);
            ASSERT_TRUE(prefs->set_int("Shops", 1));
            EXPECT_FALSE(prefs->set_string("Refused", "x"));
        }
        // No trigger refuses "Late". It fails because the inner failure has already doomed the
        // outer transaction, which commit() then reports too.
        EXPECT_FALSE(prefs->set_int("Late", 1));
        EXPECT_FALSE(outer.commit());
    }
    // Only the write that SQLite refused is logged; the late write and the failed commit add no
    // lines of their own.
    EXPECT_EQ(errors_.size(), 1u);
    prefs.reset();
    prefs = open();
    // Money is back to 100, not 50: the write made before the inner transaction began is undone
    // with the rest.
    EXPECT_EQ(prefs->get_int("Money"), 100);
    EXPECT_FALSE(prefs->has_key("Shops"));
    EXPECT_FALSE(prefs->has_key("Late"));
}

TEST_F(SqlitePrefsTest, SecondStoreOnTheSameFileIsTurnedAway) {
    auto first = open();
    ASSERT_TRUE(first->set_int("Money", 1));
    const std::string before = read_bytes(file());

    std::string error;
    EXPECT_FALSE(SqlitePrefs::open(dir_.path(), error));
    EXPECT_NE(error.find(file() + " is in use"), std::string::npos) << error;
    EXPECT_EQ(read_bytes(file()), before);
    EXPECT_TRUE(first->set_int("Money", 2));
}

TEST_F(SqlitePrefsTest, EndingATransactionNeverBegunIsLogged) {
    auto prefs = open();
    // With no transaction open, asking for a commit returns false and logs one line.
    EXPECT_FALSE(prefs->end_transaction(true));
    EXPECT_EQ(errors_.size(), 1u);
}

// The child writes and is killed at once: no destructor, no close, no checkpoint.
TEST_F(SqlitePrefsTest, ProcessKilledRightAfterItsWritesKeepsThemAll) {
    constexpr int single_writes = 40;
    constexpr int town_writes = 85;
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    // The child makes no test assertions, since its failures would be recorded only in its own
    // copy of the process. It reports through the way it ends: SIGKILL for success, exit code 1
    // for a failed write.
    if (child == 0) {
        std::string error;
        auto prefs = SqlitePrefs::open(dir_.path(), error);
        bool ok = prefs != nullptr;
        for (int i = 0; ok && i < single_writes; ++i) {
            ok = prefs->set_int("Int" + std::to_string(i), i * 7) &&
                 prefs->set_float("Float" + std::to_string(i), i / 3.0f) &&
                 prefs->set_string("String" + std::to_string(i), "v" + std::to_string(i));
        }
        prefs->begin_transaction();
        for (int i = 0; ok && i < town_writes; ++i) {
            ok = prefs->set_int("Town" + std::to_string(i), i);
        }
        ok = ok && prefs->end_transaction(true);
        // Still open when the process dies, so none of it may land.
        prefs->begin_transaction();
        prefs->set_int("Unfinished", 1);
        if (ok) {
            kill(getpid(), SIGKILL);
        }
        // _exit skips destructors and exit handlers, so the child does not clean up the directory
        // that the parent still needs.
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child's writes failed";
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    auto prefs = open();
    for (int i = 0; i < single_writes; ++i) {
        EXPECT_EQ(prefs->get_int("Int" + std::to_string(i)), i * 7);
        // The same expression is computed on both sides, so the floats can be compared exactly.
        EXPECT_EQ(prefs->get_float("Float" + std::to_string(i)), i / 3.0f);
        EXPECT_EQ(prefs->get_string("String" + std::to_string(i)), "v" + std::to_string(i));
    }
    for (int i = 0; i < town_writes; ++i) {
        EXPECT_EQ(prefs->get_int("Town" + std::to_string(i)), i);
    }
    EXPECT_FALSE(prefs->has_key("Unfinished"));
    EXPECT_TRUE(errors_.empty());
}

TEST_F(SqlitePrefsTest, UncreatableDataDirectoryIsNamed) {
    write_bytes(dir_ / "somefile", "not a directory");
    for (const std::string& data_dir : {dir_ / "somefile/sub", dir_ / "somefile"}) {
        std::string error;
        EXPECT_FALSE(SqlitePrefs::open(data_dir, error));
        // The space after the path matters: without it, the search for "somefile" would also
        // accept a message about "somefile/sub".
        EXPECT_NE(error.find("data directory " + data_dir + " "), std::string::npos) << error;
    }
    EXPECT_EQ(read_bytes(dir_ / "somefile"), "not a directory");
}

// A real store file of several pages, as a player's saved town would be.
std::string real_store_bytes() {
    TempDir dir;
    {
        std::string error;
        auto prefs = SqlitePrefs::open(dir.path(), error);
        Prefs::Transaction transaction(*prefs);
        for (int i = 0; i < 300; ++i) {
            // 300 values of 200 letters make 60,000 bytes, enough for many pages. The letter
            // repeats every 26 keys, so Key27 holds 200 times 'b'.
            prefs->set_string("Key" + std::to_string(i), std::string(200, 'a' + i % 26));
        }
    }
    return read_bytes(dir / SqlitePrefs::file_name);
}

std::string sqlite_file_made_by(const std::string& sql) {
    TempDir dir;
    RawDb(dir / "made.sqlite3").exec(sql);
    return read_bytes(dir / "made.sqlite3");
}

TEST_F(SqlitePrefsTest, DamagedOrForeignFileIsRefusedAndLeftUntouched) {
    const std::string real = real_store_bytes();
    // The cases below need more than four 4096-byte blocks, so that half the file is still several
    // blocks and the scribbled one lies well inside it.
    ASSERT_GT(real.size(), 16384u);
    std::string garbage(9000, '\0');
    for (size_t i = 0; i < garbage.size(); ++i) {
        // A fixed formula gives the same bytes on every run, starting 0, 138, 25, which cannot be
        // taken for SQLite's header.
        garbage[i] = static_cast<char>(i * 7919 % 251);
    }
    std::string scribbled = real;
    // This overwrites bytes 4096 to 8191 and leaves the file header whole, so the header alone
    // cannot give the damage away.
    scribbled.replace(4096, 4096, std::string(4096, '\xFF'));

    // Dividing and multiplying by 4096 rounds half the size down to a boundary: 77824 bytes halve
    // to 38912 and become 36864. The bare magic passes its length, 18, because a plain literal
    // would stop at the first zero byte.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"garbage", garbage},
        {"text", "Money=100\nLotName0=Grocery\n"},
        {"bare magic", std::string("SQLite format 3\0\x10\x00", 18)},
        {"truncated to a page boundary", real.substr(0, real.size() / 2 / 4096 * 4096)},
        {"truncated mid-page", real.substr(0, real.size() / 2 + 100)},
        {"scribbled page", scribbled},
        {"foreign database",
         sqlite_file_made_by("CREATE TABLE other(x); INSERT INTO other VALUES(1)")},
        {"wrong columns", sqlite_file_made_by("CREATE TABLE prefs(name TEXT, value)")},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        write_bytes(file(), bytes);
        std::string error;
        EXPECT_FALSE(SqlitePrefs::open(dir_.path(), error));
        EXPECT_NE(error.find(file()), std::string::npos) << error;
        EXPECT_NE(error.find("it was left untouched"), std::string::npos) << error;
        EXPECT_TRUE(read_bytes(file()) == bytes);
    }
}

}  // namespace
