// Many clients at once against the real server: no errors, one account per device, no lost update.
#include <set>
#include <string>
#include <thread>

#include "tests/server/server_fixture.h"

namespace server_test {
namespace {

// Sixteen threads log in, set names and post statistics at the same moment, and the results are
// judged after all have been joined. Each thread writes just its own outcome slot, so the test
// needs no lock, and failures are counted there instead of asserted inside the threads.
TEST_P(StoreTest, ConcurrentLoginsAndUpdatesLoseNothing) {
    constexpr int kThreads = 16;
    constexpr int kUpdates = 25;
    struct Outcome {
        std::string shared_player;
        bool shared_created = false;
        int failures = 0;
    };
    // Sized up front, because the threads keep references to the elements and growth would move
    // them.
    std::vector<Outcome> outcomes(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is copied since the loop goes on changing it, while outcome refers to this thread's
        // own slot.
        threads.emplace_back([this, t, &outcome = outcomes[t]] {
            const auto count = [&](const Reply& reply) { outcome.failures += reply.status != 200; };
            // Every thread logs in the same new device at once: one account must come of it.
            const Reply shared = login_reply("device-shared-0001");
            count(shared);
            outcome.shared_player = shared.value.value("player_id", "");
            outcome.shared_created = shared.value.value("newly_created", false);

            const Reply own = login_reply("device-thread-" + std::to_string(100 + t));
            count(own);
            const std::string ticket = own.value.value("session_ticket", "");
            count(set_name(ticket, "Thread " + std::to_string(t)));
            for (int i = 1; i <= kUpdates; ++i) {
                // The factor keeps the threads' ranges apart: thread 3 ends at 3025, below thread
                // 4's first value, 4001.
                count(set_statistic(ticket, "TownRank", t * 1000 + i));
                if (i % 5 == 0) {
                    count(leaderboard(ticket, "statistic=TownRank&max=10"));
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }

    std::set<std::string> shared_players;
    int created = 0;
    for (const Outcome& outcome : outcomes) {
        EXPECT_EQ(outcome.failures, 0);
        shared_players.insert(outcome.shared_player);
        created += outcome.shared_created;
    }
    EXPECT_EQ(shared_players.size(), 1u);
    EXPECT_EQ(created, 1);

    // The reader posts no statistic, so it must not add a row to the board.
    const std::string reader = login("device-reader-0001");
    const auto board = rows(leaderboard(reader, "statistic=TownRank&max=100"));
    ASSERT_EQ(board.size(), static_cast<std::size_t>(kThreads));
    for (int t = 0; t < kThreads; ++t) {
        // Highest value first: thread 15 ends with 15025 and takes row 0, thread 0 ends with 25
        // and takes row 15.
        const int rank = kThreads - 1 - t;
        EXPECT_EQ(board[rank].first, "Thread " + std::to_string(t));
        EXPECT_EQ(board[rank].second, t * 1000 + kUpdates);
    }
}

}  // namespace
}  // namespace server_test
