// The SQLite store's connections and waiting logins, shared by the files that make up the store.
#pragma once

#include <exception>
#include <optional>
#include <span>
#include <string>

#include "server/live_sessions.h"
#include "server/sqlite_db.h"
#include "server/sqlite_store.h"

namespace server {

// Measured: a larger page cache on the writer makes each commit slower, not faster.
inline constexpr const char* kWriterCacheSize = "PRAGMA cache_size = -8192";

// A digest as the bytes bound to a statement.
inline std::span<const unsigned char> bytes(const Digest& digest) {
    return {digest.data(), digest.size()};
}

// Brings the schema up to date; throws when the database was made by a newer server.
void migrate(Connection& connection);

struct SqliteServerStore::Writer {
    explicit Writer(const std::string& path);

    // The sessions as the table holds them, after the start or a failed commit.
    void count_sessions();

    static Connection prepare(const std::string& path);

    Connection connection;
    Statement find_account;
    Statement create_account;
    Statement add_session;
    Statement end_session;
    Statement trim_session;
    Statement sweep_sessions;
    Statement set_name;
    Statement drop_name_keys;
    Statement add_name_key;
    Statement set_statistic;
    int64_t next_update = 1;
    int logins_since_sweep = 0;
    LiveSessions live;
    // False once a commit failed after the sessions in memory had changed.
    bool live_counted = false;
};

struct SqliteServerStore::Reader {
    explicit Reader(const std::string& path);

    static Connection open(const std::string& path);

    Connection connection;
    Statement find_account;
    Statement find_session;
    Statement account;
    Statement posted_value;
    Statement leaderboard;
    Statement leaderboard_place;
};

// Borrows an idle reader connection (opening one when none is idle) and gives it back.
class SqliteServerStore::ReaderLease {
  public:
    ReaderLease(SqliteServerStore& store, std::unique_ptr<Reader> reader)
        : store_(store), reader_(std::move(reader)) {}
    ~ReaderLease();
    ReaderLease(const ReaderLease&) = delete;
    ReaderLease& operator=(const ReaderLease&) = delete;
    Reader* operator->() const { return reader_.get(); }

  private:
    SqliteServerStore& store_;
    std::unique_ptr<Reader> reader_;
};

// A login waiting for its commit. Complete before the constructor, which makes the queues.
struct SqliteServerStore::PendingLogin {
    LoginRequest request;
    std::optional<int64_t> known;
    LoginDone done;
    LoginOutcome outcome = {};
    std::exception_ptr error = nullptr;
};

}  // namespace server
