// The SQLite store's writer and reader connections, their prepared statements and the reader pool.
#include <limits>

#include "server/sqlite_connections.h"

namespace server {

namespace {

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

}  // namespace

SqliteServerStore::Writer::Writer(const std::string& path)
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

void SqliteServerStore::Writer::count_sessions() {
    live.clear();
    Statement all(connection, "SELECT player_id, session_id FROM sessions");
    auto use = all.use();
    while (use.step()) {
        live.add(use.column_int(0), use.column_int(1), std::numeric_limits<int>::max());
    }
    live_counted = true;
}

Connection SqliteServerStore::Writer::prepare(const std::string& path) {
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

SqliteServerStore::Reader::Reader(const std::string& path)
    : connection(open(path)),
      find_account(connection, kFindAccount),
      find_session(connection, kFindSession),
      account(connection, kAccount),
      posted_value(connection, kPostedValue),
      leaderboard(connection, kLeaderboard),
      leaderboard_place(connection, kLeaderboardPlace) {}

Connection SqliteServerStore::Reader::open(const std::string& path) {
    Connection connection(path);
    connection.exec("PRAGMA query_only = ON");
    return connection;
}

SqliteServerStore::ReaderLease::~ReaderLease() {
    std::lock_guard lock(store_.readers_mutex_);
    store_.idle_readers_.push_back(std::move(reader_));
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

}  // namespace server
