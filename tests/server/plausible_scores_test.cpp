// Scores the game could have made: a value's rise since it last changed is bounded by what play
// reaches in that time, and a post beyond it is refused and logged with the stored value kept.
#include <string>
#include <vector>

#include "tests/server/server_fixture.h"

namespace server_test {
namespace {

class PlausibleScores : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        options_.statistics = server::ServerOptions{}.statistics;
        start();
    }

    // The player's own value, or null without one.
    json own_value(const std::string& ticket) const {
        return get("/api/v1/leaderboard/place?statistic=TownRank", ticket).value["value"];
    }
};

constexpr int kBurst = server::kTownRankBurst;
constexpr int kPerHour = static_cast<int>(server::kTownRankRisePerHour);

TEST_P(PlausibleScores, AFreshAccountPostingAMillionIsRefusedAndLogged) {
    const Reply logged_in = login_reply("device-cheat-0001");
    const std::string ticket = logged_in.value["session_ticket"];
    const std::string player = logged_in.value["player_id"];
    advance(std::chrono::minutes(10));

    const Reply refused = set_statistic(ticket, "TownRank", 1'000'000);
    EXPECT_EQ(refused.status, 422) << refused.body;
    EXPECT_EQ(refused.value["error"], "Implausible");
    EXPECT_NE(refused.value["message"].get<std::string>().find("implausible"), std::string::npos);
    EXPECT_TRUE(own_value(ticket).is_null());
    EXPECT_TRUE(rows(leaderboard(ticket, "statistic=TownRank")).empty());

    const auto lines = log_lines();
    const auto logged = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find("implausible TownRank from player " + player + ": 1000000") !=
               std::string::npos;
    });
    ASSERT_NE(logged, lines.end()) << ::testing::PrintToString(lines);
    EXPECT_NE(logged->find("the stored value is kept"), std::string::npos) << *logged;
}

TEST_P(PlausibleScores, APostAtTheBoundIsTakenOneBeyondItIsRefusedAndTheStoredValueKept) {
    const std::string ticket = login("device-steady-001");
    // A fresh account may post the burst at once, and no more.
    EXPECT_EQ(set_statistic(ticket, "TownRank", kBurst + 1).status, 422);
    EXPECT_EQ(set_statistic(ticket, "TownRank", kBurst).status, 200);

    advance(std::chrono::hours(1));
    const int bound = kBurst + kBurst + kPerHour;
    const Reply beyond = set_statistic(ticket, "TownRank", bound + 1);
    EXPECT_EQ(beyond.status, 422) << beyond.body;
    EXPECT_EQ(own_value(ticket), kBurst);
    EXPECT_EQ(set_statistic(ticket, "TownRank", bound).status, 200);
    EXPECT_EQ(own_value(ticket), bound);

    // The rise counts from the value just taken, and a value may always fall.
    EXPECT_EQ(set_statistic(ticket, "TownRank", bound + kBurst + 1).status, 422);
    EXPECT_EQ(set_statistic(ticket, "TownRank", bound + kBurst).status, 200);
    EXPECT_EQ(set_statistic(ticket, "TownRank", 3).status, 200);
    EXPECT_EQ(own_value(ticket), 3);

    // Half an hour allows half an hour's rise.
    advance(std::chrono::minutes(30));
    EXPECT_EQ(set_statistic(ticket, "TownRank", 3 + kBurst + kPerHour / 2 + 1).status, 422);
    EXPECT_EQ(set_statistic(ticket, "TownRank", 3 + kBurst + kPerHour / 2).status, 200);
}

TEST_P(PlausibleScores, AValueRepeatedInOneCallIsJudgedByTheOneThatCounts) {
    const std::string ticket = login("device-repeat-001");
    const json twice = {
        {"statistics",
         {{{"name", "TownRank"}, {"value", 1'000'000}}, {{"name", "TownRank"}, {"value", 4}}}}};
    EXPECT_EQ(post("/api/v1/statistics", twice, ticket).status, 200);
    EXPECT_EQ(own_value(ticket), 4);
    const json backwards = {
        {"statistics",
         {{{"name", "TownRank"}, {"value", 4}}, {{"name", "TownRank"}, {"value", 1'000'000}}}}};
    EXPECT_EQ(post("/api/v1/statistics", backwards, ticket).status, 422);
    EXPECT_EQ(own_value(ticket), 4);
}

INSTANTIATE_TEST_SUITE_P(Stores, PlausibleScores, ::testing::Values(Store::Sqlite, Store::Postgres),
                         store_name);

}  // namespace
}  // namespace server_test
