// SQLite store of accounts, sessions and statistics: WAL journal, versioned schema, bound values.
#include "server/sqlite_store.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <future>
#include <limits>
#include <stdexcept>

#include "server/live_sessions.h"
#include "server/sqlite_db.h"
#include "server/validation.h"

namespace server {

namespace {

// Names stored before the look-alike rules get their new keys. When two old names share one, the
// earlier player keeps it and the later one's key is made unique with the player id after a line
// break, which no name can hold: both names stay as they were.
void rekey_names(Connection& connection) {
    const NameRules rules;
    connection.exec("UPDATE accounts SET name_key = NULL");
    Statement names(connection,
                    "SELECT player_id, display_name FROM accounts WHERE display_name IS NOT NULL "
                    "ORDER BY player_id");
    Statement set_key(connection, "UPDATE accounts SET name_key = ?2 WHERE player_id = ?1");
    Statement key_taken(connection, "SELECT 1 FROM accounts WHERE name_key = ?1");
    std::vector<std::pair<int64_t, std::string>> stored;
    {
        auto each = names.use();
        while (each.step()) {
            stored.emplace_back(each.column_int(0), each.column_text(1).value_or(""));
        }
    }
    for (const auto& [player_id, name] : stored) {
        std::string key = rules.key(name);
        {
            auto taken = key_taken.use();
            taken.bind(1, key);
            if (taken.step()) {
                key += "\n" + std::to_string(player_id);
            }
        }
        auto use = set_key.use();
        use.bind(1, player_id).bind(2, key);
        use.step();
    }
}

struct Migration {
    const char* sql;
    void (*then)(Connection&);
};

// Each entry moves the schema one version up; the database's user_version says how many ran.
constexpr Migration kMigrations[] = {
    {R"sql(
    CREATE TABLE accounts (
        player_id INTEGER PRIMARY KEY,
        custom_id_hash BLOB NOT NULL UNIQUE,
        display_name TEXT,
        name_key TEXT UNIQUE,
        created_at INTEGER NOT NULL
    );
    CREATE TABLE sessions (
        session_id INTEGER PRIMARY KEY,
        secret_hash BLOB NOT NULL,
        player_id INTEGER NOT NULL REFERENCES accounts(player_id),
        expires_at INTEGER NOT NULL
    );
    CREATE INDEX sessions_by_expiry ON sessions(expires_at);
    CREATE TABLE statistics (
        player_id INTEGER NOT NULL REFERENCES accounts(player_id),
        name TEXT NOT NULL,
        value INTEGER NOT NULL,
        updated_seq INTEGER NOT NULL,
        PRIMARY KEY (player_id, name)
    ) WITHOUT ROWID;
    CREATE INDEX statistics_ranking ON statistics(name, value DESC, updated_seq, player_id);
    )sql",
     nullptr},
    // A player's sessions found without a scan; players per value of each statistic, kept by
    // triggers, so that a player's position is a sum over the values above it plus the players
    // tied with it, never a walk over everyone ahead.
    {R"sql(
    CREATE INDEX sessions_by_player ON sessions(player_id, session_id);
    CREATE TABLE statistic_counts (
        name TEXT NOT NULL,
        value INTEGER NOT NULL,
        players INTEGER NOT NULL,
        PRIMARY KEY (name, value)
    ) WITHOUT ROWID;
    INSERT INTO statistic_counts SELECT name, value, count(*) FROM statistics GROUP BY name, value;
    CREATE TRIGGER statistics_counted_in AFTER INSERT ON statistics BEGIN
        INSERT INTO statistic_counts SELECT new.name, new.value, 0 WHERE NOT EXISTS
            (SELECT 1 FROM statistic_counts WHERE name = new.name AND value = new.value);
        UPDATE statistic_counts SET players = players + 1
            WHERE name = new.name AND value = new.value;
    END;
    CREATE TRIGGER statistics_counted_out AFTER DELETE ON statistics BEGIN
        UPDATE statistic_counts SET players = players - 1
            WHERE name = old.name AND value = old.value;
        DELETE FROM statistic_counts WHERE name = old.name AND value = old.value AND players <= 0;
    END;
    CREATE TRIGGER statistics_counted_moved AFTER UPDATE OF value ON statistics
        WHEN old.value <> new.value BEGIN
        UPDATE statistic_counts SET players = players - 1
            WHERE name = old.name AND value = old.value;
        DELETE FROM statistic_counts WHERE name = old.name AND value = old.value AND players <= 0;
        INSERT INTO statistic_counts SELECT new.name, new.value, 0 WHERE NOT EXISTS
            (SELECT 1 FROM statistic_counts WHERE name = new.name AND value = new.value);
        UPDATE statistic_counts SET players = players + 1
            WHERE name = new.name AND value = new.value;
    END;
    )sql",
     rekey_names},
    // A player's sessions are counted by the store's writer in memory instead: the index cost
    // every login a random page written to the log.
    {"DROP INDEX sessions_by_player;", nullptr},
    // Every key a player's name holds, each unique among all players' keys: the folded one kept
    // on the account and, for names stored from now on, the one of the name as written.
    {R"sql(
    CREATE TABLE name_keys (
        name_key TEXT PRIMARY KEY,
        player_id INTEGER NOT NULL
    ) WITHOUT ROWID;
    CREATE INDEX name_keys_by_player ON name_keys(player_id);
    INSERT INTO name_keys SELECT name_key, player_id FROM accounts WHERE name_key IS NOT NULL;
    )sql",
     nullptr},
    // When each value last changed, which bounds how far the next may rise; 0 for the values
    // stored before, which stand from their account's creation.
    {"ALTER TABLE statistics ADD COLUMN updated_at INTEGER NOT NULL DEFAULT 0;", nullptr},
    // The town kept for each player, the codes that move it to another computer, and the
    // devices let into an account by one.
    {R"sql(
    CREATE TABLE cloud_saves (
        player_id INTEGER PRIMARY KEY REFERENCES accounts(player_id),
        version INTEGER NOT NULL,
        body TEXT NOT NULL,
        saved_at INTEGER NOT NULL
    );
    CREATE TABLE transfer_codes (
        code_hash BLOB PRIMARY KEY,
        player_id INTEGER NOT NULL REFERENCES accounts(player_id),
        created_at INTEGER NOT NULL,
        expires_at INTEGER NOT NULL,
        used_at INTEGER
    ) WITHOUT ROWID;
    CREATE INDEX transfer_codes_by_player ON transfer_codes(player_id, created_at);
    CREATE TABLE linked_devices (
        custom_id_hash BLOB PRIMARY KEY,
        player_id INTEGER NOT NULL REFERENCES accounts(player_id),
        linked_at INTEGER NOT NULL
    ) WITHOUT ROWID;
    )sql",
     nullptr},
};

