// PostgreSQL store of accounts, sessions and statistics: versioned schema, prepared statements,
// one statement per change.
#include "server/pg_store.h"

#include <algorithm>
#include <iterator>
#include <map>

namespace server {

namespace {

// Each entry moves the schema one version up; shopstreet_schema says how many ran.
constexpr const char* kMigrations[] = {
    R"sql(
    CREATE TABLE accounts (
        player_id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
        custom_id_hash bytea NOT NULL UNIQUE,
        display_name text,
        name_key text,
        created_at bigint NOT NULL
    );
    CREATE UNIQUE INDEX accounts_by_name_key ON accounts(name_key);
    CREATE TABLE sessions (
        session_id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
        secret_hash bytea NOT NULL,
        player_id bigint NOT NULL REFERENCES accounts(player_id),
        expires_at bigint NOT NULL
    );
    CREATE INDEX sessions_by_player ON sessions(player_id, session_id);
    CREATE INDEX sessions_by_expiry ON sessions(expires_at);
    CREATE SEQUENCE statistic_updates;
    CREATE TABLE statistics (
        player_id bigint NOT NULL REFERENCES accounts(player_id),
        name text NOT NULL,
        value integer NOT NULL,
        updated_seq bigint NOT NULL,
        PRIMARY KEY (player_id, name)
    );
    CREATE INDEX statistics_ranking ON statistics(name, value DESC, updated_seq, player_id);
    )sql",
    // Players per value of each statistic, kept by a trigger, so that a player's position is a
    // sum over the values above it plus the players tied with it, never a count of everyone
    // ahead. A move locks its two counts in value order, so that two players passing each other
    // never wait on one another in a circle.
    R"sql(
    CREATE TABLE statistic_counts (
        name text NOT NULL,
        value integer NOT NULL,
        players bigint NOT NULL,
        PRIMARY KEY (name, value)
    );
    INSERT INTO statistic_counts SELECT name, value, count(*) FROM statistics GROUP BY name, value;
    CREATE FUNCTION count_statistic_values() RETURNS trigger LANGUAGE plpgsql AS $$
    BEGIN
        IF TG_OP = 'UPDATE' AND OLD.value = NEW.value THEN
            RETURN NULL;
        END IF;
        IF TG_OP = 'DELETE' OR (TG_OP = 'UPDATE' AND OLD.value < NEW.value) THEN
            UPDATE statistic_counts SET players = players - 1
                WHERE name = OLD.name AND value = OLD.value;
        END IF;
        IF TG_OP <> 'DELETE' THEN
            INSERT INTO statistic_counts VALUES (NEW.name, NEW.value, 1)
                ON CONFLICT (name, value) DO UPDATE SET players = statistic_counts.players + 1;
        END IF;
        IF TG_OP = 'UPDATE' AND OLD.value > NEW.value THEN
            UPDATE statistic_counts SET players = players - 1
                WHERE name = OLD.name AND value = OLD.value;
        END IF;
        RETURN NULL;
    END $$;
    CREATE TRIGGER statistics_counted AFTER INSERT OR DELETE OR UPDATE OF value ON statistics
        FOR EACH ROW EXECUTE FUNCTION count_statistic_values();
    )sql",
    // Every key a player's name holds, each unique among all players' keys: the folded one kept
    // on the account and, for names stored from now on, the one of the name as written.
    R"sql(
    CREATE TABLE name_keys (
        name_key text PRIMARY KEY,
        player_id bigint NOT NULL
    );
    CREATE INDEX name_keys_by_player ON name_keys(player_id);
    INSERT INTO name_keys SELECT name_key, player_id FROM accounts WHERE name_key IS NOT NULL;
    )sql",
    // When each value last changed, which bounds how far the next may rise; 0 for the values
    // stored before, which stand from their account's creation.
    "ALTER TABLE statistics ADD COLUMN updated_at bigint NOT NULL DEFAULT 0;",
    // The town kept for each player, the codes that move it to another computer, and the
    // devices let into an account by one.
    R"sql(
    CREATE TABLE cloud_saves (
        player_id bigint PRIMARY KEY REFERENCES accounts(player_id),
        version bigint NOT NULL,
        body text NOT NULL,
        saved_at bigint NOT NULL
    );
    CREATE TABLE transfer_codes (
        code_hash bytea PRIMARY KEY,
        player_id bigint NOT NULL REFERENCES accounts(player_id),
        created_at bigint NOT NULL,
        expires_at bigint NOT NULL,
        used_at bigint
    );
    CREATE INDEX transfer_codes_by_player ON transfer_codes(player_id, created_at);
    CREATE TABLE linked_devices (
        custom_id_hash bytea PRIMARY KEY,
        player_id bigint NOT NULL REFERENCES accounts(player_id),
        linked_at bigint NOT NULL
    );
    )sql",
};

