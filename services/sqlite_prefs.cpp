// The desktop preference store: the SQLite file prefs.sqlite3 in the data directory.
#include "services/sqlite_prefs.h"

#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "services/damaged_copy.h"
#include "services/prefs_backups.h"
#include "services/prefs_file_check.h"
#include "services/record_check.h"
#include "services/sqlite_problem.h"
#include "services/store_copy.h"

namespace {

constexpr const char* int_type = "int";
constexpr const char* float_type = "float";
constexpr const char* string_type = "string";

// SQLite binds a null pointer as NULL, which an empty key or text must not become.
const char* text_of(std::string_view text) {
    return text.data() ? text.data() : "";
}

int text_size(std::string_view text) {
    return static_cast<int>(text.size());
}

// Proves the directory takes new files by making one and removing it; root would pass any
// permission check, a read-only disk would not.
std::string probe_writable(const std::string& dir) {
    std::string probe = (std::filesystem::path(dir) / ".prefs-probe-XXXXXX").string();
    const int fd = mkstemp(probe.data());
    if (fd < 0) {
        return std::strerror(errno);
    }
    close(fd);
    unlink(probe.c_str());
    return {};
}

bool exec(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        error = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        return false;
    }
    return true;
}

// Turns on the write-ahead log, which keeps every committed write when the process dies, and
// checks that SQLite agreed.
bool use_wal(sqlite3* db, std::string& error) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &statement, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return false;
    }
    bool wal = false;
    if (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        wal = mode && std::string_view(mode) == "wal";
        error = wal ? "" : "the file refused the write-ahead log";
    } else {
        error = sqlite3_errmsg(db);
    }
    sqlite3_finalize(statement);
    return wal;
}

// The cause and what to do, for messages that name a file or directory.
std::string explained(SaveProblem problem, std::string_view detail) {
    return std::string(save_problem_cause(problem)) + " (" + std::string(detail) + "). " +
           std::string(save_problem_advice(problem));
}

// A copy of a refused store and its log is kept aside at once: whatever the player or another
// program does next with the file, SQLite's reading of it may cut the log short for good.
std::string kept_copy_note(const std::string& path) {
    std::string error;
    const std::optional<std::string> kept = keep_damaged_copy(path, error);
    return kept ? ", and a copy of it and its log was kept as " + *kept
                : " (no copy of it could be kept: " + error + ")";
}

// The journal, the durability level and the table, on a connection to a file already checked.
bool configure(sqlite3* db, std::string& error) {
    // The running game is the file's only user, so it keeps the lock from the start: no lock
    // calls on every write, the log's index lives in memory, and a second game started on the
    // same data directory is turned away rather than mixing its saves in. This must come before
    // the journal mode for the index to stay in memory.
    // With the write-ahead log, NORMAL hands each commit to the system before the write returns,
    // so a killed process keeps it; only a power cut may cost the last few commits.
    // The lock is never let go, so the log is folded back only by checkpoints: a low
    // threshold and a size limit keep it to a few dozen pages, which a nearly full disk can
    // still hold, where the default let a 16 KB town grow a log of megabytes.
    if (!exec(db, "PRAGMA locking_mode=EXCLUSIVE", error) || !use_wal(db, error) ||
        !exec(db, "PRAGMA synchronous=NORMAL", error) ||
        !exec(db, "PRAGMA wal_autocheckpoint=32", error) ||
        !exec(db, "PRAGMA journal_size_limit=131072", error)) {
        return false;
    }
    // Without a rowid the keys are the table's own b-tree, so a write touches one page rather
    // than a table page and an index page. Each record carries its own check, written with it,
    // so that a value damaged on the disk is noticed rather than read as the town's.
    return exec(db,
                "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, "
                "value NOT NULL, checksum INTEGER NOT NULL) WITHOUT ROWID",
                error);
}