constexpr int64_t kSchemaVersion = std::size(kMigrations);

// Measured: a larger page cache on the writer makes each commit slower, not faster.
constexpr const char* kWriterCacheSize = "PRAGMA cache_size = -8192";

// The log is copied into the database once it holds this many pages, or every interval.
constexpr int kCheckpointPages = 1000;
constexpr auto kCheckpointInterval = std::chrono::seconds(5);
// A log this long is made to start over from its beginning (about 16 MB).
constexpr int kLogRestartPages = 4096;

// Expired sessions are swept a batch at a time, every so many logins, so no login waits long.
constexpr int kLoginsPerSweep = 256;

// A device let into an account by a transfer code answers that account, even when it had made
// one of its own before.
constexpr const char* kFindAccount =
    "SELECT player_id FROM (SELECT player_id, 0 AS rank FROM linked_devices WHERE custom_id_hash "
    "= ?1 UNION ALL SELECT player_id, 1 FROM accounts WHERE custom_id_hash = ?1) ORDER BY rank "
    "LIMIT 1";
constexpr const char* kFindSession =
    "SELECT player_id FROM sessions WHERE session_id = ?1 AND secret_hash = ?2 AND expires_at > ?3";
constexpr const char* kAccount = "SELECT display_name FROM accounts WHERE player_id = ?1";
constexpr const char* kPostedValue =
    "SELECT coalesce(s.value, 0), max(coalesce(s.updated_at, 0), a.created_at) FROM accounts a "
    "LEFT JOIN statistics s ON s.player_id = a.player_id AND s.name = ?2 WHERE a.player_id = ?1";
