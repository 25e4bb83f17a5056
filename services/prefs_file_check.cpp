// Checks an existing preference file before the store opens it for writing.
#include "services/prefs_file_check.h"

#include <sqlite3.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <utility>
#include <vector>

#include "services/record_check.h"
#include "services/sqlite_problem.h"
#include "services/wal_check.h"

namespace {

constexpr std::string_view sqlite_magic{"SQLite format 3\0", 16};
// The log's header and one frame of the smallest page.
constexpr std::uintmax_t kSmallestLogWithAFrame = 32 + 24 + 512;

// The check's own connection, closed whatever the check finds. It holds the file alone, as the
// game does, so that the log's index lives in memory: a nearly full disk has no room for an
// index file, and the check only reads. It never writes (query_only) and leaves the log for the
// store to fold back on its own opening, so the files stay exactly as they were. Should SQLite
// make a log or an index file all the same, it would only take up room on the disk for good.
struct CheckConnection {
    explicit CheckConnection(const std::string& path)
        : log(path + "-wal"),
          index(path + "-shm"),
          log_existed(std::filesystem::exists(log)),
          index_existed(std::filesystem::exists(index)) {}
    ~CheckConnection() {
        sqlite3_close_v2(db);
        std::error_code ec;
        if (!index_existed) {
            std::filesystem::remove(index, ec);
        }
        if (!log_existed && std::filesystem::file_size(log, ec) == 0 && !ec) {
            std::filesystem::remove(log, ec);
        }
    }
    // False with db left for failure_of when the file cannot be opened so.
    bool open(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            return false;
        }
        // A file this user may not write opens read-only, which cannot hold the log's index
        // in memory: it is read as any reader would, and the store then names the cause.
        if (sqlite3_db_readonly(db, "main") == 1) {
            return true;
        }
        int set = 0;
        return sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, &set) == SQLITE_OK &&
               set == 1 &&
               sqlite3_exec(db, "PRAGMA query_only=1; PRAGMA locking_mode=EXCLUSIVE", nullptr,
                            nullptr, nullptr) == SQLITE_OK;
    }
    sqlite3* db = nullptr;
    std::string log;
    std::string index;
    bool log_existed;
    bool index_existed;
};

PrefsFileCheck unusable(std::string reason) {
    return {PrefsFileCheck::Verdict::Unusable, std::move(reason)};
}

// A failed step on the connection: a lock held by another game, a damaged file, or a disk
// that would not let it be read. Only the second may be called damaged: a player told that
// might delete a good town.
PrefsFileCheck failure_of(sqlite3* db) {
    if (!db) {
        return {PrefsFileCheck::Verdict::Unreadable, "out of memory", SaveProblem::Failed};
    }
    const SaveProblem problem = classify_sqlite_failure(db);
    switch (problem) {
        case SaveProblem::Busy:
        case SaveProblem::Locked:
            return {PrefsFileCheck::Verdict::InUse, sqlite3_errmsg(db), problem};
        case SaveProblem::Damaged:
            return unusable(sqlite3_errmsg(db));
        default:
            return {PrefsFileCheck::Verdict::Unreadable, sqlite3_errmsg(db), problem};
    }
}

// A saved record is marked by one key, written in the same transaction as the rest of its keys
// and before any of them could be written alone. Keys of the record without the marker mean
// the marker was lost: starting afresh would save a new town over the old one.
struct RecordMarker {
    const char* marker;
    // GLOB patterns of the record's other keys.
    std::vector<const char*> others;
};

const std::vector<RecordMarker>& record_markers() {
    static const std::vector<RecordMarker> markers = {
        {"LotName0", {"LotName[1-9]*", "LotLevel[0-9]*", "LotItem[0-9]*", "PlayerMoney"}},
        {"PowerMissionRewardValue",
         {"PowerMissionRewardBought", "PowerDiscount[VB]*", "BuildingLevelUp[VB]*",
          "PowerProduce[VB]*", "PowerSpawn[VB]*", "PowerOfflineIncome[VB]*",
          "PowerOfflineProduce[VB]*"}},
        {"PeopleExperience0", {"PeopleExperience[1-9]*", "PeopleLevel[0-9]*"}},
    };
    return markers;
}

// Runs a query with one text parameter and says whether it gave a row; false on an error too.
bool has_row(sqlite3* db, const char* sql, const char* parameter, bool& failed) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        failed = true;
        return false;
    }
    sqlite3_bind_text(statement, 1, parameter, -1, SQLITE_STATIC);
    const int rc = sqlite3_step(statement);
    failed = rc != SQLITE_ROW && rc != SQLITE_DONE;
    sqlite3_finalize(statement);
    return rc == SQLITE_ROW;
}

// The first record whose marker is missing while another of its keys is present, as a reason.
PrefsFileCheck check_markers(sqlite3* db) {
    for (const RecordMarker& record : record_markers()) {
        bool failed = false;
        if (has_row(db, "SELECT 1 FROM prefs WHERE key = ?1", record.marker, failed) || failed) {
            if (failed) {
                return failure_of(db);
            }
            continue;
        }
        for (const char* pattern : record.others) {
            if (has_row(db, "SELECT 1 FROM prefs WHERE key GLOB ?1 LIMIT 1", pattern, failed)) {
                return unusable(std::string("the key ") + record.marker +
                                " is missing while other keys of its record are present");
            }
            if (failed) {
                return failure_of(db);
            }
        }
    }
    return {};
}