// The number of entries is the version, so a new migration goes at the end: a database that has
// recorded 3 starts at index 3 and would pass over anything inserted earlier.
constexpr int64_t kSchemaVersion = std::size(kMigrations);

// Any number the game's processes agree on: the one lock that orders their migrations.
constexpr const char* kTakeMigrationLock = "SELECT pg_advisory_lock(7270019001)";
// The advisory lock belongs to the database session, not to a transaction. It therefore holds
// across the several transactions of a migration, and must be let go by this call or by closing
// the connection.
constexpr const char* kDropMigrationLock = "SELECT pg_advisory_unlock(7270019001)";

// Expired sessions are swept a batch at a time, every so many logins, so no login waits long.
constexpr int kLoginsPerSweep = 256;

// The session is added and the player's oldest sessions beyond the newest `$4` trimmed in one
// statement. The trim sees the sessions from before this one, so it keeps `$4 - 1` of them.
const std::vector<PgStatement> kStatements = {
    {"log_in",
     "WITH player AS (SELECT player_id FROM (SELECT player_id, 0 AS rank FROM linked_devices "
     "WHERE custom_id_hash = $1::bytea UNION ALL SELECT player_id, 1 FROM accounts WHERE "
     "custom_id_hash = $1::bytea) p ORDER BY rank LIMIT 1), "
     "added AS (INSERT INTO sessions(secret_hash, player_id, expires_at) SELECT $2::bytea, "
     "player_id, $3::bigint FROM player RETURNING session_id, player_id), "
     "trimmed AS (DELETE FROM sessions WHERE player_id = (SELECT player_id FROM player) AND "
     "session_id <= (SELECT session_id FROM sessions WHERE player_id = (SELECT player_id FROM "
     "player) ORDER BY session_id DESC OFFSET $4::int - 1 LIMIT 1)) "
     "SELECT player_id, session_id FROM added"},
    {"create_account",
     "INSERT INTO accounts(custom_id_hash, created_at) VALUES($1::bytea, $2::bigint) "
     "ON CONFLICT (custom_id_hash) DO NOTHING RETURNING player_id"},
    {"sweep_sessions",
     "DELETE FROM sessions WHERE session_id IN (SELECT session_id FROM sessions WHERE "
     "expires_at <= $1::bigint LIMIT 1000)"},
    {"session_player",
     "SELECT player_id FROM sessions WHERE session_id = $1::bigint AND secret_hash = $2::bytea "
     "AND expires_at > $3::bigint"},
    {"end_session", "DELETE FROM sessions WHERE session_id = $1::bigint"},
    {"account", "SELECT display_name FROM accounts WHERE player_id = $1::bigint"},
    {"set_name",
     "UPDATE accounts SET display_name = $2::text, name_key = $3::text WHERE player_id = "
     "$1::bigint"},
    {"drop_name_keys", "DELETE FROM name_keys WHERE player_id = $1::bigint"},
    {"add_name_keys",
     "INSERT INTO name_keys(name_key, player_id) SELECT DISTINCT k, $1::bigint FROM "
     "unnest($2::text[]) AS k"},
    // Every value of the call in one statement; rows go in name order, so two calls at once
    // lock their rows in the same order.
    {"set_statistics",
     "INSERT INTO statistics(player_id, name, value, updated_seq, updated_at) SELECT "
     "$1::bigint, n, v, nextval('statistic_updates'), $4::bigint FROM unnest($2::text[], "
     "$3::int[]) AS u(n, v) ORDER BY n ON CONFLICT (player_id, name) DO UPDATE SET value = "
     "excluded.value, updated_seq = excluded.updated_seq, updated_at = excluded.updated_at "
     "WHERE statistics.value <> excluded.value"},
    {"posted_value",
     "SELECT coalesce(s.value, 0), greatest(coalesce(s.updated_at, 0), a.created_at) FROM "
     "accounts a LEFT JOIN statistics s ON s.player_id = a.player_id AND s.name = $2::text "
     "WHERE a.player_id = $1::bigint"},
    // The page is cut from the ranking index alone; only its rows are joined with their accounts.
    {"leaderboard",
     "SELECT s.player_id, a.display_name, s.value FROM (SELECT player_id, value, updated_seq "
     "FROM statistics WHERE name = $1::text ORDER BY value DESC, updated_seq, player_id LIMIT "
     "$2::int OFFSET $3::bigint) s JOIN accounts a ON a.player_id = s.player_id ORDER BY "
     "s.value DESC, s.updated_seq, s.player_id"},
    // The players of higher values from the counts, plus those tied ahead along the ranking
    // index.
    {"leaderboard_place",
     "SELECT s.value, coalesce((SELECT sum(c.players) FROM statistic_counts c WHERE c.name = "
     "s.name AND c.value > s.value), 0)::bigint + (SELECT count(*) FROM statistics b WHERE "
     "b.name = s.name AND b.value = s.value "
     "AND (b.updated_seq, b.player_id) < (s.updated_seq, s.player_id)) FROM statistics s WHERE "
     "s.name = $1::text AND s.player_id = $2::bigint"},
    {"ping", "SELECT 1"},
    {"cloud_save", "SELECT version, body, saved_at FROM cloud_saves WHERE player_id = $1::bigint"},
    {"save_version", "SELECT version FROM cloud_saves WHERE player_id = $1::bigint"},
    {"first_save",
     "INSERT INTO cloud_saves(player_id, version, body, saved_at) VALUES($1::bigint, 1, $2::text, "
     "$3::bigint) ON CONFLICT (player_id) DO NOTHING RETURNING version"},
    {"next_save",
     "UPDATE cloud_saves SET version = version + 1, body = $3::text, saved_at = $4::bigint WHERE "
     "player_id = $1::bigint AND version = $2::bigint RETURNING version"},
    // Taken first, so that two requests of one player at once count each other's codes.
    {"lock_account", "SELECT 1 FROM accounts WHERE player_id = $1::bigint FOR UPDATE"},
    {"forget_codes",
     "DELETE FROM transfer_codes WHERE player_id = $1::bigint AND created_at <= $2::bigint"},
    {"count_codes", "SELECT count(*) FROM transfer_codes WHERE player_id = $1::bigint"},
    {"add_code",
     "INSERT INTO transfer_codes(code_hash, player_id, created_at, expires_at) VALUES($1::bytea, "
     "$2::bigint, $3::bigint, $4::bigint)"},
    // The code is used up and the device linked in one statement: both happen or neither.
    {"redeem_code",
     "WITH used AS (UPDATE transfer_codes SET used_at = $3::bigint WHERE code_hash = $1::bytea "
     "AND used_at IS NULL AND expires_at > $3::bigint RETURNING player_id) "
     "INSERT INTO linked_devices(custom_id_hash, player_id, linked_at) SELECT $2::bytea, "
     "player_id, $3::bigint FROM used ON CONFLICT (custom_id_hash) DO UPDATE SET player_id = "
     "excluded.player_id, linked_at = excluded.linked_at RETURNING player_id"},
};

