// The SQLite store's schema: the migrations that bring a database file up to this server's version.
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "server/sqlite_connections.h"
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

}  // namespace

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

int64_t SqliteServerStore::schema_version() {
    return kSchemaVersion;
}

}  // namespace server
