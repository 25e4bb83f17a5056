// Checks an existing preference file before the store opens it for writing.
#include "services/prefs_file_check.h"

#include <sqlite3.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view sqlite_magic{"SQLite format 3\0", 16};

// Closes the read-only connection whatever the check finds.
struct ReadOnlyConnection {
    sqlite3* db = nullptr;
    ~ReadOnlyConnection() { sqlite3_close_v2(db); }
};

PrefsFileCheck unusable(std::string reason) {
    return {PrefsFileCheck::Verdict::Unusable, std::move(reason)};
}

// A failed step on the connection: a lock held by another game, or a problem with the file.
PrefsFileCheck failure_of(sqlite3* db) {
    if (!db) {
        return unusable("out of memory");
    }
    const auto verdict = sqlite3_errcode(db) == SQLITE_BUSY ? PrefsFileCheck::Verdict::InUse
                                                            : PrefsFileCheck::Verdict::Unusable;
    return {verdict, sqlite3_errmsg(db)};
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

    ReadOnlyConnection connection;
    if (sqlite3_open_v2(path.c_str(), &connection.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        return failure_of(connection.db);
    }
    std::vector<std::string> check;
    if (!query_column(connection.db, "PRAGMA quick_check", check)) {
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
    return {};
}