// The page is cut from the ranking index alone; only its rows are joined with their accounts.
constexpr const char* kLeaderboard =
    "SELECT s.player_id, a.display_name, s.value FROM (SELECT player_id, value, updated_seq FROM "
    "statistics WHERE name = ?1 ORDER BY value DESC, updated_seq, player_id LIMIT ?2 OFFSET ?3) "
    "s JOIN accounts a ON a.player_id = s.player_id ORDER BY s.value DESC, s.updated_seq, "
    "s.player_id";
// The players of higher values from the counts, plus those tied ahead along the ranking index,
// in one snapshot.
constexpr const char* kLeaderboardPlace =
    "SELECT s.value, coalesce((SELECT sum(c.players) FROM statistic_counts c WHERE c.name = "
    "s.name AND c.value > s.value), 0) + (SELECT count(*) FROM statistics b WHERE b.name = "
    "s.name AND b.value = s.value AND (b.updated_seq, b.player_id) < (s.updated_seq, "
    "s.player_id)) FROM statistics s WHERE s.player_id = ?2 AND s.name = ?1";

std::span<const unsigned char> bytes(const Digest& digest) {
    return {digest.data(), digest.size()};
}

void migrate(Connection& connection) {
    const int64_t version = connection.user_version();
    if (version > kSchemaVersion) {
        throw std::runtime_error("the database was made by a newer server (schema version " +
                                 std::to_string(version) + ")");
    }
    for (int64_t v = version; v < kSchemaVersion; ++v) {
        Transaction transaction(connection);
        connection.exec(kMigrations[v].sql);
        if (kMigrations[v].then) {
            kMigrations[v].then(connection);
        }
        connection.exec(("PRAGMA user_version = " + std::to_string(v + 1)).c_str());
        transaction.commit();
    }
}

}  // namespace

struct SqliteServerStore::Writer {
    explicit Writer(const std::string& path)
        : connection(prepare(path)),
          find_account(connection, kFindAccount),
          create_account(connection,
                         "INSERT INTO accounts(custom_id_hash, created_at) VALUES(?1, ?2) "
                         "ON CONFLICT(custom_id_hash) DO NOTHING"),
          add_session(connection,
                      "INSERT INTO sessions(secret_hash, player_id, expires_at) "
                      "VALUES(?1, ?2, ?3)"),
          end_session(connection, "DELETE FROM sessions WHERE session_id = ?1 RETURNING player_id"),
          trim_session(connection, "DELETE FROM sessions WHERE session_id = ?1"),
          sweep_sessions(connection,
                         "DELETE FROM sessions WHERE session_id IN (SELECT session_id FROM "
                         "sessions WHERE expires_at <= ?1 LIMIT 1000) RETURNING player_id, "
                         "session_id"),
          set_name(connection,
                   "UPDATE accounts SET display_name = ?2, name_key = ?3 WHERE player_id = ?1"),
          drop_name_keys(connection, "DELETE FROM name_keys WHERE player_id = ?1"),
          add_name_key(connection, "INSERT INTO name_keys(name_key, player_id) VALUES(?2, ?1)"),
          set_statistic(connection,
                        "INSERT INTO statistics(player_id, name, value, updated_seq, updated_at) "
                        "VALUES(?1, ?2, ?3, ?4, ?5) ON CONFLICT(player_id, name) DO UPDATE SET "
                        "value = excluded.value, updated_seq = excluded.updated_seq, "
                        "updated_at = excluded.updated_at "
                        "WHERE value <> excluded.value") {
        Statement last(connection, "SELECT coalesce(max(updated_seq), 0) FROM statistics");
        auto use = last.use();
        use.step();
        next_update = use.column_int(0) + 1;
        count_sessions();
    }