bool has_checks(sqlite3* db, bool& checked, std::string& error) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM pragma_table_info('prefs') WHERE name = 'checksum'",
                           -1, &statement, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return false;
    }
    const int rc = sqlite3_step(statement);
    checked = rc == SQLITE_ROW;
    sqlite3_finalize(statement);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db);
        return false;
    }
    return true;
}

// A store saved by an older build has no checks: they are added to every record at once, in
// one transaction, so that a store is either wholly checked or still as the older build left it.
bool add_checks(sqlite3* db, std::string& error) {
    bool checked = false;
    if (!has_checks(db, checked, error)) {
        return false;
    }
    if (checked) {
        return true;
    }
    if (!exec(db, "BEGIN IMMEDIATE", error)) {
        return false;
    }
    // Every record's check is worked out before any is written, so that the scan never meets
    // a row it has already changed.
    std::vector<std::pair<sqlite3_value*, int64_t>> checks;
    sqlite3_stmt* rows = nullptr;
    sqlite3_stmt* update = nullptr;
    bool done =
        exec(db, "ALTER TABLE prefs ADD COLUMN checksum INTEGER NOT NULL DEFAULT 0", error) &&
        sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &rows, nullptr) ==
            SQLITE_OK &&
        sqlite3_prepare_v2(db, "UPDATE prefs SET checksum = ?2 WHERE key = ?1", -1, &update,
                           nullptr) == SQLITE_OK;
    int rc = SQLITE_DONE;
    while (done && (rc = sqlite3_step(rows)) == SQLITE_ROW) {
        checks.emplace_back(sqlite3_value_dup(sqlite3_column_value(rows, 0)),
                            record_check_of_row(rows, 0, 1, 2));
        done = checks.back().first != nullptr;
    }
    done = done && rc == SQLITE_DONE;
    for (const auto& [key, check] : checks) {
        if (done) {
            sqlite3_bind_value(update, 1, key);
            sqlite3_bind_int64(update, 2, check);
            done = sqlite3_step(update) == SQLITE_DONE;
            sqlite3_reset(update);
        }
        sqlite3_value_free(key);
    }
    if (!done && error.empty()) {
        error = sqlite3_errmsg(db);
    }
    sqlite3_finalize(rows);
    sqlite3_finalize(update);
    if (done && exec(db, "COMMIT", error)) {
        return true;
    }
    std::string ignored;
    exec(db, "ROLLBACK", ignored);
    return false;
}

}  // namespace

struct SqlitePrefs::Statements {
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* exists = nullptr;
    sqlite3_stmt* delete_key = nullptr;
    sqlite3_stmt* delete_all = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;

    ~Statements() {
        for (sqlite3_stmt* statement :
             {upsert, select, exists, delete_key, delete_all, begin, commit, rollback}) {
            sqlite3_finalize(statement);
        }
    }
};

