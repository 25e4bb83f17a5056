// The headless driver as a script author meets it: errors, taps, state, determinism, kills.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "services/sqlite_prefs.h"
#include "tests/app/run_game.h"

namespace {

// The script comes from the text a test passes to run_game. The data folder is a child of the
// temporary one, so it does not exist until something creates it, and two runs with the same dir
// share one save. The quotes keep a path with spaces in one piece, and tests append further
// options to the end.
std::string headless(const TempDir& dir) {
    return "--headless --start-scene town --script - --data-dir '" +
           (dir.path() / "data").string() + "'";
}

TEST(Driver, BadUsageExitsWithTwoAndTheUsage) {
    TempDir dir;
    for (const char* args :
         {"--bogus", "--seed", "--seed abc", "--frame-seconds 0", "--script x.txt", "--size 10",
          "--interactive", "--headless --interactive --script x.txt"}) {
        // Wrong usage ends with 2, while a faulty script or a refused tap ends with 1, so a caller
        // can tell them apart.
        const GameRun run = run_game(args, "", dir.path());
        EXPECT_EQ(run.exit_code, 2) << args;
        EXPECT_NE(run.err.find("usage: shopstreet"), std::string::npos) << args;
    }
}

TEST(Driver, ScriptErrorsNameTheLineBeforeAnythingRuns) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"frames 2\nframes two\n", "line 2: frames wants a whole number of frames, not 'two'"},
        {"# comment\n\njump 3\n", "line 3: unknown command 'jump'"},
        {"event nap\n", "line 1: event wants pause, resume, focus-lost, focus-gained or quit"},
        {"state now\n", "line 1: state takes nothing after it"},
        {"tap\n", "line 1: tap wants one object name or path"},
    };
    for (const Case& c : cases) {
        // A folder for each case, since a store left by an earlier one would spoil the check that
        // none was created.
        TempDir dir;
        const GameRun run = run_game(headless(dir), c.script, dir.path());
        EXPECT_EQ(run.exit_code, 1) << c.script;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Nothing ran: not even the store was created.
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "data" / "prefs.sqlite3"));
    }
}

TEST(Driver, TapRefusalsStopTheRunWithTheReason) {
    TempDir dir;
    const GameRun missing = run_game(headless(dir), "frames 1\ntap NoSuchThing\n", dir.path());
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_NE(missing.err.find("line 2: cannot tap NoSuchThing: no active object"),
              std::string::npos)
        << missing.err;

    // An empty lot holds no shop, so a finger on it does nothing.
    const GameRun empty = run_game(headless(dir), "frames 1\ntap Lot0\n", dir.path());
    EXPECT_EQ(empty.exit_code, 1);
    EXPECT_NE(empty.err.find("line 2: cannot tap Lot0: "), std::string::npos) << empty.err;
}

TEST(Driver, StateIsOneJsonLineWithTheManagersAndTime) {
    TempDir dir;
    const GameRun run = run_game(headless(dir), "frames 3\nstate\nprint MoneyText\n", dir.path());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // The state takes up exactly the first line; what follows the newline is the output of print.
    const auto newline = run.out.find('\n');
    const auto state = nlohmann::json::parse(run.out.substr(0, newline));
    EXPECT_EQ(state["Time"]["frameCount"], 3);
    EXPECT_EQ(state["Time"]["timeScale"], 1.0);
    for (const char* manager : {"Class_Buildings", "Manager_GameManager", "Manager_PowerUps",
                                "Manager_Achievements", "Class_People"}) {
        EXPECT_TRUE(state.contains(manager)) << manager;
    }
    EXPECT_EQ(state["GameObject_PlayingLot"].size(), 24u);
    // The money label shows a first start's money in whole coins, on the line after the state.
    std::ifstream economy(SHOPSTREET_SOURCE_DIR "/data/economy.json");
    // Read from the shipped economy file, so retuning the starting money does not break the test.
    // A value of 99.5 would be expected as 100, as llround rounds halves away from zero.
    const double starting_money = nlohmann::json::parse(economy).at("starting_money");
    // Compares all that is left of the output, so a stray extra line fails as well.
    EXPECT_EQ(run.out.substr(newline + 1), std::to_string(std::llround(starting_money)) + "\n");
}