// Makes a view over the digest's own bytes without copying them; the flag is true for raw bytes,
// where text() gives false.
PgParam bytes(const Digest& digest) {
    return {std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()), true};
}

// Numbers go this way too, as decimal text; the casts in the statements, such as $1::bigint, turn
// them into their column types.
PgParam text(const std::string& value) {
    return {value, false};
}

// A text[] literal: every element quoted, with its quotes and backslashes escaped.
std::string text_array(const std::vector<std::string>& items) {
    std::string out = "{";
    for (const std::string& item : items) {
        // Only the opening brace is there before the first element. Even an empty element adds its
        // two quotes, so the test is right for each later one.
        if (out.size() > 1) {
            out += ',';
        }
        out += '"';
        for (const char c : item) {
            if (c == '"' || c == '\\') {
                out += '\\';
            }
            out += c;
        }
        out += '"';
    }
    return out + "}";
}

// Brings the database from its recorded version to kSchemaVersion, one transaction per step. It
// needs a connection with no transaction open, and leaves it so when it succeeds.
void migrate(PgConnection& connection) {
    // Another process that is migrating makes this call wait. The version is read only after the
    // lock is held, so the process that waited sees the finished schema and runs nothing twice.
    connection.exec(kTakeMigrationLock);
    try {
        // A new database gets its single row with version 0, which makes the loop below run every
        // migration; an existing row is left as it is.
        connection.exec(
            "CREATE TABLE IF NOT EXISTS shopstreet_schema (version bigint NOT NULL); "
            "INSERT INTO shopstreet_schema SELECT 0 WHERE NOT EXISTS "
            "(SELECT 1 FROM shopstreet_schema)");
        const int64_t version =
            connection.exec("SELECT max(version) FROM shopstreet_schema").integer(0, 0);
        // A newer schema may have changed tables in ways these statements do not know, so the
        // server refuses to start on it and changes nothing.
        if (version > kSchemaVersion) {
            throw std::runtime_error("the database was made by a newer server (schema version " +
                                     std::to_string(version) + ")");
        }
        // A database at version 2 with five migrations runs the entries at indexes 2, 3 and 4 and
        // records 3, 4 and 5 in turn.
        for (int64_t v = version; v < kSchemaVersion; ++v) {
            // The migration and its new version number commit together. If a step fails, the
            // database stays at the last complete version and the next start resumes from there.
            connection.exec("BEGIN");
            try {
                connection.exec(kMigrations[v]);
                connection.exec(
                    ("UPDATE shopstreet_schema SET version = " + std::to_string(v + 1)).c_str());
                connection.exec("COMMIT");
            } catch (...) {
                // PostgreSQL refuses other statements in a failed transaction, so it must end
                // before the outer handler can run the unlock.
                connection.exec("ROLLBACK");
                throw;
            }
        }
    } catch (...) {
        // Reached for a schema that is too new as well as for a failed step, so that waiting
        // processes are not held up by this one.
        connection.exec(kDropMigrationLock);
        throw;
    }
    connection.exec(kDropMigrationLock);
}

}  // namespace

