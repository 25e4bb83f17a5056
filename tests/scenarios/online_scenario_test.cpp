// The menu, the name and the leaderboard through the real binary and its own server.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scenarios/played.h"

namespace {

using Json = nlohmann::json;

// Keeps one temporary folder for the length of a test, so repeated calls of play act as successive
// starts of the game on one device. Each call is a process of its own, and what carries over, such
// as the name, the account and the server's records, does so through files in the data folder. A
// test that makes its own instance therefore begins as a new player.
class OnlineGame {
  public:
    Played play(const std::string& options, const std::string& script) const {
        // The options follow the fixed arguments as plain text, so a value with special characters
        // must bring its own quotes, as the bad addresses further down do.
        const std::string args =
            "--headless --cheats --script - --data-dir '" + data() + "' " + options;
        return play_game(args, script, dir_.path());
    }
    // Nothing here creates this folder; it is only a path under the temporary one, passed to the
    // game and used again by the tests to reach the log, the database and the device id.
    std::string data() const { return (dir_.path() / "data").string(); }

  private:
    TempDir dir_;
};

// The server loses its records: the next start's login makes a new account, which gets the
// name this device had, so the greeting and the board still carry it.
TEST(OnlineScenario, AServerThatLostItsRecordsGetsThePlayersNameBack) {
    const OnlineGame game;
    const Played first = game.play("",
                                   "settle\n"
                                   "type NameRegister Annabel\n"
                                   "tap RegisterButton\n"
                                   "settle\n"
                                   "tap AcceptButton\n"
                                   "frames 2\n"
                                   "settle\n");
    ASSERT_EQ(first.run.exit_code, 0) << first.run.err;
    // The three files go together, because SQLite in WAL mode may still hold committed records in
    // the -wal file, with -shm as its index. Each name starts with a slash as it is joined
    // directly to the folder's path.
    for (const char* file : {"/server.sqlite3", "/server.sqlite3-wal", "/server.sqlite3-shm"}) {
        // A file that is already gone is no error here: remove just returns false, so a -wal or
        // -shm that SQLite tidied away on closing does not stop the test.
        std::filesystem::remove(game.data() + file);
    }
    const Played next = game.play("", "settle\nprint WelcomeText\nstate\n");
    ASSERT_EQ(next.run.exit_code, 0) << next.run.err;
    // An ASSERT rather than an EXPECT, since the next line indexes the vector and would read past
    // its end if nothing had been printed.
    ASSERT_EQ(next.prints.size(), 1u);
    EXPECT_EQ(next.prints[0], "Welcome back, Annabel");
    ASSERT_EQ(next.states.size(), 1u);
    EXPECT_EQ(next.states[0]["Manager_AccountManager"]["m_Username"], "Annabel");
    EXPECT_NE(read_all(game.data() + "/shopstreet.log").find("New Name : Annabel"),
              std::string::npos);
}

TEST(OnlineScenario, ANameChosenOnceGreetsTheNextStartAndTheBoardListsTheShopsBought) {
    const OnlineGame game;
    // The first state line comes before the name is typed and the second after the shops are
    // bought, so states[0] shows the new account and states[1] the named player in the town.
    const Played first = game.play("",
                                   "settle\n"
                                   "state\n"
                                   "type NameRegister Annabel\n"
                                   "tap RegisterButton\n"
                                   "settle\n"
                                   "tap AcceptButton\n"
                                   "frames 2\n"
                                   "settle\n"
                                   "tap TutorialClose\n"
                                   "tap CheatMoney\n"
                                   "frames 1\n"
                                   "tap ShopButton0\n"
                                   "tap ShopButton1\n"
                                   "tap ShopButton2\n"
                                   "frames 1\n"
                                   "state\n");
    ASSERT_EQ(first.run.exit_code, 0) << first.run.err;
    ASSERT_EQ(first.states.size(), 2u);
    EXPECT_EQ(first.states[0]["PlayFab_MainLogin"]["m_LoggedIn"], true);
    EXPECT_EQ(first.states[0]["Manager_AccountManager"]["m_FirstTime"], true);
    EXPECT_TRUE(first.states[1].contains("Manager_GameManager")) << "the town is loaded";
    EXPECT_EQ(first.states[1]["Manager_AccountManager"]["m_Username"], "Annabel");
    EXPECT_EQ(first.states[1]["Manager_AccountManager"]["m_FirstTime"], false);

    // The second start has no name to type: it goes from the greeting into the town, closes the
    // panel for the time away, and only then opens the board.
    const Played next = game.play("",
                                  "settle\n"
                                  "print WelcomeText\n"
                                  "tap PlayButton\n"
                                  "frames 2\n"
                                  "settle\n"
                                  "frames 3\n"
                                  "tap OfflineClose\n"
                                  "tap LeaderboardButton\n"
                                  "settle\n"
                                  "state\n");
    ASSERT_EQ(next.run.exit_code, 0) << next.run.err;
    ASSERT_EQ(next.prints.size(), 1u);
    EXPECT_EQ(next.prints[0], "Welcome back, Annabel");
    ASSERT_EQ(next.states.size(), 1u);
    const Json& board = next.states[0]["Leaderboard_Manager"];
    // Each row of a column ends in a newline, so an exact match on one row also proves that nobody
    // else is listed.
    EXPECT_EQ(board["m_RankText"], "1\n");
    EXPECT_EQ(board["m_NameText"], "Annabel\n");
    // The score is the number of shops bought: the first start tapped ShopButton0, ShopButton1 and
    // ShopButton2 once each, which makes 3.
    EXPECT_EQ(board["m_MMRText"], "3\n");
    // The player's own line is a single value and not a column, so it carries no newline.
    EXPECT_EQ(board["m_YourRankText"], "1");
    EXPECT_EQ(board["m_YourNameText"], "Annabel");
    EXPECT_EQ(board["m_YourMMRText"], "3");

    // The account's key stays out of everything the game writes for people to read.
    const std::string id = read_all(game.data() + "/device-id").substr(0, 32);
    // The search below needs the full key. A shorter one could match by chance, and an empty one
    // is found at position 0 of any text.
    ASSERT_EQ(id.size(), 32u);
    // The log is read after both starts, so it is searched along with the output and the error
    // stream of each.
    for (const std::string& text : {first.run.out, first.run.err, next.run.out, next.run.err,
                                    read_all(game.data() + "/shopstreet.log")}) {
        EXPECT_EQ(text.find(id), std::string::npos);
    }
}

TEST(OnlineScenario, OfflineTheMenuSaysSoAndTheTownIsStillPlayable) {
    const OnlineGame game;
    // Tapping the leaderboard offline must be accepted too: a refused tap would end the script
    // with exit code 1.
    const Played run = game.play("--offline",
                                 "frames 1\n"
                                 "print WelcomeText\n"
                                 "tap PlayButton\n"
                                 "frames 2\n"
                                 "tap CheatMoney\n"
                                 "frames 1\n"
                                 "tap ShopButton0\n"
                                 "tap LeaderboardButton\n"
                                 "settle\n"
                                 "state\n");
    ASSERT_EQ(run.run.exit_code, 0) << run.run.err;
    EXPECT_EQ(run.prints, std::vector<std::string>{"Offline Mode"});
    // at(0) throws if no state was printed, which fails the test without a separate check of the
    // size.
    const Json& state = run.states.at(0);
    EXPECT_EQ(state["PlayFab_MainLogin"]["m_LoggedIn"], false);
    EXPECT_EQ(state["Manager_GameManager"]["m_LotPrices"][0]["m_Bought"], 1);
    EXPECT_EQ(state["Leaderboard_Manager"]["m_NameText"], "");
    EXPECT_NE(read_all(game.data() + "/shopstreet.log")
                  .find("Log In Error : Offline: the game runs without a server"),
              std::string::npos);
}

TEST(OnlineScenario, AServerThatCannotBeReachedLeavesTheGameOfflineButPlayable) {
    const OnlineGame game;
    // Port 1 on the local machine normally has no listener, so the login fails without any traffic
    // leaving the machine. The log must give a network reason here, unlike the one for --offline.
    const Played run = game.play("--server http://127.0.0.1:1",
                                 "settle\nprint WelcomeText\ntap PlayButton\nframes 2\nsettle\n");
    ASSERT_EQ(run.run.exit_code, 0) << run.run.err;
    EXPECT_EQ(run.prints, std::vector<std::string>{"Offline Mode"});
    EXPECT_NE(read_all(game.data() + "/shopstreet.log").find("Log In Error : Network: no answer"),
              std::string::npos);
}

TEST(OnlineScenario, BadServerAddressesAndSceneNamesStopTheStartWithTheReason) {
    const OnlineGame game;
    // Each address breaks one rule: a scheme other than http or https, no scheme, no host, port 0,
    // a port above 65535, and a port that is not a number.
    for (const char* url : {"ftp://example.org", "example.org", "http://", "http://host:0",
                            "http://host:70000", "http://host:x"}) {
        const Played run = game.play(std::string("--server '") + url + "'", "frames 1\n");
        // Exit code 2 marks a bad argument, while a script line that cannot be carried out ends
        // with 1.
        EXPECT_EQ(run.run.exit_code, 2) << url;
        EXPECT_NE(run.run.err.find("--server wants an http:// or https:// address"),
                  std::string::npos)
            << run.run.err;
    }
    const Played scene = game.play("--start-scene castle", "frames 1\n");
    EXPECT_EQ(scene.run.exit_code, 2);
    EXPECT_NE(scene.run.err.find("--start-scene wants menu or town, not castle"), std::string::npos)
        << scene.run.err;
}

TEST(OnlineScenario, TheSceneLineAndTheStartSceneBothReachTheTown) {
    const OnlineGame game;
    // The town is reached in two ways: here by a script line from a running menu, and below by an
    // argument that skips the menu.
    const Played run = game.play("--offline", "frames 1\nscene town\nframes 1\nstate\n");
    ASSERT_EQ(run.run.exit_code, 0) << run.run.err;
    EXPECT_TRUE(run.states.at(0).contains("Manager_GameManager"));
    const Played started = game.play("--offline --start-scene town", "frames 1\nstate\n");
    ASSERT_EQ(started.run.exit_code, 0) << started.run.err;
    EXPECT_TRUE(started.states.at(0).contains("Leaderboard_Manager"));
}

}  // namespace