std::unique_ptr<SqlitePrefs> SqlitePrefs::open(const std::string& data_dir, std::string& error,
                                               ErrorSink on_error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(data_dir, ec);
    if (ec || !fs::is_directory(data_dir, ec)) {
        error = "The data directory " + data_dir +
                " cannot be created: " + (ec ? ec.message() : "a file of that name is in the way");
        return nullptr;
    }
    if (std::string problem = probe_writable(data_dir); !problem.empty()) {
        error = "The data directory " + data_dir + " is not writable: " + problem;
        return nullptr;
    }

    std::string path = (fs::path(data_dir) / file_name).string();
    // A log without its file is a store whose file was lost: checked, not started afresh.
    const bool existed = fs::exists(path, ec) || fs::exists(path + "-wal", ec);
    if (existed) {
        const PrefsFileCheck check = check_prefs_file(path);
        switch (check.verdict) {
            case PrefsFileCheck::Verdict::Usable:
                break;
            case PrefsFileCheck::Verdict::InUse:
                error = "The preference file " + path + " is in use by another running game (" +
                        check.reason + "); it was left untouched. " +
                        std::string(save_problem_advice(SaveProblem::Busy));
                return nullptr;
            case PrefsFileCheck::Verdict::Unusable:
                error = "The preference file " + path +
                        " is damaged or is not a preference store (" + check.reason +
                        "); it was left untouched" + kept_copy_note(path) + ". " +
                        std::string(save_problem_advice(SaveProblem::Damaged)) + " " +
                        restore_hint(data_dir);
                return nullptr;
            case PrefsFileCheck::Verdict::Unreadable:
                error = "The preference file " + path + " cannot be read, and it was left " +
                        "untouched: " + explained(check.problem, check.reason);
                return nullptr;
        }
    }

    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    std::unique_ptr<SqlitePrefs> prefs(new SqlitePrefs(db, path, std::move(on_error)));
    std::string detail = db ? "" : "out of memory";
    // A file the user may not write opens read-only without a word; the first save would fail.
    if (rc == SQLITE_OK && sqlite3_db_readonly(db, "main") == 1) {
        error = "The preference file " + path + " cannot be opened for writing: " +
                explained(SaveProblem::ReadOnly, "its permissions forbid writing");
        return nullptr;
    }
    if (rc == SQLITE_OK && configure(db, detail) && add_checks(db, detail) &&
        prefs->prepare(detail)) {
        return prefs;
    }
    if (detail.empty()) {
        detail = sqlite3_errmsg(db);
    }
    const SaveProblem problem = classify_sqlite_failure(db);
    if (problem == SaveProblem::Busy || problem == SaveProblem::Locked) {
        error = "The preference file " + path + " is in use by another running game (" + detail +
                "). " + std::string(save_problem_advice(SaveProblem::Busy));
        return nullptr;
    }
    error = existed ? "The preference file " + path +
                          " cannot be opened for writing: " + explained(problem, detail)
                    : "The data directory " + data_dir +
                          " is not writable: " + explained(problem, detail);
    if (existed && problem == SaveProblem::Damaged) {
        error += " " + restore_hint(data_dir);
    }
    return nullptr;
}

SqlitePrefs::SqlitePrefs(sqlite3* db, std::string path, ErrorSink on_error)
    : db_(db),
      path_(std::move(path)),
      on_error_(std::move(on_error)),
      statements_(std::make_unique<Statements>()) {}

SqlitePrefs::~SqlitePrefs() {
    if (depth_ > 0 && !sqlite3_get_autocommit(db_)) {
        sqlite3_step(statements_->rollback);
    }
    statements_.reset();
    sqlite3_close_v2(db_);
}

bool SqlitePrefs::prepare(std::string& error) {
    const std::pair<sqlite3_stmt**, const char*> sources[] = {
        {&statements_->upsert,
         "INSERT INTO prefs(key, type, value, checksum) VALUES(?1, ?2, ?3, ?4) "
         "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value, "
         "checksum = excluded.checksum"},
        {&statements_->select,
         "SELECT value, checksum, key, type FROM prefs WHERE key = ?1 AND type = ?2"},
        {&statements_->exists, "SELECT 1 FROM prefs WHERE key = ?1"},
        {&statements_->delete_key, "DELETE FROM prefs WHERE key = ?1"},
        {&statements_->delete_all, "DELETE FROM prefs"},
        {&statements_->begin, "BEGIN IMMEDIATE"},
        {&statements_->commit, "COMMIT"},
        {&statements_->rollback, "ROLLBACK"},
    };
    for (const auto& [statement, sql] : sources) {
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) !=
            SQLITE_OK) {
            error = sqlite3_errmsg(db_);
            return false;
        }
    }
    return true;
}

bool SqlitePrefs::set_int(std::string_view key, int32_t value) {
    sqlite3_stmt* statement = start_write(key, int_type);
    return statement && finish_write(key, sqlite3_bind_int(statement, 3, value),
                                     record_check_integer(key, int_type, value));
}

