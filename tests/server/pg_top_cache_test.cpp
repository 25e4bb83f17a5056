// The leaderboard tops a PostgreSQL store keeps: a write through the same store shows at once, a
// write through another process on the same database by the time the kept age has passed.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/pg_store.h"
#include "tests/server/throwaway_postgres.h"

namespace server_test {
namespace {

using namespace std::chrono_literals;

constexpr auto kAge = 300ms;

class PostgresStore : public ::testing::Test {
  protected:
    void SetUp() override {
        ThrowawayPostgres& cluster = ThrowawayPostgres::shared();
        SHOPSTREET_REQUIRE_POSTGRES(cluster);
        const std::string db = cluster.conninfo(cluster.new_database());
        here = std::make_unique<server::PgServerStore>(db, 2, kAge);
        // Stands for another server process: a store of its own, with tops of its own.
        there = std::make_unique<server::PgServerStore>(db, 2, kAge);
    }

    int64_t player(server::PgServerStore& store, unsigned char seed) {
        server::LoginRequest request;
        request.custom_id.fill(seed);
        request.secret.fill(seed);
        request.create_account = true;
        request.now = 1;
        request.expires_at = 1000;
        return store.log_in(request)->player_id;
    }

    static std::vector<int64_t> order(server::PgServerStore& store) {
        std::vector<int64_t> players;
        for (const server::LeaderboardRow& row : store.leaderboard("TownRank", 0, 10)) {
            players.push_back(row.player_id);
        }
        return players;
    }

    std::unique_ptr<server::PgServerStore> here;
    std::unique_ptr<server::PgServerStore> there;
};

TEST_F(PostgresStore, AKeptTopFollowsWritesHereAtOnceAndElsewhereWithinItsAge) {
    const int64_t ann = player(*here, 1);
    const int64_t bob = player(*here, 2);
    const server::StatisticValue low[] = {{"TownRank", 10}};
    const server::StatisticValue high[] = {{"TownRank", 20}};
    const server::StatisticValue top[] = {{"TownRank", 30}};
    here->set_statistics(ann, high, 0);
    here->set_statistics(bob, low, 0);
    EXPECT_EQ(order(*here), (std::vector<int64_t>{ann, bob}));
    EXPECT_EQ(order(*there), (std::vector<int64_t>{ann, bob}));
    // The other store kept its top during that read, so no later than now.
    const auto kept_at = std::chrono::steady_clock::now();

    // Through this store: seen by the very next read.
    here->set_statistics(bob, top, 0);
    EXPECT_EQ(order(*here), (std::vector<int64_t>{bob, ann}));
    here->set_display_name(ann, "Ann", "ann", "ann");
    EXPECT_EQ(here->leaderboard("TownRank", 1, 1).at(0).display_name, "Ann");

    // Through the other store: its kept top may lag, but a read begun once the age has passed
    // since the top was kept reads it again. The wait ends at the first such read however slow
    // the machine, and fails only when even that read lags.
    const auto shown_within_age = [&](const std::function<bool()>& shown) {
        for (;;) {
            const auto asked = std::chrono::steady_clock::now();
            if (shown()) {
                return true;
            }
            if (asked - kept_at >= kAge) {
                return false;
            }
            std::this_thread::sleep_for(10ms);
        }
    };
    ASSERT_TRUE(shown_within_age([&] {
        return order(*there) == std::vector<int64_t>{bob, ann};
    })) << "a write through another process stayed unseen past the kept age";
    ASSERT_TRUE(shown_within_age([&] {
        return there->leaderboard("TownRank", 1, 1).at(0).display_name == "Ann";
    })) << "a name set through another process stayed unseen past the kept age";

    // Pages past the kept rows are read from the database every time.
    const int64_t cy = player(*there, 3);
    there->set_statistics(cy, low, 0);
    EXPECT_EQ(here->leaderboard("TownRank", 2, 99).at(0).player_id, cy);
}

}  // namespace
}  // namespace server_test
