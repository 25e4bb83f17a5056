// Statistics and the leaderboard against the real server: ownership, rules, order, pages.
#include <algorithm>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/server/server_fixture.h"

namespace server_test {
namespace {

TEST_P(StoreTest, StatisticsOfOnePlayerCannotTouchAnothers) {
    // Anna's whole reply is kept, since her player_id is needed for the forged request below; for
    // Bob the ticket is enough.
    const Reply anna = login_reply("device-stats-anna");
    const std::string bob = login("device-stats-bob1");
    const std::string anna_ticket = anna.value["session_ticket"];
    ASSERT_EQ(set_name(anna_ticket, "Anna").status, 200);
    ASSERT_EQ(set_name(bob, "Bob").status, 200);
    ASSERT_EQ(set_statistic(anna_ticket, "TownRank", 5).status, 200);
    ASSERT_EQ(set_statistic(bob, "TownRank", 7).status, 200);

    // Naming another player in the body changes nothing but the sender's own row.
    const Reply sneaky = post("/api/v1/statistics",
                              {{"player_id", anna.value["player_id"]},
                               {"statistics", {{{"name", "TownRank"}, {"value", 1}}}}},
                              bob);
    // The extra player_id is ignored rather than refused, and the write lands on the player the
    // ticket belongs to. Bob therefore drops from 7 to 1 and falls behind Anna, who keeps her 5.
    ASSERT_EQ(sneaky.status, 200);
    const auto board = rows(leaderboard(bob, "statistic=TownRank"));
    ASSERT_EQ(board.size(), 2u);
    EXPECT_EQ(board[0], (std::pair<json, int>{"Anna", 5}));
    EXPECT_EQ(board[1], (std::pair<json, int>{"Bob", 1}));
}

TEST_P(StoreTest, StatisticRules) {
    const std::string ticket = login("device-stats-rules");
    // Both parameters are json, so the cases can pass a fraction or a string where an integer
    // belongs.
    const auto entry = [](json name, json value) { return json{{"name", name}, {"value", value}}; };
    // Ten entries are the most one request may carry, and the same name may repeat within it; the
    // eleventh below is what tips the request into a refusal.
    json ten = json::array();
    for (int i = 0; i < 10; ++i) {
        ten.push_back(entry("TownRank", i));
    }
    json eleven = ten;
    eleven.push_back(entry("TownRank", 10));
    // Values are accepted from 0 to 1000000 inclusive, with one case just outside each end.
    // 2147483648 is one past the signed 32-bit maximum, so it must be refused and not wrapped.
    // Names match exactly, including case, and one undeclared name refuses a request whose other
    // entry is valid.
    const struct {
        json statistics;
        int status;
    } cases[] = {
        {json::array({entry("TownRank", 1000000)}), 200},
        {json::array({entry("TownRank", 0)}), 200},
        {ten, 200},
        {json::array({entry("TownRank", 1000001)}), 400},
        {json::array({entry("TownRank", -1)}), 400},
        {json::array({entry("TownRank", 2147483648LL)}), 400},
        {json::array({entry("TownRank", 1.5)}), 400},
        {json::array({entry("TownRank", "5")}), 400},
        {json::array({json{{"name", "TownRank"}}}), 400},
        // Only the game's declared statistics have a leaderboard.
        {json::array({entry("Stat0", 1)}), 400},
        {json::array({entry("townrank", 1)}), 400},
        {json::array({entry("", 1)}), 400},
        {json::array({entry(std::string(64, 'S'), 1)}), 400},
        {json::array({entry("TownRank", 1), entry("Gold", 1)}), 400},
        {eleven, 400},
        {json::array(), 400},
        {json::object(), 400},
    };
    for (const auto& c : cases) {
        const Reply reply = post("/api/v1/statistics", {{"statistics", c.statistics}}, ticket);
        EXPECT_EQ(reply.status, c.status) << c.statistics.dump() << ": " << reply.body;
        if (c.status == 400) {
            // A refusal has to mention the offending field, so a 400 raised for some unrelated
            // reason would not pass.
            EXPECT_NE(reply.body.find("statistics"), std::string::npos) << reply.body;
        }
    }
    // Leaving the field out has a message of its own, unlike the cases above, where it is present
    // with bad contents.
    EXPECT_EQ(post("/api/v1/statistics", json::object(), ticket).value["message"],
              "statistics is missing");
}

// Runs each test against a live server and keeps the players' tickets by index, so tickets[i]
// belongs to player i. Call add_players at most once per test and before anything else adds a
// ticket: its names and device numbers restart at zero, which would break that match.
class LeaderboardTest : public StoreTest {
  protected:
    // Players "P00" to "P<n-1>", each logged in and named, tickets kept in order.
    void add_players(int n) {
        for (int i = 0; i < n; ++i) {
            tickets.push_back(login("device-board-" + std::to_string(100 + i)));
            // Pads the number to two digits, so 9 gives "P09" and 10 gives "P10".
            ASSERT_EQ(set_name(tickets.back(), std::string(i < 10 ? "P0" : "P") + std::to_string(i))
                          .status,
                      200);
        }
    }
    // Reads the board with the first player's ticket, so at least one player must have been added.
    // Rows without a name become "(none)" to keep every row in the compared list.
    std::vector<std::string> names(const std::string& query) {
        std::vector<std::string> out;
        for (const auto& [name, value] : rows(leaderboard(tickets[0], query))) {
            out.push_back(name.is_null() ? "(none)" : name.get<std::string>());
        }
        return out;
    }
    std::vector<std::string> tickets;
};

TEST_P(LeaderboardTest, OrderIsByValueThenByTheEarlierUpdate) {
    ASSERT_NO_FATAL_FAILURE(add_players(12));
    // Indexed by player. P00, P02 and P05 share the value 5 and are sent in that order, which is
    // the order they must keep on the board.
    const int values[] = {5, 9, 5, 1, 7, 5, 3, 8, 2, 6, 4, 0};
    for (int i = 0; i < 12; ++i) {
        ASSERT_EQ(set_statistic(tickets[i], "TownRank", values[i]).status, 200);
    }
    const std::vector<std::string> top = {"P01", "P07", "P04", "P09", "P00",
                                          "P02", "P05", "P10", "P06", "P08"};
    EXPECT_EQ(names("statistic=TownRank&version=0&start=0&max=10"), top);

    // Positions count from 0 over the whole board, not within the page: with twelve players,
    // starting at 10 leaves the rows 10 and 11.
    const Reply rest = leaderboard(tickets[0], "statistic=TownRank&start=10&max=10");
    ASSERT_EQ(rest.value["entries"].size(), 2u);
    EXPECT_EQ(rest.value["entries"][0]["position"], 10);
    EXPECT_EQ(rest.value["entries"][0]["display_name"], "P03");
    EXPECT_EQ(rest.value["entries"][1]["position"], 11);
    EXPECT_EQ(names("statistic=TownRank&max=3"), (std::vector<std::string>{"P01", "P07", "P04"}));

    // An update moves the player; sending an unchanged value keeps its place among equals.
    ASSERT_EQ(set_statistic(tickets[11], "TownRank", 10).status, 200);
    // P00 sends the 5 it already has. If that counted as a new update, it would drop behind P02
    // and P05 in the check of rows 5 to 7.
    ASSERT_EQ(set_statistic(tickets[0], "TownRank", 5).status, 200);
    EXPECT_EQ(names("statistic=TownRank&max=5"),
              (std::vector<std::string>{"P11", "P01", "P07", "P04", "P09"}));
    EXPECT_EQ(names("statistic=TownRank&start=5&max=3"),
              (std::vector<std::string>{"P00", "P02", "P05"}));
    // Dropping to an equal value later ranks it after those who got there first.
    ASSERT_EQ(set_statistic(tickets[1], "TownRank", 5).status, 200);
    // P01 fell from 9 to 5 and is now the latest of four players with 5, so it comes after P05.
    // P11, P07 and P04 fill rows 0 to 2, which is why the page from 3 opens with P09.
    EXPECT_EQ(names("statistic=TownRank&start=3&max=5"),
              (std::vector<std::string>{"P09", "P00", "P02", "P05", "P01"}));
}

TEST_P(LeaderboardTest, EntriesCarryPlayerIdsAndAPlayerReadsItsOwnPlace) {
    ASSERT_NO_FATAL_FAILURE(add_players(6));
    const int values[] = {5, 9, 5, 1, 7, 5};
    std::vector<std::string> ids;
    for (int i = 0; i < 6; ++i) {
        ASSERT_EQ(set_statistic(tickets[i], "TownRank", values[i]).status, 200);
        // The ids come from the account route, so the board and the place route are both checked
        // against a third source.
        ids.push_back(get("/api/v1/account", tickets[i]).value["player_id"]);
    }
    // Order: P01 9, P04 7, P00 5, P02 5, P05 5, P03 1.
    const int expected_order[] = {1, 4, 0, 2, 5, 3};
    const Reply board = leaderboard(tickets[0], "statistic=TownRank");
    ASSERT_EQ(board.value["entries"].size(), 6u);
    for (int position = 0; position < 6; ++position) {
        const int player = expected_order[position];
        EXPECT_EQ(board.value["entries"][position]["player_id"], ids[player]) << position;
        // Each player asks with its own ticket; the place must agree with the row the board shows
        // at the same zero-based position.
        const Reply place = get("/api/v1/leaderboard/place?statistic=TownRank", tickets[player]);
        ASSERT_EQ(place.status, 200) << place.body;
        EXPECT_EQ(place.value["player_id"], ids[player]);
        EXPECT_EQ(place.value["position"], position) << "player " << player;
        EXPECT_EQ(place.value["value"], values[player]);
    }
    // Moving changes the place at once, ties ranked by who got there first.
    ASSERT_EQ(set_statistic(tickets[3], "TownRank", 5).status, 200);
    EXPECT_EQ(get("/api/v1/leaderboard/place?statistic=TownRank", tickets[3]).value["position"], 5);
    ASSERT_EQ(set_statistic(tickets[3], "TownRank", 10).status, 200);
    EXPECT_EQ(get("/api/v1/leaderboard/place?statistic=TownRank", tickets[3]).value["position"], 0);
    EXPECT_EQ(get("/api/v1/leaderboard/place?statistic=TownRank", tickets[1]).value["position"], 1);

    const std::string newcomer = login("device-board-newcomer");
    // Having no value yet is not an error: the answer is 200 with a null position and value, which
    // can't be mistaken for position 0 or a value of 0.
    const Reply unranked = get("/api/v1/leaderboard/place?statistic=TownRank", newcomer);
    EXPECT_EQ(unranked.status, 200);
    EXPECT_TRUE(unranked.value["position"].is_null());
    EXPECT_TRUE(unranked.value["value"].is_null());
    EXPECT_EQ(get("/api/v1/leaderboard/place?statistic=Gold", newcomer).status, 400);
    EXPECT_EQ(get("/api/v1/leaderboard/place?statistic=TownRank").status, 401);
}

TEST_P(LeaderboardTest, ReadsAreLimitedPerSession) {
    // The restart comes before the logins, so both sessions live on the server that has the limit.
    options_.reads_per_minute = 3;
    start();
    // Both tickets come from the same device, so the second one still being served below shows
    // that the allowance belongs to the session and not to the player or the device.
    const std::string first = login("device-reads-0001");
    const std::string second = login("device-reads-0001");
    EXPECT_EQ(leaderboard(first, "statistic=TownRank").status, 200);
    EXPECT_EQ(get("/api/v1/leaderboard/place?statistic=TownRank", first).status, 200);
    EXPECT_EQ(leaderboard(first, "statistic=TownRank&start=10").status, 200);
    // Two board reads and one place read used up the three, so the two routes share one count.
    const Reply refused = leaderboard(first, "statistic=TownRank");
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.value["error"], "TooManyRequests");
    EXPECT_FALSE(refused.retry_after.empty());
    EXPECT_EQ(get("/api/v1/leaderboard/place?statistic=TownRank", first).status, 429);
    EXPECT_EQ(leaderboard(second, "statistic=TownRank").status, 200);
    // Moves the test's clock instead of waiting; after a minute the refused session may read
    // again.
    advance(std::chrono::minutes(1));
    EXPECT_EQ(leaderboard(first, "statistic=TownRank").status, 200);
}

// The first rows are kept between reads: every change that reaches them shows at once, in any
// page within them or across their end.
TEST_P(LeaderboardTest, TheTopFollowsEveryChangeThatReachesIt) {
    // One row of the expected board, kept beside the server. A larger updated number means a later
    // change and 0 means no value was sent yet; player is the order of creation and the last
    // tie-breaker.
    struct Standing {
        json name;
        int value = 0;
        int updated = 0;
        int player = 0;
    };
    std::vector<Standing> model;
    int updates = 0;
    // Sends the value and applies the same rule to the model: an unchanged value keeps its old
    // place among equals. The test for updated == 0 lets a first value of 0 count as an update
    // although the model already holds 0. tickets and model must grow together, as one index
    // serves both.
    const auto set = [&](std::size_t who, int value) {
        ASSERT_EQ(set_statistic(tickets[who], "TownRank", value).status, 200);
        if (model[who].value != value || model[who].updated == 0) {
            model[who].value = value;
            model[who].updated = ++updates;
        }
    };
    ASSERT_NO_FATAL_FAILURE(add_players(2));
    for (int i = 0; i < 2; ++i) {
        model.push_back({std::string("P0") + std::to_string(i), 0, 0, i});
    }
    // 101 players above them, one more than the rows kept.
    for (int i = 0; i < 101; ++i) {
        tickets.push_back(login("device-top-" + std::to_string(1000 + i)));
        model.push_back({json(), 0, 0, 2 + i});
        // These players get 1000 to 1100, so the last one added leads. With P00 and P01 at 10 and
        // 20 below them, the board has 103 rows.
        ASSERT_NO_FATAL_FAILURE(set(tickets.size() - 1, 1000 + i));
    }
    ASSERT_NO_FATAL_FAILURE(set(0, 10));
    ASSERT_NO_FATAL_FAILURE(set(1, 20));
    const auto expect_board = [&](const std::string& step) {
        std::vector<Standing> order = model;
        // Highest value first, then the earlier update, then the earlier player. Only value has a
        // and b swapped between the two sides, which turns that one comparison to descending.
        std::sort(order.begin(), order.end(), [](const Standing& a, const Standing& b) {
            return std::tie(b.value, a.updated, a.player) < std::tie(a.value, b.updated, b.player);
        });
        // The first three pages end at or before row 100. The last covers rows 98 to 102, so it
        // crosses the end of the kept rows and reaches the end of the 103-row board; each page
        // must be full.
        for (const auto& [start, max] : {std::pair{0, 10}, {0, 100}, {95, 5}, {98, 5}}) {
            const Reply page =
                leaderboard(tickets[0], "statistic=TownRank&start=" + std::to_string(start) +
                                            "&max=" + std::to_string(max));
            const json& entries = page.value["entries"];
            ASSERT_EQ(entries.size(), static_cast<std::size_t>(max)) << step;
            for (int i = 0; i < max; ++i) {
                const Standing& want = order[static_cast<std::size_t>(start + i)];
                EXPECT_EQ(entries[i]["position"], start + i) << step;
                EXPECT_EQ(entries[i]["display_name"], want.name) << step << " at " << start + i;
                EXPECT_EQ(entries[i]["value"], want.value) << step << " at " << start + i;
            }
        }
    };
    // This read comes before the changes, so the steps below test rows that have already been read
    // once and not a first load.
    ASSERT_NO_FATAL_FAILURE(expect_board("first read"));
    // P00 goes from the last row to the first and moves everyone else down by one, which pushes a
    // row out of the top hundred.
    ASSERT_NO_FATAL_FAILURE(set(0, 5000));
    ASSERT_NO_FATAL_FAILURE(expect_board("a player rose to the top"));
    // With P00 back at the bottom, the row it had displaced must return to the top hundred.
    ASSERT_NO_FATAL_FAILURE(set(0, 0));
    ASSERT_NO_FATAL_FAILURE(expect_board("the top player fell out"));
    // The values 1100 down to 1001 fill rows 0 to 99 and 1000 stands at row 100. P01 reaches 1000
    // later, so it lands on row 101 and the kept rows must not change.
    ASSERT_NO_FATAL_FAILURE(set(1, 1000));
    ASSERT_NO_FATAL_FAILURE(expect_board("a tie just below the kept rows"));
    // Now P01 ties with row 99. The earlier holder keeps that row and P01 takes row 100, the first
    // one outside.
    ASSERT_NO_FATAL_FAILURE(set(1, 1001));
    ASSERT_NO_FATAL_FAILURE(expect_board("a tie with the last kept row"));
    // The holder of 1050 stands at row 50, so P01 enters at 51 and the player with 1001 slides out
    // to row 100.
    ASSERT_NO_FATAL_FAILURE(set(1, 1050));
    ASSERT_NO_FATAL_FAILURE(expect_board("a player rose into the middle"));
    // Only the name changes here, no value, yet the first row must show it at once. The last
    // ticket belongs to the player with 1100, who leads the board, and model.back() is that same
    // player.
    ASSERT_EQ(set_name(tickets.back(), "Topper").status, 200);
    model.back().name = "Topper";
    ASSERT_NO_FATAL_FAILURE(expect_board("the top player took a name"));
}

TEST_P(LeaderboardTest, NamesComeBackAsTheyWereStored) {
    // The samples hold what JSON has to treat with care: letters of more than one UTF-8 byte,
    // quotes and a backslash.
    const char* const stored[] = {"Zo\xc3\xab \xc3\x9cnal", "Say \"hi\"", "Back\\slash", "Plain"};
    for (std::size_t i = 0; i < std::size(stored); ++i) {
        tickets.push_back(login("device-board-name-" + std::to_string(i)));
        ASSERT_EQ(set_name(tickets.back(), stored[i]).status, 200) << stored[i];
        // Values fall from 10 to 7, so row i of the board belongs to stored[i].
        ASSERT_EQ(set_statistic(tickets.back(), "TownRank", 10 - static_cast<int>(i)).status, 200);
    }
    const Reply board = leaderboard(tickets[0], "statistic=TownRank");
    ASSERT_EQ(board.value["entries"].size(), std::size(stored)) << board.body;
    for (std::size_t i = 0; i < std::size(stored); ++i) {
        // Compares after the JSON is parsed, so a name escaped twice or not at all would differ
        // here.
        EXPECT_EQ(board.value["entries"][i]["display_name"], stored[i]);
    }
}

TEST_P(LeaderboardTest, PlayersWithoutNamesShowNone) {
    ASSERT_NO_FATAL_FAILURE(add_players(1));
    // The unnamed player gets the higher value, so its null name has to appear in the first row,
    // ahead of a named one.
    const std::string unnamed = login("device-board-unnamed");
    ASSERT_EQ(set_statistic(unnamed, "TownRank", 50).status, 200);
    ASSERT_EQ(set_statistic(tickets[0], "TownRank", 40).status, 200);
    const Reply board = leaderboard(tickets[0], "statistic=TownRank");
    ASSERT_EQ(board.value["entries"].size(), 2u);
    EXPECT_TRUE(board.value["entries"][0]["display_name"].is_null());
    EXPECT_EQ(board.value["entries"][0]["value"], 50);
    EXPECT_EQ(board.value["entries"][1]["display_name"], "P00");
}

TEST_P(LeaderboardTest, QueryRules) {
    ASSERT_NO_FATAL_FAILURE(add_players(1));
    ASSERT_EQ(set_statistic(tickets[0], "TownRank", 3).status, 200);
    // The board holds one row. Starting past its end is still a good request with no entries, up
    // to a start of 10000; 10001 is refused. max runs from 1 to 100, the one version accepted here
    // is 0, and statistic can't be left out.
    const struct {
        const char* query;
        int status;
        std::size_t entries;
    } cases[] = {
        {"statistic=TownRank&version=0&start=0&max=1", 200, 1},
        {"statistic=TownRank&max=100", 200, 1},
        {"statistic=TownRank&start=1", 200, 0},
        {"statistic=TownRank&start=10000", 200, 0},
        {"statistic=TownRank&start=10001", 400, 0},
        {"statistic=TownRank&version=1", 400, 0},
        {"statistic=TownRank&version=-1", 400, 0},
        {"statistic=Unknown", 400, 0},
        {"statistic=TownRank&max=0", 400, 0},
        {"statistic=TownRank&max=101", 400, 0},
        {"statistic=TownRank&max=ten", 400, 0},
        {"statistic=TownRank&start=-1", 400, 0},
        {"statistic=TownRank&version=1.5", 400, 0},
        {"statistic=Town-Rank", 400, 0},
        {"max=10", 400, 0},
    };
    for (const auto& c : cases) {
        const Reply reply = leaderboard(tickets[0], c.query);
        EXPECT_EQ(reply.status, c.status) << c.query << ": " << reply.body;
        if (c.status == 200) {
            EXPECT_EQ(reply.value["entries"].size(), c.entries) << c.query;
        } else {
            // Every refused query must carry the same error code, whichever parameter was at
            // fault.
            EXPECT_EQ(reply.value["error"], "InvalidParameter") << c.query;
        }
    }
}

// Runs every LeaderboardTest case once on SQLite and once on PostgreSQL, so ordering, ties and
// limits must come out the same on both stores.
INSTANTIATE_TEST_SUITE_P(Stores, LeaderboardTest, ::testing::Values(Store::Sqlite, Store::Postgres),
                         store_name);

}  // namespace
}  // namespace server_test