    // The sessions as the table holds them, after the start or a failed commit.
    void count_sessions() {
        live.clear();
        Statement all(connection, "SELECT player_id, session_id FROM sessions");
        auto use = all.use();
        while (use.step()) {
            live.add(use.column_int(0), use.column_int(1), std::numeric_limits<int>::max());
        }
        live_counted = true;
    }

    static Connection prepare(const std::string& path) {
        Connection connection(path);
        connection.exec("PRAGMA journal_mode = WAL");
        // In WAL mode a commit that only reaches the log survives a crash of the process; only a
        // power cut may lose the last commits (a login, a name or a score of a moment before),
        // never the database's consistency.
        connection.exec("PRAGMA synchronous = NORMAL");
        // The schema's references go unchecked, as SQLite leaves them by default: every player
        // id the writer stores comes from the accounts or from a session of one, and no account
        // is ever deleted. The check would read a random page of the accounts for every login,
        // a good share of a login's time in the writer.
        connection.exec("PRAGMA foreign_keys = OFF");
        connection.exec(kWriterCacheSize);
        migrate(connection);
        return connection;
    }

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
    explicit Reader(const std::string& path)
        : connection(open(path)),
          find_account(connection, kFindAccount),
          find_session(connection, kFindSession),
          account(connection, kAccount),
          posted_value(connection, kPostedValue),
          leaderboard(connection, kLeaderboard),
          leaderboard_place(connection, kLeaderboardPlace) {}