// The connection string is copied into the pool rather than moved, because the migration's own
// connection needs it again. An exception from connecting or migrating leaves the constructor, so
// a store that exists has an up-to-date schema.
PgServerStore::PgServerStore(std::string conninfo, int connections,
                             std::chrono::milliseconds top_max_age,
                             std::function<void(std::string_view)> log)
    : pool_(conninfo, kStatements, connections, std::move(log)), tops_(top_max_age) {
    // The migration runs on a connection of its own, before any statement is prepared.
    PgConnection connection(conninfo, {});
    // The pool has opened nothing so far. Its connections are given kStatements, which name tables
    // that may exist only once this has run.
    migrate(connection);
}

int64_t PgServerStore::schema_version() {
    return kSchemaVersion;
}

// Tries to open a session first and creates an account only when no player is found, so the usual
// login takes one statement. A custom id that is both linked to a player and has an account of its
// own logs in as the linked player, whose rank is 0 against 1. Without BEGIN, each statement
// commits by itself.
std::optional<LoginOutcome> PgServerStore::log_in(const LoginRequest& request) {
    const std::string expires = std::to_string(request.expires_at);
    // The statement skips `keep - 1` old sessions, and PostgreSQL refuses a negative OFFSET, so
    // the least allowed is 1. With 3 to keep and sessions 5, 6, 7 and 8 stored, OFFSET 2 lands on
    // 6; 5 and 6 go, leaving 7, 8 and the new one. With fewer than 3 stored, the subquery is null
    // and nothing is deleted.
    const std::string keep = std::to_string(std::max(request.max_sessions, 1));
    const std::string now = std::to_string(request.now);
    return pool_.with_connection([&](PgConnection& db) -> std::optional<LoginOutcome> {
        const auto open_session = [&] {
            return db.run("log_in", {bytes(request.custom_id), bytes(request.secret), text(expires),
                                     text(keep)});
        };
        // Declared inside the work, since the pool may run the whole lambda a second time on a
        // fresh connection and the outcome must then start over.
        LoginOutcome outcome;
        PgRows opened = open_session();
        // No row means that neither a linked device nor an account has this custom id; no session
        // was added either.
        if (opened.size() == 0) {
            if (!request.create_account) {
                return std::nullopt;
            }
            // Another login of the same custom id may create the account a moment before.
            outcome.newly_created =
                db.run("create_account", {bytes(request.custom_id), text(now)}).size() == 1;
            // The account is committed by now, whoever created it, so the same statement finds it
            // and adds the session.
            opened = open_session();
            if (opened.size() == 0) {
                throw std::runtime_error("account vanished while logging in");
            }
        }
        outcome.player_id = opened.integer(0, 0);
        outcome.session_id = opened.integer(0, 1);
        // fetch_add returns the count before this login, hence the + 1: the 256th login sweeps.
        // Several logins at once may pass the limit before the reset and each sweep, which costs
        // time but deletes only expired sessions. The count is kept per process.
        if (logins_since_sweep_.fetch_add(1) + 1 >= kLoginsPerSweep) {
            logins_since_sweep_ = 0;
            db.run("sweep_sessions", {text(now)});
        }
        return outcome;
    });
}