bool SqlitePrefs::set_float(std::string_view key, float value) {
    sqlite3_stmt* statement = start_write(key, float_type);
    if (!statement) {
        return false;
    }
    // SQLite turns a NaN real into NULL, so a NaN keeps its exact bits as a four-byte blob;
    // every other float is exact as a double.
    if (std::isnan(value)) {
        return finish_write(
            key, sqlite3_bind_blob(statement, 3, &value, sizeof value, SQLITE_TRANSIENT),
            record_check_blob(key, float_type,
                              {reinterpret_cast<const char*>(&value), sizeof value}));
    }
    return finish_write(key, sqlite3_bind_double(statement, 3, value),
                        record_check_real(key, float_type, value));
}

bool SqlitePrefs::set_string(std::string_view key, std::string_view value) {
    sqlite3_stmt* statement = start_write(key, string_type);
    return statement && finish_write(key,
                                     sqlite3_bind_text(statement, 3, text_of(value),
                                                       text_size(value), SQLITE_STATIC),
                                     record_check_text(key, string_type, value));
}

int32_t SqlitePrefs::get_int(std::string_view key) const {
    int32_t result = 0;
    lookup(key, int_type, [&](sqlite3_stmt* row) {
        // A wider number written into the file by hand keeps its side of the range rather than
        // wrapping round to a small, plausible count.
        result = static_cast<int32_t>(std::clamp<sqlite3_int64>(
            sqlite3_column_int64(row, 0), std::numeric_limits<int32_t>::min(),
            std::numeric_limits<int32_t>::max()));
    });
    return result;
}

float SqlitePrefs::get_float(std::string_view key) const {
    float result = 0.0f;
    lookup(key, float_type, [&](sqlite3_stmt* row) {
        if (sqlite3_column_type(row, 0) == SQLITE_BLOB &&
            sqlite3_column_bytes(row, 0) == sizeof result) {
            std::memcpy(&result, sqlite3_column_blob(row, 0), sizeof result);
        } else {
            // Beyond the float range is infinity, as the narrowing would give if it were defined.
            const double stored = sqlite3_column_double(row, 0);
            constexpr double largest = std::numeric_limits<float>::max();
            result = static_cast<float>(std::abs(stored) > largest ? std::copysign(HUGE_VAL, stored)
                                                                   : stored);
        }
    });
    return result;
}

std::string SqlitePrefs::get_string(std::string_view key) const {
    std::string result;
    lookup(key, string_type, [&](sqlite3_stmt* row) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        result.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(row, 0)));
    });
    return result;
}

bool SqlitePrefs::has_key(std::string_view key) const {
    sqlite3_stmt* statement = statements_->exists;
    sqlite3_bind_text(statement, 1, text_of(key), text_size(key), SQLITE_STATIC);
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        report("Preference store: cannot read key '" + std::string(key) +
               "': " + sqlite3_errmsg(db_));
    }
    sqlite3_reset(statement);
    return rc == SQLITE_ROW;
}

bool SqlitePrefs::delete_key(std::string_view key) {
    if (depth_ > 0 && doomed_) {
        return false;
    }
    sqlite3_bind_text(statements_->delete_key, 1, text_of(key), text_size(key), SQLITE_STATIC);
    return run(statements_->delete_key, "cannot delete key '" + std::string(key) + "'");
}

bool SqlitePrefs::delete_all() {
    if (depth_ > 0 && doomed_) {
        return false;
    }
    return run(statements_->delete_all, "cannot delete every key");
}

void SqlitePrefs::begin_transaction() {
    if (depth_++ > 0) {
        return;
    }
    doomed_ = false;
    if (sqlite3_step(statements_->begin) != SQLITE_DONE) {
        failed("cannot begin a transaction");
    }
    sqlite3_reset(statements_->begin);
}