    static Connection open(const std::string& path) {
        Connection connection(path);
        connection.exec("PRAGMA query_only = ON");
        return connection;
    }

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
    ~ReaderLease() {
        std::lock_guard lock(store_.readers_mutex_);
        store_.idle_readers_.push_back(std::move(reader_));
    }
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

SqliteServerStore::SqliteServerStore(std::string path, std::function<void(std::string_view)> log)
    : path_(std::move(path)),
      lock_(path_),
      writer_(std::make_unique<Writer>(path_)),
      log_(std::move(log)) {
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
    checkpointer_ = std::thread([this] { checkpoint_until_stopped(); });
    login_writer_ = std::thread([this] { log_in_until_stopped(); });
    login_answerer_ = std::thread([this] { answer_until_stopped(); });
}

SqliteServerStore::~SqliteServerStore() {
    {
        std::lock_guard lock(logins_mutex_);
        logins_stopping_ = true;
    }
    logins_waiting_.notify_one();
    login_writer_.join();
    {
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

int64_t SqliteServerStore::schema_version() {
    return kSchemaVersion;
}

SqliteServerStore::ReaderLease SqliteServerStore::reader() {
    {
        std::lock_guard lock(readers_mutex_);
        if (!idle_readers_.empty()) {
            auto reader = std::move(idle_readers_.back());
            idle_readers_.pop_back();
            return ReaderLease(*this, std::move(reader));
        }
    }
    return ReaderLease(*this, std::make_unique<Reader>(path_));
}

std::optional<int64_t> SqliteServerStore::find_account(const Digest& custom_id) {
    auto lease = reader();
    auto use = lease->find_account.use();
    use.bind(1, bytes(custom_id));
    if (!use.step()) {
        return std::nullopt;
    }
    return use.column_int(0);
}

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

void SqliteServerStore::log_in_until_stopped() {
    std::vector<PendingLogin> batch;
    std::unique_lock lock(logins_mutex_);
    for (;;) {
        logins_waiting_.wait(lock, [this] { return !waiting_logins_.empty() || logins_stopping_; });
        // Logins still waiting when the store closes are committed first.
        if (waiting_logins_.empty()) {
            return;
        }
        batch.swap(waiting_logins_);
        lock.unlock();
        std::exception_ptr error;
        try {
            commit_logins(batch);
        } catch (...) {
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
            login.done(login.error ? std::nullopt : std::optional(login.outcome), login.error);
        }
        batch.clear();
        lock.lock();
    }
}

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
            if (sqlite3_changes(w.connection.get()) == 1) {
                outcome.player_id = sqlite3_last_insert_rowid(w.connection.get());
                outcome.newly_created = true;
            } else {
                // Another login of the same custom id created the account a moment ago.
                auto find = w.find_account.use();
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
            while (sweep.step()) {
                w.live.remove(sweep.column_int(0), sweep.column_int(1));
            }
        }
    }
    transaction.commit();
}

std::optional<int64_t> SqliteServerStore::session_player(int64_t session_id, const Digest& secret,
                                                         int64_t now) {
    auto lease = reader();
    auto use = lease->find_session.use();
    use.bind(1, session_id).bind(2, bytes(secret)).bind(3, now);
    if (!use.step()) {
        return std::nullopt;
    }
    return use.column_int(0);
}

void SqliteServerStore::end_session(int64_t session_id) {
    std::lock_guard lock(writer_mutex_);
    Writer& w = *writer_;
    auto use = w.end_session.use();
    use.bind(1, session_id);
    if (!use.step()) {
        return;
    }
    const int64_t player_id = use.column_int(0);
    // The delete commits when the statement is done.
    while (use.step()) {
    }
    w.live.remove(player_id, session_id);
}

std::optional<AccountRecord> SqliteServerStore::account(int64_t player_id) {
    auto lease = reader();
    auto use = lease->account.use();
    use.bind(1, player_id);
    if (!use.step()) {
        return std::nullopt;
    }
    return AccountRecord{player_id, use.column_text(0)};
}

NameChange SqliteServerStore::set_display_name(int64_t player_id, std::string_view name,
                                               std::string_view key,
                                               std::string_view unfolded_key) {
    std::lock_guard lock(writer_mutex_);
    Writer& w = *writer_;
    try {
        Transaction transaction(w.connection);
        {
            auto use = w.drop_name_keys.use();
            use.bind(1, player_id);
            use.step();
        }
        // Most names' two keys are one; it is kept once.
        const std::string_view keys[] = {key, unfolded_key};
        for (std::size_t i = 0; i < (key == unfolded_key ? 1u : 2u); ++i) {
            auto use = w.add_name_key.use();
            use.bind(1, player_id).bind(2, keys[i]);
            use.step();
        }
        {
            auto use = w.set_name.use();
            use.bind(1, player_id).bind(2, name).bind(3, key);
            use.step();
        }
        transaction.commit();
    } catch (const SqliteError& error) {
        if (error.code() == SQLITE_CONSTRAINT_UNIQUE ||
            error.code() == SQLITE_CONSTRAINT_PRIMARYKEY) {
            return NameChange::Taken;
        }
        throw;
    }
    tops_.forget([&](const std::string&, const std::vector<LeaderboardRow>& top) {
        return TopRows::holds(top, player_id);
    });
    return NameChange::Stored;
}

std::optional<PostedValue> SqliteServerStore::posted_value(int64_t player_id,
                                                           std::string_view statistic) {
    auto lease = reader();
    auto use = lease->posted_value.use();
    use.bind(1, player_id).bind(2, statistic);
    if (!use.step()) {
        return std::nullopt;
    }
    return PostedValue{static_cast<int32_t>(use.column_int(0)), use.column_int(1)};
}

void SqliteServerStore::set_statistics(int64_t player_id, std::span<const StatisticValue> values,
                                       int64_t now) {
    std::lock_guard lock(writer_mutex_);
    Writer& w = *writer_;
    Transaction transaction(w.connection);
    for (const StatisticValue& statistic : values) {
        auto use = w.set_statistic.use();
        use.bind(1, player_id)
            .bind(2, statistic.name)
            .bind(3, statistic.value)
            .bind(4, w.next_update)
            .bind(5, now);
        use.step();
        ++w.next_update;
    }
    transaction.commit();
    tops_.forget([&](const std::string& statistic, const std::vector<LeaderboardRow>& top) {
        return std::any_of(values.begin(), values.end(), [&](const StatisticValue& value) {
            return value.name == statistic && TopRows::reached_by(top, player_id, value.value);
        });
    });
}

std::vector<LeaderboardRow> SqliteServerStore::read_rows(std::string_view statistic, int64_t start,
                                                         int64_t max) {
    auto lease = reader();
    auto use = lease->leaderboard.use();
    use.bind(1, statistic).bind(2, max).bind(3, start);
    std::vector<LeaderboardRow> rows;
    while (use.step()) {
        rows.push_back(
            {use.column_int(0), use.column_text(1), static_cast<int32_t>(use.column_int(2))});
    }
    return rows;
}

std::vector<LeaderboardRow> SqliteServerStore::leaderboard(std::string_view statistic,
                                                           int64_t start, int max) {
    return tops_.page(statistic, start, max,
                      [this](std::string_view name, int64_t from, int64_t count) {
                          return read_rows(name, from, count);
                      });
}

std::optional<LeaderboardPlace> SqliteServerStore::leaderboard_place(std::string_view statistic,
                                                                     int64_t player_id) {
    auto lease = reader();
    auto use = lease->leaderboard_place.use();
    use.bind(1, statistic).bind(2, player_id);
    if (!use.step()) {
        return std::nullopt;
    }
    return LeaderboardPlace{use.column_int(1), static_cast<int32_t>(use.column_int(0))};
}

void SqliteServerStore::import_players(std::size_t count,
                                       const std::function<ImportedPlayer(std::size_t)>& make) {
    std::lock_guard lock(writer_mutex_);
    Writer& w = *writer_;
    Statement insert(w.connection,
                     "INSERT INTO accounts(custom_id_hash, display_name, name_key, created_at) "
                     "VALUES(?1, ?2, ?3, 0) RETURNING player_id");
    Statement insert_key(w.connection, "INSERT INTO name_keys(name_key, player_id) VALUES(?2, ?1)");
    // A million players' index pages fit in memory, so the import never spills pages mid-way.
    w.connection.exec("PRAGMA cache_size = -1048576");
    Transaction transaction(w.connection);
    for (std::size_t i = 0; i < count; ++i) {
        const ImportedPlayer player = make(i);
        int64_t player_id = 0;
        {
            auto use = insert.use();
            use.bind(1, bytes(player.custom_id));
            if (player.display_name) {
                use.bind(2, *player.display_name).bind(3, player.name_key);
            } else {
                use.bind_null(2).bind_null(3);
            }
            use.step();
            player_id = use.column_int(0);
        }
        if (player.display_name) {
            auto use = insert_key.use();
            use.bind(1, player_id).bind(2, player.name_key);
            use.step();
        }
        for (const StatisticValue& statistic : player.statistics) {
            auto use = w.set_statistic.use();
            use.bind(1, player_id).bind(2, statistic.name).bind(3, statistic.value);
            use.bind(4, w.next_update++).bind(5, int64_t{0});
            use.step();
        }
    }
    transaction.commit();
    w.connection.exec(kWriterCacheSize);
    tops_.forget([](const std::string&, const std::vector<LeaderboardRow>&) { return true; });
}

std::optional<CloudSave> SqliteServerStore::cloud_save(int64_t player_id) {
    std::lock_guard lock(writer_mutex_);
    Statement read(writer_->connection,
                   "SELECT version, body, saved_at FROM cloud_saves WHERE player_id = ?1");
    auto use = read.use();
    use.bind(1, player_id);
    if (!use.step()) {
        return std::nullopt;
    }
    return CloudSave{use.column_int(0), use.column_text(1).value_or(""), use.column_int(2)};
}

SaveWrite SqliteServerStore::put_cloud_save(int64_t player_id, int64_t base_version,
                                            std::string_view body, int64_t now) {
    std::lock_guard lock(writer_mutex_);
    Connection& connection = writer_->connection;
    Transaction transaction(connection);
    int64_t kept = 0;
    {
        Statement read(connection, "SELECT version FROM cloud_saves WHERE player_id = ?1");
        auto use = read.use();
        use.bind(1, player_id);
        if (use.step()) {
            kept = use.column_int(0);
        }
    }
    if (kept != base_version) {
        return {false, kept};
    }
    Statement write(connection,
                    "INSERT INTO cloud_saves(player_id, version, body, saved_at) VALUES(?1, ?2, "
                    "?3, ?4) ON CONFLICT(player_id) DO UPDATE SET version = excluded.version, "
                    "body = excluded.body, saved_at = excluded.saved_at");
    auto use = write.use();
    use.bind(1, player_id).bind(2, kept + 1).bind(3, body).bind(4, now);
    use.step();
    transaction.commit();
    return {true, kept + 1};
}

bool SqliteServerStore::add_transfer_code(const TransferCodeRequest& request) {
    constexpr int64_t kDay = 24 * 60 * 60;
    std::lock_guard lock(writer_mutex_);
    Connection& connection = writer_->connection;
    Transaction transaction(connection);
    {
        Statement forget(connection,
                         "DELETE FROM transfer_codes WHERE player_id = ?1 AND created_at <= ?2");
        auto use = forget.use();
        use.bind(1, request.player_id).bind(2, request.now - kDay);
        use.step();
    }
    {
        Statement count(connection, "SELECT count(*) FROM transfer_codes WHERE player_id = ?1");
        auto use = count.use();
        use.bind(1, request.player_id);
        use.step();
        if (use.column_int(0) >= request.max_per_day) {
            return false;
        }
    }
    Statement add(connection,
                  "INSERT INTO transfer_codes(code_hash, player_id, created_at, expires_at) "
                  "VALUES(?1, ?2, ?3, ?4)");
    auto use = add.use();
    use.bind(1, bytes(request.code_hash))
        .bind(2, request.player_id)
        .bind(3, request.now)
        .bind(4, request.expires_at);
    use.step();
    transaction.commit();
    return true;
}

std::optional<int64_t> SqliteServerStore::redeem_transfer_code(const Digest& code_hash,
                                                               const Digest& custom_id,
                                                               int64_t now) {
    std::lock_guard lock(writer_mutex_);
    Connection& connection = writer_->connection;
    Transaction transaction(connection);
    int64_t player_id = 0;
    {
        Statement use_up(connection,
                         "UPDATE transfer_codes SET used_at = ?2 WHERE code_hash = ?1 AND used_at "
                         "IS NULL AND expires_at > ?2 RETURNING player_id");
        auto use = use_up.use();
        use.bind(1, bytes(code_hash)).bind(2, now);
        if (!use.step()) {
            return std::nullopt;
        }
        player_id = use.column_int(0);
    }
    Statement link(connection,
                   "INSERT INTO linked_devices(custom_id_hash, player_id, linked_at) VALUES(?1, "
                   "?2, ?3) ON CONFLICT(custom_id_hash) DO UPDATE SET player_id = "
                   "excluded.player_id, linked_at = excluded.linked_at");
    auto use = link.use();
    use.bind(1, bytes(custom_id)).bind(2, player_id).bind(3, now);
    use.step();
    transaction.commit();
    return player_id;
}

}  // namespace server
