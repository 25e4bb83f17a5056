// The SQLite store's sessions, names, statistics and leaderboards, and the import of many players.
#include <algorithm>

#include "server/sqlite_connections.h"

namespace server {

// The id, the secret and the expiry are checked in one query, so a caller can't tell from nullopt
// which of them failed. A session no longer counts from the moment now reaches expires_at.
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

// Ends a session in the table and then in memory; an id without a row changes nothing. The delete
// returns the player id because live.remove needs it.
void SqliteServerStore::end_session(int64_t session_id) {
    std::lock_guard lock(writer_mutex_);
    Writer& w = *writer_;
    auto use = w.end_session.use();
    use.bind(1, session_id);
    if (!use.step()) {
        return;
    }
    // Read before stepping on, since the row's columns are gone after the next step.
    const int64_t player_id = use.column_int(0);
    // The delete commits when the statement is done.
    while (use.step()) {
    }
    w.live.remove(player_id, session_id);
}

// nullopt means there is no such player; a record with an empty display_name means a player who
// has not chosen a name.
std::optional<AccountRecord> SqliteServerStore::account(int64_t player_id) {
    auto lease = reader();
    auto use = lease->account.use();
    use.bind(1, player_id);
    if (!use.step()) {
        return std::nullopt;
    }
    return AccountRecord{player_id, use.column_text(0)};
}

// Replaces a player's name and its keys together, or reports Taken and leaves the old ones in
// place. The old keys are dropped first so that a new name sharing a key with the player's own old
// one does not clash with itself.
NameChange SqliteServerStore::set_display_name(int64_t player_id, std::string_view name,
                                               std::string_view key,
                                               std::string_view unfolded_key) {
    std::lock_guard lock(writer_mutex_);
    Writer& w = *writer_;
    // The transaction lives inside the try, so it is already rolled back when the handler runs.
    try {
        Transaction transaction(w.connection);
        {
            auto use = w.drop_name_keys.use();
            use.bind(1, player_id);
            use.step();
        }
        // Most names' two keys are one; it is kept once.
        const std::string_view keys[] = {key, unfolded_key};
        // Inserting two equal keys would break the primary key of name_keys, and the player's own
        // name would be reported as Taken.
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
        // A key held by another player can break either the primary key of name_keys or the UNIQUE
        // name_key of accounts. Other errors are not about the name and are passed on.
        if (error.code() == SQLITE_CONSTRAINT_UNIQUE ||
            error.code() == SQLITE_CONSTRAINT_PRIMARYKEY) {
            return NameChange::Taken;
        }
        throw;
    }
    // Kept tops carry display names, so those that hold this player would go on showing the old
    // one.
    tops_.forget([&](const std::string&, const std::vector<LeaderboardRow>& top) {
        return TopRows::holds(top, player_id);
    });
    return NameChange::Stored;
}

// Gives the value and the time it has stood since, and nullopt only when the account does not
// exist. A player who never posted gets 0 since the account's creation. With created_at 5000, an
// updated_at of 0 gives 5000 and one of 7000 gives 7000.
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

// Stores all the values or none. Each write takes a rising number from next_update, which ranks
// the player who reached a value first ahead of those tied later.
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
        // Posting an unchanged value leaves the row alone, so the player keeps the earlier place
        // among ties. The number is spent all the same; gaps do no harm, as only the order counts.
        use.step();
        ++w.next_update;
    }
    transaction.commit();
    // Runs after the commit because read_rows sees committed rows only: a top read again any
    // earlier could bring back the old values.
    tops_.forget([&](const std::string& statistic, const std::vector<LeaderboardRow>& top) {
        return std::any_of(values.begin(), values.end(), [&](const StatisticValue& value) {
            return value.name == statistic && TopRows::reached_by(top, player_id, value.value);
        });
    });
}

// Reads rows straight from the database, best first. start is an offset from 0: a start of 20 and
// a max of 10 skip twenty rows and give the 21st to the 30th.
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

// The place counts the players ahead, so the best is 0. With values 90, 80 and 80, the player who
// reached 80 first gets 1 and the other 2. A player without a value in this statistic gets
// nullopt.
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

// Imports all the players in one transaction, so a single failure, such as a name key already in
// use, undoes the whole import. make is called in index order while the writer is held, so logins
// and other writes wait until the end.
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
                // NULL keys never clash under a UNIQUE column, so any number of players may go
                // without a name.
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
            // Going on from next_update ranks imported values behind equal ones already stored,
            // and among themselves in import order. The time 0 makes posted_value fall back to the
            // account's creation.
            use.bind(4, w.next_update++).bind(5, int64_t{0});
            use.step();
        }
    }
    transaction.commit();
    w.connection.exec(kWriterCacheSize);
    // The import may touch any statistic, so every kept top is dropped rather than checked.
    tops_.forget([](const std::string&, const std::vector<LeaderboardRow>&) { return true; });
}

}  // namespace server
