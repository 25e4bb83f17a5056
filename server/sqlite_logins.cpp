// The SQLite store's logins: found on a reader, committed in batches, answered on a thread apart.
#include <exception>
#include <future>
#include <stdexcept>

#include "server/sqlite_connections.h"

namespace server {

namespace {

// Expired sessions are swept a batch at a time, every so many logins, so no login waits long.
constexpr int kLoginsPerSweep = 256;

}  // namespace

// Looks up committed rows only, so an account created by a batch still being committed is not
// found here; add_sessions copes with that case.
std::optional<int64_t> SqliteServerStore::find_account(const Digest& custom_id) {
    // The lease is declared before the statement's scope, so the statement is reset before the
    // reader goes back to the pool.
    auto lease = reader();
    auto use = lease->find_account.use();
    use.bind(1, bytes(custom_id));
    if (!use.step()) {
        return std::nullopt;
    }
    return use.column_int(0);
}

// Blocking form of log_in_later. The callback may hold the promise by reference because this call
// does not return before the promise is fulfilled.
std::optional<LoginOutcome> SqliteServerStore::log_in(const LoginRequest& request) {
    std::promise<std::optional<LoginOutcome>> promise;
    log_in_later(request, [&](std::optional<LoginOutcome> outcome, std::exception_ptr error) {
        if (error) {
            promise.set_exception(error);
        } else {
            promise.set_value(outcome);
        }
    });
    return promise.get_future().get();
}

// Queues a login for the next batch. When the lookup fails or there is no account to use, done
// runs at once on the calling thread; otherwise it runs later from answer_until_stopped. No
// outcome and no error together mean that the account does not exist and was not to be created.
void SqliteServerStore::log_in_later(const LoginRequest& request, LoginDone done) {
    // Most logins are of players who already exist: find them without taking the writer.
    std::optional<int64_t> known;
    try {
        known = find_account(request.custom_id);
    } catch (...) {
        done(std::nullopt, std::current_exception());
        return;
    }
    if (!known && !request.create_account) {
        done(std::nullopt, nullptr);
        return;
    }
    {
        std::lock_guard lock(logins_mutex_);
        waiting_logins_.push_back({request, known, std::move(done)});
    }
    logins_waiting_.notify_one();
}

// Commits whatever has gathered in the queue as one batch, so batches grow with the load: a lone
// login is committed at once, while forty that arrive during a commit share the next one.
void SqliteServerStore::log_in_until_stopped() {
    std::vector<PendingLogin> batch;
    std::unique_lock lock(logins_mutex_);
    for (;;) {
        logins_waiting_.wait(lock, [this] { return !waiting_logins_.empty() || logins_stopping_; });
        // Logins still waiting when the store closes are committed first.
        if (waiting_logins_.empty()) {
            return;
        }
        // The batch is empty at this point, so the swap empties the queue. The lock is then
        // released so that new logins can queue during the commit.
        batch.swap(waiting_logins_);
        lock.unlock();
        std::exception_ptr error;
        try {
            commit_logins(batch);
        } catch (...) {
            // A batch succeeds or fails as a whole: its transaction was rolled back, so each login
            // in it gets the same error.
            error = std::current_exception();
        }
        {
            std::lock_guard answers(answers_mutex_);
            for (PendingLogin& login : batch) {
                login.error = error;
                committed_logins_.push_back(std::move(login));
            }
        }
        answers_waiting_.notify_one();
        batch.clear();
        lock.lock();
    }
}

// Runs the callbacks apart from the committing loop, so a slow one does not hold up the next
// commit. It returns once told to stop with nothing queued, so answers_stopping_ may be set only
// after the last batch has been handed over.
void SqliteServerStore::answer_until_stopped() {
    std::vector<PendingLogin> batch;
    std::unique_lock lock(answers_mutex_);
    for (;;) {
        answers_waiting_.wait(lock,
                              [this] { return !committed_logins_.empty() || answers_stopping_; });
        if (committed_logins_.empty()) {
            return;
        }
        batch.swap(committed_logins_);
        lock.unlock();
        for (PendingLogin& login : batch) {
            // An outcome may be partly filled in when its batch failed, so it is passed on only
            // without an error.
            login.done(login.error ? std::nullopt : std::optional(login.outcome), login.error);
        }
        batch.clear();
        lock.lock();
    }
}

// add_sessions changes the sessions in memory before its commit. After a failure memory may no
// longer match the table, so the flag makes the next batch recount from the table first.
void SqliteServerStore::commit_logins(std::vector<PendingLogin>& batch) {
    std::lock_guard lock(writer_mutex_);
    Writer& w = *writer_;
    if (!w.live_counted) {
        w.count_sessions();
    }
    try {
        add_sessions(w, batch);
    } catch (...) {
        w.live_counted = false;
        throw;
    }
}

// Gives each login an account and a session within one transaction. The outcomes hold only once
// the commit at the end succeeds.
void SqliteServerStore::add_sessions(Writer& w, std::vector<PendingLogin>& batch) {
    Transaction transaction(w.connection);
    for (PendingLogin& login : batch) {
        const LoginRequest& request = login.request;
        LoginOutcome& outcome = login.outcome;
        if (login.known) {
            outcome.player_id = *login.known;
        } else {
            auto create = w.create_account.use();
            create.bind(1, bytes(request.custom_id)).bind(2, request.now);
            create.step();
            // The insert does nothing when the custom id already has an account, leaving a change
            // count of 0. Only a count of 1 makes the last row id that of the new account.
            if (sqlite3_changes(w.connection.get()) == 1) {
                outcome.player_id = sqlite3_last_insert_rowid(w.connection.get());
                outcome.newly_created = true;
            } else {
                // Another login of the same custom id created the account a moment ago.
                auto find = w.find_account.use();
                // The writer sees its own uncommitted rows. When one batch holds two first logins
                // of the same custom id, the first creates the account and the second finds it
                // here, with newly_created left false.
                find.bind(1, bytes(request.custom_id));
                if (!find.step()) {
                    throw std::runtime_error("account vanished while logging in");
                }
                outcome.player_id = find.column_int(0);
            }
        }
        auto add = w.add_session.use();
        add.bind(1, bytes(request.secret)).bind(2, outcome.player_id).bind(3, request.expires_at);
        add.step();
        // The new row's id without RETURNING, which SQLite gathers in a table of its own first.
        outcome.session_id = sqlite3_last_insert_rowid(w.connection.get());
        // The session ids handed back are those the player has to give up under max_sessions.
        // Deleting them in the same transaction keeps the table in step with memory.
        for (const int64_t ended :
             w.live.add(outcome.player_id, outcome.session_id, request.max_sessions)) {
            auto trim = w.trim_session.use();
            trim.bind(1, ended);
            trim.step();
        }
        if (++w.logins_since_sweep >= kLoginsPerSweep) {
            w.logins_since_sweep = 0;
            auto sweep = w.sweep_sessions.use();
            sweep.bind(1, request.now);
            // One sweep deletes at most 1000 expired rows. Each row returned must also leave the
            // sessions in memory, or it would go on counting towards its player's limit.
            while (sweep.step()) {
                w.live.remove(sweep.column_int(0), sweep.column_int(1));
            }
        }
    }
    transaction.commit();
}

}  // namespace server