// An unknown id, a wrong secret and an expired session all give the same empty result. A session
// expiring at 100 is valid at 99 and refused at 100, the same moment from which the sweep may
// delete it, so no sweep ends a session that is still accepted.
std::optional<int64_t> PgServerStore::session_player(int64_t session_id, const Digest& secret,
                                                     int64_t now) {
    const std::string id = std::to_string(session_id);
    const std::string at = std::to_string(now);
    return pool_.with_connection([&](PgConnection& db) -> std::optional<int64_t> {
        const PgRows rows = db.run("session_player", {text(id), bytes(secret), text(at)});
        if (rows.size() == 0) {
            return std::nullopt;
        }
        return rows.integer(0, 0);
    });
}

// Ending a session that is already gone deletes no row and is no error, so it can be repeated
// freely.
void PgServerStore::end_session(int64_t session_id) {
    const std::string id = std::to_string(session_id);
    pool_.with_connection([&](PgConnection& db) { db.run("end_session", {text(id)}); });
}

std::optional<AccountRecord> PgServerStore::account(int64_t player_id) {
    const std::string id = std::to_string(player_id);
    return pool_.with_connection([&](PgConnection& db) -> std::optional<AccountRecord> {
        const PgRows rows = db.run("account", {text(id)});
        // No row means no such account. An account that has not chosen a name does have a row,
        // with a null name, and so returns a record.
        if (rows.size() == 0) {
            return std::nullopt;
        }
        return AccountRecord{player_id, rows.text(0, 0)};
    });
}

