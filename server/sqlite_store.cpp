// The SQLite store of accounts, sessions and statistics: opens its file, starts and stops threads.
#include "server/sqlite_store.h"

#include "server/sqlite_connections.h"

namespace server {

// The members start in their declared order, so the file lock is held before the writer connection
// opens. The threads start in the body, once every member they use is built.
SqliteServerStore::SqliteServerStore(std::string path, std::function<void(std::string_view)> log)
    : path_(std::move(path)),
      lock_(path_),
      writer_(std::make_unique<Writer>(path_)),
      log_(std::move(log)) {
    watch_log();
    checkpointer_ = std::thread([this] { checkpoint_until_stopped(); });
    login_writer_ = std::thread([this] { log_in_until_stopped(); });
    login_answerer_ = std::thread([this] { answer_until_stopped(); });
}

SqliteServerStore::~SqliteServerStore() {
    {
        // Setting the flag under the mutex keeps it from falling between a waiter's test and its
        // sleep, where the notify would be lost.
        std::lock_guard lock(logins_mutex_);
        logins_stopping_ = true;
    }
    logins_waiting_.notify_one();
    login_writer_.join();
    {
        // Stopped only after the login writer has been joined, so no newly committed login can
        // arrive behind the answerer's back.
        std::lock_guard lock(answers_mutex_);
        answers_stopping_ = true;
    }
    answers_waiting_.notify_one();
    login_answerer_.join();
    {
        std::lock_guard lock(checkpoint_mutex_);
        stopping_ = true;
    }
    checkpoint_wanted_.notify_one();
    checkpointer_.join();
}

}  // namespace server