bool SqlitePrefs::end_transaction(bool commit) {
    if (depth_ == 0) {
        report("Preference store: a transaction was ended that was never begun");
        return false;
    }
    if (!commit) {
        doomed_ = true;
    }
    if (--depth_ > 0) {
        return !doomed_;
    }
    bool landed = false;
    if (!doomed_) {
        landed = sqlite3_step(statements_->commit) == SQLITE_DONE;
        if (landed) {
            this->landed();
        } else {
            failed("cannot commit a transaction");
        }
        sqlite3_reset(statements_->commit);
    }
    // SQLite may already have rolled back on its own after an I/O error.
    if (!landed && !sqlite3_get_autocommit(db_)) {
        sqlite3_step(statements_->rollback);
        sqlite3_reset(statements_->rollback);
    }
    doomed_ = false;
    return landed;
}

sqlite3_stmt* SqlitePrefs::start_write(std::string_view key, const char* type) {
    // Once a scope is doomed nothing more may land in it; and were SQLite to have rolled back
    // already, a write would otherwise commit on its own.
    if (depth_ > 0 && doomed_) {
        return nullptr;
    }
    sqlite3_stmt* statement = statements_->upsert;
    sqlite3_bind_text(statement, 1, text_of(key), text_size(key), SQLITE_STATIC);
    sqlite3_bind_text(statement, 2, type, -1, SQLITE_STATIC);
    return statement;
}

bool SqlitePrefs::finish_write(std::string_view key, int bind_result, int64_t check) {
    if (bind_result == SQLITE_OK) {
        bind_result = sqlite3_bind_int64(statements_->upsert, 4, check);
    }
    if (bind_result != SQLITE_OK) {
        failed("cannot write key '" + std::string(key) + "'");
        return false;
    }
    return run(statements_->upsert, "cannot write key '" + std::string(key) + "'");
}

bool SqlitePrefs::run(sqlite3_stmt* statement, std::string_view what) {
    const bool done = sqlite3_step(statement) == SQLITE_DONE;
    if (!done) {
        failed(what);
    } else if (depth_ == 0) {
        landed();
    }
    sqlite3_reset(statement);
    return done;
}

void SqlitePrefs::failed(std::string_view what) {
    doomed_ = doomed_ || depth_ > 0;
    const SaveProblem problem = classify_sqlite_failure(db_);
    // Every save tries again and fails the same way; the first says it all.
    if (problem == problem_) {
        return;
    }
    problem_ = problem;
    announce("Progress is not being saved: " + std::string(save_problem_cause(problem)) + ". " +
             std::string(save_problem_advice(problem)) +
             " (Preference store: " + std::string(what) + ": " + sqlite3_errmsg(db_) + ")");
}

void SqlitePrefs::landed() {
    if (problem_ != SaveProblem::None) {
        problem_ = SaveProblem::None;
        announce("Progress is being saved again.");
    }
}

void SqlitePrefs::checkpoint() {
    // Inside a scope the log must keep the writes not yet committed.
    if (depth_ > 0) {
        return;
    }
    if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) !=
        SQLITE_OK) {
        report(std::string("Preference store: cannot fold the journal back: ") +
               sqlite3_errmsg(db_));
    }
}

bool SqlitePrefs::stored_keys(std::vector<StoredKey>& keys, std::string& error) const {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, type, value, checksum FROM prefs ORDER BY key", -1,
                           &statement, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        const int key_size = sqlite3_column_bytes(statement, 0);
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        keys.push_back(
            {key ? std::string(key, static_cast<std::size_t>(key_size)) : "", type ? type : ""});
        if (sqlite3_column_int64(statement, 3) != record_check_of_row(statement, 0, 1, 2)) {
            sqlite3_finalize(statement);
            error = "the record of the key '" + keys.back().key +
                    "' fails its check: " + std::string(save_problem_cause(SaveProblem::Damaged));
            return false;
        }
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

bool SqlitePrefs::backup_to(const std::string& dest, std::string& error) {
    return copy_database(db_, dest, error);
}

template <typename Read>
void SqlitePrefs::lookup(std::string_view key, const char* type, Read read) const {
    sqlite3_stmt* statement = statements_->select;
    sqlite3_bind_text(statement, 1, text_of(key), text_size(key), SQLITE_STATIC);
    sqlite3_bind_text(statement, 2, type, -1, SQLITE_STATIC);
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW &&
        sqlite3_column_int64(statement, 1) != record_check_of_row(statement, 2, 3, 0)) {
        // The file was checked whole when it opened; a record that fails now was damaged on the
        // disk since, and a wrong value must not pass for the town's.
        report("Preference store: the record of the key '" + std::string(key) +
               "' fails its check and reads as absent: " +
               std::string(save_problem_cause(SaveProblem::Damaged)));
    } else if (rc == SQLITE_ROW) {
        read(statement);
    } else if (rc != SQLITE_DONE) {
        report("Preference store: cannot read key '" + std::string(key) +
               "': " + sqlite3_errmsg(db_));
    }
    sqlite3_reset(statement);
}