// Offline: the server's answers, the time of day among them, come in real time, which no seed
// repeats.
TEST(Driver, SameScriptAndSeedGiveTheSameOutput) {
    const std::string script =
        "frames 10\ntap CheatMoney\nframes 1\ntap ShopButton0\ntap ShopButton1\ntap ShopButton2\n"
        "tap ShopButton0\nseconds 40\nstate\n";
    std::string first;
    for (int i = 0; i < 2; ++i) {
        // Each run starts in an empty folder; with a shared one the second would continue the
        // first one's save and differ for that reason alone.
        TempDir dir;
        const GameRun run =
            run_game(headless(dir) + " --offline --seed 7 --cheats", script, dir.path());
        ASSERT_EQ(run.exit_code, 0) << run.err;
        // The first run only sets the expected text, and the second must match it in full, the
        // state line included.
        if (i == 0) {
            first = run.out;
        } else {
            EXPECT_EQ(run.out, first);
        }
    }
}

TEST(Driver, KillStopsAtOnceWithoutTheQuitSave) {
    TempDir dir;
    const GameRun run = run_game(headless(dir) + " --cheats",
                                 "frames 2\nsettle\ntap TutorialClose\ntap CheatMoney\n"
                                 "print MoneyText\nkill\n"
                                 "print MoneyText\n",
                                 dir.path());
    // Signal 9 cannot be caught, so no handler gets to save the game on the way out.
    EXPECT_EQ(run.signal, 9);
    // One print before the kill, none after.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1);
    // The cheat's money was never saved, so the next start shows the starting money again.
    const GameRun again = run_game(headless(dir), "frames 2\nstate\n", dir.path());
    ASSERT_EQ(again.exit_code, 0) << again.err;
    const auto state = nlohmann::json::parse(again.out);
    // A bound and not an exact figure, so the starting money can be retuned below a million
    // without touching this test.
    EXPECT_LT(state["Manager_GameManager"]["m_PlayerMoney"].get<double>(), 1000000.0);
}

TEST(Driver, DamagedStoreIsRefusedAndLeftUntouched) {
    TempDir dir;
    // No game has run in this folder yet, so the test creates it before planting the file.
    std::filesystem::create_directories(dir.path() / "data");
    const auto file = dir.path() / "data" / "prefs.sqlite3";
    // The unnamed stream closes at the end of the statement, so the text is on disk before it is
    // read back.
    std::ofstream(file) << "this is not a database, and it must stay exactly as it is";
    const std::string before = read_all(file);
    const GameRun run = run_game(headless(dir), "frames 1\n", dir.path());
    EXPECT_NE(run.exit_code, 0);
    EXPECT_NE(run.err.find(file.string()), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("untouched"), std::string::npos) << run.err;
    // Compared byte for byte, so even a repair or a rewritten header would count as touching the
    // file.
    EXPECT_EQ(read_all(file), before);
}

// A player updating from a build before the one-time wipe's flag starts with the town they had.
TEST(Driver, ATownSavedBeforeTheWipeFlagSurvivesTheUpdate) {
    TempDir dir;
    const std::string data = (dir.path() / "data").string();
    {
        std::string error;
        // Lives in its own block so that the store is closed before the game opens the same file.
        std::unique_ptr<SqlitePrefs> store = SqlitePrefs::open(data, error);
        ASSERT_NE(store, nullptr) << error;
        store->set_string("LotName0", "");
        // FirstDelete is left unset on purpose: a saved town without that flag is the whole case.
        // 4321 is the amount that must come back after the start.
        store->set_string("PlayerMoney", "4321");
    }
    const GameRun run = run_game(headless(dir), "frames 2\nstate\n", dir.path());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const auto state = nlohmann::json::parse(run.out);
    EXPECT_EQ(state["Manager_GameManager"]["m_PlayerMoney"].get<double>(), 4321.0);
    EXPECT_NE(read_all(dir.path() / "data" / "shopstreet.log")
                  .find("debug: FirstDelete: the saved town from an earlier version was kept"),
              std::string::npos);
    std::string error;
    std::unique_ptr<SqlitePrefs> store = SqlitePrefs::open(data, error);
    ASSERT_NE(store, nullptr) << error;
    // The game has exited by now, so the flag is read from what it left on disk.
    EXPECT_EQ(store->get_int("FirstDelete"), 1);
}

TEST(Driver, UnwritableDataDirectoryIsNamed) {
    TempDir dir;
    std::ofstream(dir.path() / "plain-file") << "x";
    // A path below a plain file can never become a directory, whichever user runs the test; taking
    // away write permission would not stop root.
    const auto data = dir.path() / "plain-file" / "data";
    // The options are spelled out because headless() fixes the data folder itself.
    const GameRun run =
        run_game("--headless --script - --data-dir '" + data.string() + "'", "", dir.path());
    EXPECT_NE(run.exit_code, 0);
    EXPECT_NE(run.err.find(data.string()), std::string::npos) << run.err;
}

}  // namespace