// A name is free when none of its keys is held by another player. The database's unique indexes
// decide that, not a check beforehand, which another process could overtake.
NameChange PgServerStore::set_display_name(int64_t player_id, std::string_view name,
                                           std::string_view key, std::string_view unfolded_key) {
    const std::string id = std::to_string(player_id);
    const std::string new_name(name);
    const std::string new_key(key);
    // The two keys may be equal, for a name that folding leaves alone; the statement's DISTINCT
    // then stores one row instead of colliding with itself.
    const std::string keys = text_array({new_key, std::string(unfolded_key)});
    const NameChange change = pool_.with_connection([&](PgConnection& db) {
        // The player's old keys go and the new ones come in one transaction, so that a name
        // another process takes meanwhile is refused to one of the two.
        db.exec("BEGIN");
        try {
            // The old keys must go first, or a player changing only the way a name is written
            // would collide with their own key.
            db.run("drop_name_keys", {text(id)});
            db.run("add_name_keys", {text(id), text(keys)});
            db.run("set_name", {text(id), text(new_name), text(new_key)});
            db.exec("COMMIT");
        } catch (const PgError& error) {
            // Brings the old keys back and ends the transaction, so the connection does not return
            // to the pool with one still open.
            db.exec("ROLLBACK");
            // 23505 is PostgreSQL's unique violation: a key in name_keys, or the folded one on
            // accounts, belongs to someone else. Any other error goes on to the caller.
            if (error.sqlstate() == "23505") {
                return NameChange::Taken;
            }
            throw;
        }
        return NameChange::Stored;
    });
    // Kept leaderboard rows carry display names, so those showing this player are dropped. This
    // waits until after the commit; rows read again before it would still have the old name.
    if (change == NameChange::Stored) {
        tops_.forget([&](const std::string&, const std::vector<LeaderboardRow>& top) {
            return TopRows::holds(top, player_id);
        });
    }
    return change;
}

// Empty only when the account does not exist. A statistic never posted gives 0 with the account's
// creation time, and a value stored before change times were kept, with updated_at 0, also counts
// from the creation.
std::optional<PostedValue> PgServerStore::posted_value(int64_t player_id,
                                                       std::string_view statistic) {
    const std::string id = std::to_string(player_id);
    const std::string name(statistic);
    return pool_.with_connection([&](PgConnection& db) -> std::optional<PostedValue> {
        const PgRows rows = db.run("posted_value", {text(id), text(name)});
        if (rows.size() == 0) {
            return std::nullopt;
        }
        // The value column is a 32-bit integer, so the narrowing loses nothing.
        return PostedValue{static_cast<int32_t>(rows.integer(0, 0)), rows.integer(0, 1)};
    });
}

// Writes all values in one statement, so they are stored together or not at all. A value equal to
// the stored one changes nothing: the player keeps their place among ties and the time of the last
// change.
void PgServerStore::set_statistics(int64_t player_id, std::span<const StatisticValue> values,
                                   int64_t now) {
    // One row per statistic: when a call names one twice, its last value counts.
    std::map<std::string, int32_t> latest;
    for (const StatisticValue& statistic : values) {
        // PostgreSQL refuses an ON CONFLICT update that touches one row twice, so duplicates must
        // be merged here. A call with score 5 and then score 9 sends only 9.
        latest[statistic.name] = statistic.value;
    }
    std::vector<std::string> names;
    std::vector<std::string> numbers;
    // Both lists are filled in the map's order, so the nth name matches the nth number when unnest
    // pairs them up again.
    for (const auto& [name, value] : latest) {
        names.push_back(name);
        numbers.push_back(std::to_string(value));
    }
    const std::string id = std::to_string(player_id);
    const std::string name_list = text_array(names);
    std::string value_list = "{";
    for (const std::string& number : numbers) {
        // Decimal numbers need no quotes or escapes, so 5 and -3 simply become {5,-3}. With no
        // values both arrays are {} and the statement writes no row.
        value_list += (value_list.size() > 1 ? "," : "") + number;
    }
    value_list += "}";
    const std::string at = std::to_string(now);
    pool_.with_connection([&](PgConnection& db) {
        db.run("set_statistics", {text(id), text(name_list), text(value_list), text(at)});
    });
    // Runs after the write, so that rows read again include it. Only statistics named in this call
    // can be dropped, and of those only the ones whose kept rows the new value concerns; the rest
    // stay.
    tops_.forget([&](const std::string& statistic, const std::vector<LeaderboardRow>& top) {
        const auto value = latest.find(statistic);
        return value != latest.end() && TopRows::reached_by(top, player_id, value->second);
    });
}

