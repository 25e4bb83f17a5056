// The players the server benchmarks seed: the same device ids, names and town ranks in a SQLite
// file and in a database of the throwaway PostgreSQL.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "server/pg_store.h"
#include "server/sqlite_store.h"
#include "server/tickets.h"
#include "server/validation.h"
#include "tests/server/throwaway_postgres.h"

namespace bench_players {

// The device id seeded player `player` logs in with.
inline std::string custom_id(std::size_t player) {
    char text[32];
    std::snprintf(text, sizeof text, "bench-device-%07zu", player);
    return text;
}

// Writes `count` players straight into the SQLite store at `path`, each with a name and a town
// rank.
inline void seed_sqlite(const std::string& path, std::size_t count) {
    server::SqliteServerStore store(path);
    const server::NameRules names;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> rank(0, 5000);
    store.import_players(count, [&](std::size_t i) {
        server::ImportedPlayer player;
        player.custom_id = server::sha256(custom_id(i));
        char name[32];
        std::snprintf(name, sizeof name, "Player %07zu", i);
        player.display_name = name;
        player.name_key = names.key(name);
        player.statistics.push_back({"TownRank", rank(random)});
        return player;
    });
}

// The same players in a new database of the throwaway PostgreSQL, by one INSERT ... SELECT over
// generate_series; with `ranks`, their town ranks too, the players per value counted once at the
// end rather than by the trigger row by row. Its conninfo; the benchmark cannot go on without.
inline std::string seed_postgres(std::size_t count, bool ranks) {
    auto& cluster = server_test::ThrowawayPostgres::shared();
    if (!cluster.problem().empty()) {
        std::fprintf(stderr, "no PostgreSQL: %s\n", cluster.problem().c_str());
        std::exit(1);
    }
    const std::string name = cluster.new_database();
    const std::string conninfo = cluster.conninfo(name);
    server::PgServerStore{conninfo, 1};
    std::string sql =
        "INSERT INTO accounts(custom_id_hash, display_name, name_key, created_at) SELECT "
        "sha256(convert_to('bench-device-' || lpad(i::text, 7, '0'), 'UTF8')), 'Player ' || "
        "lpad(i::text, 7, '0'), 'player ' || lpad(i::text, 7, '0'), 0 FROM "
        "generate_series(0, " +
        std::to_string(count - 1) + ") i; ";
    if (ranks) {
        sql +=
            "ALTER TABLE statistics DISABLE TRIGGER statistics_counted; "
            "INSERT INTO statistics(player_id, name, value, updated_seq) SELECT player_id, "
            "'TownRank', floor(random() * 5001)::int, player_id FROM accounts; "
            "INSERT INTO statistic_counts SELECT name, value, count(*) FROM statistics GROUP "
            "BY name, value; "
            "ALTER TABLE statistics ENABLE TRIGGER statistics_counted; "
            "SELECT setval('statistic_updates', " +
            std::to_string(count) + "); ";
    }
    if (!cluster.run_sql(sql + "ANALYZE", name)) {
        std::fprintf(stderr, "seeding PostgreSQL failed\n");
        std::exit(1);
    }
    return conninfo;
}

}  // namespace bench_players
