// SQLite connection, statement and transaction wrappers used by the server's store.
#include "server/sqlite_db.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace server {

namespace {

// Must run before any other call on the connection, since the message and code describe its latest
// failed call. Without a connection, only the general text for `rc` is left.
[[noreturn]] void fail(sqlite3* db, int rc, std::string_view what) {
    std::string text(what);
    text += ": ";
    text += db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    throw SqliteError(db ? sqlite3_extended_errcode(db) : rc, text);
}

// SQLite counts every allocation under one process-wide lock for memory statistics the server
// never reads, and its busy connections fight over that lock. The count can be turned off only
// before SQLite's first use in the process; where something else used SQLite first (the game's
// own preferences), it stays on.
void leave_allocations_uncounted() {
    // The static makes the call run once per process, however many connections are opened.
    [[maybe_unused]] static const int configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
}

}  // namespace

Connection::Connection(const std::string& path) {
    leave_allocations_uncounted();
    // NOMUTEX leaves out SQLite's own locking of the connection, so callers must keep it to one
    // thread at a time, as the store does with its writer mutex and reader leases.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string text = "cannot open database " + path + ": ";
        text += db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        // A failed open can still leave a handle, and the destructor does not run when a
        // constructor throws. The message is copied first because it belongs to that handle.
        sqlite3_close(db_);
        db_ = nullptr;
        throw SqliteError(rc, text);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 5000);
}

// Statements must be finalized before this, or sqlite3_close refuses; owners therefore declare the
// connection ahead of its statements. A moved-from connection holds null, which closes as a no-op.
Connection::~Connection() {
    sqlite3_close(db_);
}

void Connection::exec(const char* sql) {
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        fail(db_, rc, "database statement failed");
    }
}

// A new file reports 0, so `migrate` starts at its first entry; a file at 1 skips that entry and
// runs the second next.
int64_t Connection::user_version() {
    Statement statement(*this, "PRAGMA user_version");
    auto use = statement.use();
    return use.step() ? use.column_int(0) : 0;
}

Statement::Statement(const Connection& connection, std::string_view sql) : db_(connection.get()) {
    const int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        fail(db_, rc, "cannot prepare statement");
    }
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

void Statement::check(int rc) const {
    if (rc != SQLITE_OK) {
        fail(db_, rc, "cannot bind parameter");
    }
}

// Without the reset, the next bind on this statement would be refused. A failure the reset repeats
// is ignored, as `step` has already thrown it.
Statement::Scope::~Scope() {
    sqlite3_reset(statement_.stmt_);
    sqlite3_clear_bindings(statement_.stmt_);
}

Statement::Scope& Statement::Scope::bind(int index, int64_t value) {
    statement_.check(sqlite3_bind_int64(statement_.stmt_, index, value));
    return *this;
}

Statement::Scope& Statement::Scope::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go before `step`
    // runs.
    statement_.check(sqlite3_bind_text(statement_.stmt_, index, text.data(),
                                       static_cast<int>(text.size()), SQLITE_TRANSIENT));
    return *this;
}

Statement::Scope& Statement::Scope::bind(int index, std::span<const unsigned char> blob) {
    statement_.check(sqlite3_bind_blob(statement_.stmt_, index, blob.data(),
                                       static_cast<int>(blob.size()), SQLITE_TRANSIENT));
    return *this;
}

Statement::Scope& Statement::Scope::bind_null(int index) {
    statement_.check(sqlite3_bind_null(statement_.stmt_, index));
    return *this;
}

bool Statement::Scope::step() {
    const int rc = sqlite3_step(statement_.stmt_);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    fail(statement_.db_, rc, "database statement failed");
}

int64_t Statement::Scope::column_int(int index) const {
    return sqlite3_column_int64(statement_.stmt_, index);
}

std::optional<std::string> Statement::Scope::column_text(int index) const {
    if (sqlite3_column_type(statement_.stmt_, index) == SQLITE_NULL) {
        return std::nullopt;
    }
    // The text is fetched before its length, because fetching may convert the value and change the
    // byte count.
    const auto* text = sqlite3_column_text(statement_.stmt_, index);
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(statement_.stmt_, index)));
}

FileLock::FileLock(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        throw std::runtime_error("cannot open database " + path + ": " + std::strerror(errno));
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        // Kept before `close`, which may overwrite errno.
        const int error = errno;
        ::close(fd_);
        throw std::runtime_error(
            error == EWOULDBLOCK
                ? "the database " + path +
                      " is in use by another shopstreet-server; a SQLite database serves one "
                      "server process at a time"
                : "cannot lock database " + path + ": " + std::strerror(error));
    }
}

// Closing any descriptor of a file drops the process's POSIX locks on it, which SQLite relies on,
// so this must outlive the connections.
FileLock::~FileLock() {
    ::close(fd_);
}

Transaction::Transaction(Connection& connection) : connection_(connection) {
    // IMMEDIATE takes the write lock at the start, so waiting for another writer happens here and
    // not at a write halfway through.
    connection_.exec("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    if (!done_) {
        // Calls SQLite directly because `exec` throws, which a destructor must not do, least of
        // all while another exception unwinds.
        sqlite3_exec(connection_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void Transaction::commit() {
    connection_.exec("COMMIT");
    // Reached only if COMMIT succeeded; a failed one throws first and leaves the destructor to
    // roll back.
    done_ = true;
}

}  // namespace server
