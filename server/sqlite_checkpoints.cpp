// The SQLite store's checkpointer: copies the log into the database file off the requests' path.
#include <chrono>
#include <exception>
#include <optional>
#include <string>

#include "server/sqlite_connections.h"

namespace server {

namespace {

// The log is copied into the database once it holds this many pages, or every interval.
constexpr int kCheckpointPages = 1000;
constexpr auto kCheckpointInterval = std::chrono::seconds(5);
// A log this long is made to start over from its beginning (about 16 MB).
constexpr int kLogRestartPages = 4096;

}  // namespace

void SqliteServerStore::watch_log() {
    writer_->connection.exec("PRAGMA wal_autocheckpoint = 0");
    sqlite3_wal_hook(
        writer_->connection.get(),
        [](void* self, sqlite3* db, const char* name, int pages) {
            auto* store = static_cast<SqliteServerStore*>(self);
            if (pages >= kLogRestartPages) {
                // Beside a writer that never pauses, a copy never reaches the log's end, and the
                // log starts over only once all of it is copied: it would grow without bound. The
                // writer copies the rest itself between two commits, once a copy under way is
                // done; most of the log is in the database already. Its next commit then writes
                // the log from the beginning.
                std::lock_guard copying(store->copying_mutex_);
                store->copied(sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE,
                                                        nullptr, nullptr),
                              db, nullptr);
            } else if (pages >= kCheckpointPages) {
                std::lock_guard lock(store->checkpoint_mutex_);
                store->checkpoint_due_ = true;
                store->checkpoint_wanted_.notify_one();
            }
            return SQLITE_OK;
        },
        this);
}

void SqliteServerStore::checkpoint_until_stopped() {
    // A connection of its own: a passive checkpoint never blocks the writer or the readers.
    std::optional<Connection> connection;
    std::unique_lock lock(checkpoint_mutex_);
    while (!stopping_) {
        checkpoint_wanted_.wait_for(lock, kCheckpointInterval,
                                    [this] { return checkpoint_due_ || stopping_; });
        if (stopping_) {
            break;
        }
        checkpoint_due_ = false;
        lock.unlock();
        try {
            if (!connection) {
                connection.emplace(path_);
                // A connection learns that the database keeps a log only when it first reads
                // it; until then a checkpoint through it copies nothing.
                connection->exec("PRAGMA journal_mode = WAL");
            }
            std::lock_guard copying(copying_mutex_);
            copied(sqlite3_wal_checkpoint_v2(connection->get(), nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                             nullptr, nullptr),
                   connection->get(), nullptr);
        } catch (const std::exception& failure) {
            // The next round tries again with a new connection; until then the log only grows.
            connection.reset();
            std::lock_guard copying(copying_mutex_);
            copied(SQLITE_ERROR, nullptr, failure.what());
        }
        lock.lock();
    }
}

void SqliteServerStore::copied(int result, sqlite3* db, const char* failure) {
    // A reader holding the log's end back is no failure: the next copy goes further.
    if (result == SQLITE_OK || result == SQLITE_BUSY) {
        if (copies_failed_ > 0 && log_) {
            log_("the SQLite log is copied into " + path_ + " again, after " +
                 std::to_string(copies_failed_) + " failed copies");
        }
        copies_failed_ = 0;
        return;
    }
    if (copies_failed_++ == 0 && log_) {
        const std::string reason = failure ? failure
                                   : db    ? sqlite3_errmsg(db)
                                           : sqlite3_errstr(result);
        log_("the SQLite log cannot be copied into " + path_ + " (" + reason +
             "); it grows until a copy works");
    }
}

}  // namespace server