// Reads straight from the database, past the kept rows. `start` counts from 0, so a start of 10
// with a max of 5 gives the 11th to 15th. Ties go to the player whose value was stored first, in
// the same order that leaderboard_place counts by.
std::vector<LeaderboardRow> PgServerStore::read_rows(std::string_view statistic, int64_t start,
                                                     int64_t max) {
    const std::string name(statistic);
    const std::string limit = std::to_string(max);
    const std::string offset = std::to_string(start);
    return pool_.with_connection([&](PgConnection& db) {
        const PgRows rows = db.run("leaderboard", {text(name), text(limit), text(offset)});
        std::vector<LeaderboardRow> out;
        out.reserve(static_cast<std::size_t>(rows.size()));
        // Fewer rows than asked for, or none, is the normal result near or past the end of the
        // ranking.
        for (int i = 0; i < rows.size(); ++i) {
            // The name stays optional here, as a player can have a statistic before choosing a
            // name.
            out.push_back(
                {rows.integer(i, 0), rows.text(i, 1), static_cast<int32_t>(rows.integer(i, 2))});
        }
        return out;
    });
}

// Goes through the kept first rows and hands them read_rows as the way to the database. Each such
// read takes a pool connection of its own, so this must not be called from work that already holds
// one: with a pool of one it would wait for itself.
std::vector<LeaderboardRow> PgServerStore::leaderboard(std::string_view statistic, int64_t start,
                                                       int max) {
    return tops_.page(statistic, start, max,
                      [this](std::string_view name, int64_t from, int64_t count) {
                          return read_rows(name, from, count);
                      });
}

// Asks the database directly, so a place can be newer than the kept rows that leaderboard returns.
// The result is empty when the player has no value for the statistic.
std::optional<LeaderboardPlace> PgServerStore::leaderboard_place(std::string_view statistic,
                                                                 int64_t player_id) {
    const std::string name(statistic);
    const std::string id = std::to_string(player_id);
    return pool_.with_connection([&](PgConnection& db) -> std::optional<LeaderboardPlace> {
        const PgRows rows = db.run("leaderboard_place", {text(name), text(id)});
        if (rows.size() == 0) {
            return std::nullopt;
        }
        // The query gives the value first and the position second, the reverse of the struct.
        // Positions count from 0: with values 50, 40 and 40, the later of the two tied players has
        // one above and one tied ahead, so position 2.
        return LeaderboardPlace{rows.integer(0, 1), static_cast<int32_t>(rows.integer(0, 0))};
    });
}

// Goes through the pool like any request, so it waits while all connections are busy and fails at
// once during the pause after a failed connect. Its outcome also reaches the outage log.
bool PgServerStore::reachable() {
    try {
        pool_.with_connection([](PgConnection& db) { db.run("ping", {}); });
        return true;
    } catch (const std::exception&) {
        // A database that answers but refuses the server's statements serves no one either.
        return false;
    }
}

// An empty result means the player has never saved, which put_cloud_save expresses as version 0.
std::optional<CloudSave> PgServerStore::cloud_save(int64_t player_id) {
    const std::string id = std::to_string(player_id);
    return pool_.with_connection([&](PgConnection& db) -> std::optional<CloudSave> {
        const PgRows rows = db.run("cloud_save", {text(id)});
        if (rows.size() == 0) {
            return std::nullopt;
        }
        // The body column cannot be null; the fallback only unwraps the optional that text()
        // returns.
        return CloudSave{rows.integer(0, 0), rows.text(0, 1).value_or(""), rows.integer(0, 2)};
    });
}