void SqlitePrefs::report(std::string_view message) const {
    if (on_error_) {
        on_error_(message);
    } else {
        std::cerr << message << '\n';
    }
}

void SqlitePrefs::announce(std::string_view message) const {
    report(message);
    if (on_error_) {
        std::cerr << message << '\n';
    }
}

namespace {

// The row of one key as it is in the file: its type column and the value's own storage class.
struct StoredRow {
    bool found = false;
    std::string type;
    int storage = SQLITE_NULL;
    std::string shown;
};

// Bytes of a damaged text shown so that a log line stays one readable line.
std::string printable(const unsigned char* bytes, int size) {
    constexpr int kShown = 40;
    std::string out;
    for (int i = 0; i < std::min(size, kShown); ++i) {
        const unsigned char c = bytes[i];
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        }
    }
    return out + (size > kShown ? "..." : "");
}

StoredRow stored_row(sqlite3* db, std::string_view key) {
    StoredRow row;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT type, value FROM prefs WHERE key = ?1", -1, &statement,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return row;
    }
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (sqlite3_step(statement) == SQLITE_ROW) {
        row.found = true;
        const auto* type = sqlite3_column_text(statement, 0);
        row.type = printable(type, type ? sqlite3_column_bytes(statement, 0) : 0);
        row.storage = sqlite3_column_type(statement, 1);
        const int size = sqlite3_column_bytes(statement, 1);
        switch (row.storage) {
            case SQLITE_INTEGER:
                row.shown =
                    "the whole number " + std::to_string(sqlite3_column_int64(statement, 1));
                break;
            case SQLITE_FLOAT:
                row.shown = "the number " + std::to_string(sqlite3_column_double(statement, 1));
                break;
            case SQLITE_TEXT:
                row.shown =
                    "the text \"" + printable(sqlite3_column_text(statement, 1), size) + "\"";
                break;
            default:
                row.shown = "a blob of " + std::to_string(size) + " bytes";
                break;
        }
    }
    sqlite3_finalize(statement);
    return row;
}

}  // namespace

// The getters read what the type column says; a value of another storage class under it reads
// as 0 or empty, which is what this tells apart. A float's NaN is kept as its four bytes.
bool SqlitePrefs::holds(std::string_view key, PrefType type) const {
    const StoredRow row = stored_row(db_, key);
    if (!row.found) {
        return false;
    }
    switch (type) {
        case PrefType::Int:
            return row.type == int_type && row.storage == SQLITE_INTEGER;
        case PrefType::Float:
            return row.type == float_type &&
                   (row.storage == SQLITE_FLOAT || row.storage == SQLITE_INTEGER ||
                    (row.storage == SQLITE_BLOB && row.shown == "a blob of 4 bytes"));
        case PrefType::String:
            return row.type == string_type && row.storage == SQLITE_TEXT;
    }
    return false;
}

std::string SqlitePrefs::shown(std::string_view key) const {
    const StoredRow row = stored_row(db_, key);
    return row.found ? "type '" + row.type + "' holding " + row.shown : "nothing";
}