// Runs a query and gathers the first column of each row as text; false on an SQLite error.
bool query_column(sqlite3* db, const char* sql, std::vector<std::string>& rows) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        rows.emplace_back(text ? text : "");
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE;
}

// A key as a message may show it: a damaged one may hold any byte.
std::string printable(std::string_view key) {
    std::string out;
    for (const char c : key.substr(0, 64)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            out += c;
        } else {
            constexpr const char* hex = "0123456789abcdef";
            out += std::string("\\x") + hex[byte >> 4] + hex[byte & 15];
        }
    }
    return key.size() > 64 ? out + "..." : out;
}

// Every record against the check written with it.
PrefsFileCheck check_records(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, type, value, checksum FROM prefs", -1, &statement,
                           nullptr) != SQLITE_OK) {
        return failure_of(db);
    }
    PrefsFileCheck result;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (sqlite3_column_type(statement, 3) != SQLITE_INTEGER ||
            sqlite3_column_int64(statement, 3) != record_check_of_row(statement, 0, 1, 2)) {
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement, 0));
            result =
                unusable("the record of the key '" +
                         printable(key ? std::string_view(key, size) : "") + "' fails its check");
            break;
        }
    }
    if (result.verdict == PrefsFileCheck::Verdict::Usable && rc != SQLITE_DONE) {
        result = failure_of(db);
    }
    sqlite3_finalize(statement);
    return result;
}

std::string check_header(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::array<char, 16> header{};
    if (!in.read(header.data(), header.size())) {
        return "it is too short to be a SQLite database";
    }
    if (std::string_view(header.data(), header.size()) != sqlite_magic) {
        return "it is not a SQLite database";
    }
    return {};
}

}  // namespace

PrefsFileCheck check_prefs_file(const std::string& path) {
    std::error_code ec;
    // SQLite writes the file's first page before anything goes into its log, and deletes the log
    // of a file that is empty or missing: saves there mean the file itself was lost.
    const std::uintmax_t log_size = std::filesystem::file_size(path + "-wal", ec);
    const bool log_has_frames = !ec && log_size >= kSmallestLogWithAFrame;
    if (!std::filesystem::exists(path, ec) && log_has_frames) {
        return unusable("it is missing while its log holds saves");
    }
    if (!std::filesystem::is_regular_file(path, ec)) {
        return unusable("it is not a regular file");
    }
    // Before SQLite reads the log, which it would cut short at damage and then write over.
    const WalCheck log = check_wal(path + "-wal");
    if (log.verdict == WalCheck::Verdict::Damaged) {
        return unusable(log.reason);
    }
    if (log.verdict == WalCheck::Verdict::Unreadable) {
        return {PrefsFileCheck::Verdict::Unreadable, "its log: " + log.reason, SaveProblem::Failed};
    }
    // SQLite itself takes an empty file for an empty database: there is nothing in it to lose.
    if (std::filesystem::file_size(path, ec) == 0 && !ec) {
        return log_has_frames ? unusable("it is empty while its log holds saves")
                              : PrefsFileCheck{};
    }
    if (std::string header_problem = check_header(path); !header_problem.empty()) {
        return unusable(header_problem);
    }

    CheckConnection connection(path);
    if (!connection.open(path)) {
        return failure_of(connection.db);
    }
    // The quick check skips the order of the keys, so a flipped bit in one key passes it while
    // every lookup of that key then misses; the file is small enough for the full check.
    std::vector<std::string> check;
    if (!query_column(connection.db, "PRAGMA integrity_check", check)) {
        return failure_of(connection.db);
    }
    if (check.empty() || check.front() != "ok") {
        return unusable(check.empty() ? "its integrity check gave no answer" : check.front());
    }

    std::vector<std::string> objects;
    std::vector<std::string> columns;
    if (!query_column(connection.db, "SELECT name FROM sqlite_schema", objects) ||
        !query_column(connection.db, "SELECT name FROM pragma_table_info('prefs')", columns)) {
        return failure_of(connection.db);
    }
    if (columns.empty() && !objects.empty()) {
        return unusable("it holds other tables and no prefs table");
    }
    // A store saved by an older build has no checks yet; the store gives it them on opening.
    const bool checked = columns == std::vector<std::string>{"key", "type", "value", "checksum"};
    if (!columns.empty() && !checked &&
        columns != std::vector<std::string>{"key", "type", "value"}) {
        return unusable("its prefs table does not have the columns key, type, value");
    }
    if (columns.empty()) {
        return {};
    }
    if (checked) {
        if (PrefsFileCheck records = check_records(connection.db);
            records.verdict != PrefsFileCheck::Verdict::Usable) {
            return records;
        }
    }
    return check_markers(connection.db);
}