// Stores the save only if the caller built it on the version now kept, so a computer with an old
// town cannot overwrite a newer one. A base of 0 stands for having seen no save.
SaveWrite PgServerStore::put_cloud_save(int64_t player_id, int64_t base_version,
                                        std::string_view body, int64_t now) {
    const std::string id = std::to_string(player_id);
    const std::string base = std::to_string(base_version);
    const std::string save(body);
    const std::string at = std::to_string(now);
    return pool_.with_connection([&](PgConnection& db) {
        // first_save writes version 1 unless a save exists. next_save needs the exact base: with 7
        // stored, base 7 writes 8 and base 6 writes nothing. The version test is part of the
        // UPDATE itself, so of two writers with the same base only one succeeds.
        const PgRows written =
            base_version == 0 ? db.run("first_save", {text(id), text(save), text(at)})
                              : db.run("next_save", {text(id), text(base), text(save), text(at)});
        if (written.size() == 1) {
            return SaveWrite{true, written.integer(0, 0)};
        }
        // Nothing was written, so the caller is told which version stands in the way. It is 0 when
        // a base was named but the player has no save.
        const PgRows kept = db.run("save_version", {text(id)});
        return SaveWrite{false, kept.size() == 0 ? 0 : kept.integer(0, 0)};
    });
}

// Limits the codes a player may get within a day by counting those still stored. Used codes count
// as well, since redeeming one only marks it. Returns false when the limit is reached, with
// nothing changed.
bool PgServerStore::add_transfer_code(const TransferCodeRequest& request) {
    // In seconds, which is therefore the unit of request.now and of the stored times.
    constexpr int64_t kDay = 24 * 60 * 60;
    const std::string id = std::to_string(request.player_id);
    const std::string now = std::to_string(request.now);
    const std::string day_ago = std::to_string(request.now - kDay);
    const std::string expires = std::to_string(request.expires_at);
    return pool_.with_connection([&](PgConnection& db) {
        db.exec("BEGIN");
        try {
            // The row lock lasts until the transaction ends, so a second request of the same
            // player waits here. Without it both could count 2 codes under a limit of 3 and each
            // add one.
            db.run("lock_account", {text(id)});
            // Must come before the count, or codes from earlier days would use up today's limit.
            db.run("forget_codes", {text(id), text(day_ago)});
            if (db.run("count_codes", {text(id)}).integer(0, 0) >= request.max_per_day) {
                // The transaction has to end before the connection goes back to the pool. This
                // also undoes the deletion of old codes, which the player's next request simply
                // repeats.
                db.exec("ROLLBACK");
                return false;
            }
            db.run("add_code", {bytes(request.code_hash), text(id), text(now), text(expires)});
            db.exec("COMMIT");
            return true;
        } catch (const StoreUnavailable&) {
            // The connection is lost, so a ROLLBACK could not be sent. The pool discards the
            // connection, and the server drops an unfinished transaction when its session ends.
            throw;
        } catch (...) {
            db.exec("ROLLBACK");
            throw;
        }
    });
}

// Uses up a code and lets the device into its owner's account. From then on log_in finds the link
// before any account the device has of its own, and a device linked earlier to another player is
// moved to this one.
std::optional<int64_t> PgServerStore::redeem_transfer_code(const Digest& code_hash,
                                                           const Digest& custom_id, int64_t now) {
    const std::string at = std::to_string(now);
    return pool_.with_connection([&](PgConnection& db) -> std::optional<int64_t> {
        const PgRows rows = db.run("redeem_code", {bytes(code_hash), bytes(custom_id), text(at)});
        // An unknown, already used or expired code gives the same empty result and links nothing.
        // When two devices send one code at once, the second update waits for the first and then
        // finds used_at set, so only one is let in.
        if (rows.size() == 0) {
            return std::nullopt;
        }
        return rows.integer(0, 0);
    });
}

}  // namespace server
