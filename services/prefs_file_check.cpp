// Checks an existing preference file before the store opens it for writing.
#include "services/prefs_file_check.h"

#include <sqlite3.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <utility>
#include <vector>

#include "services/sqlite_problem.h"

namespace {

constexpr std::string_view sqlite_magic{"SQLite format 3\0", 16};

// Closes the read-only connection whatever the check finds. A reader of a journalled file makes
// the journal's shared index beside it; the game keeps that index in memory, so one the check
// made would only take up room on the disk for good.
struct ReadOnlyConnection {
    explicit ReadOnlyConnection(const std::string& path)
        : index(path + "-shm"), index_existed(std::filesystem::exists(index)) {}
    ~ReadOnlyConnection() {
        sqlite3_close_v2(db);
        if (!index_existed) {
            std::error_code ec;
            std::filesystem::remove(index, ec);
        }
    }
    sqlite3* db = nullptr;
    std::string index;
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
    if (!std::filesystem::is_regular_file(path, ec)) {
        return unusable("it is not a regular file");
    }
    // SQLite itself takes an empty file for an empty database: there is nothing in it to lose.
    if (std::filesystem::file_size(path, ec) == 0 && !ec) {
        return {};
    }
    if (std::string header_problem = check_header(path); !header_problem.empty()) {
        return unusable(header_problem);
    }

    ReadOnlyConnection connection(path);
    if (sqlite3_open_v2(path.c_str(), &connection.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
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
    if (!columns.empty() && columns != std::vector<std::string>{"key", "type", "value"}) {
        return unusable("its prefs table does not have the columns key, type, value");
    }
    return columns.empty() ? PrefsFileCheck{} : check_markers(connection.db);
}
