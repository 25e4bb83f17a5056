// Moving to a new street through the real binary: a crash right after the confirmation still
// makes the whole move at the next start, a crash before it makes none of it.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/scenarios/played.h"

namespace {

using Json = nlohmann::json;

// A saved street with a mall, a level-5 photocopy store, 4 reputation and the coins of a long
// street, imported into a fresh data folder.
class GrownStreet {
  public:
    GrownStreet() {
        const auto save = dir_.path() / "save.json";
        // The stream is a temporary that closes at the end of this statement, so the whole save is
        // on disk before the import below reads it.
        std::ofstream(save) << R"({"format": "shopstreet save", "version": 1, "keys": [
 {"key": "LotName0", "type": "string", "value": "Mall"},
 {"key": "LotLevel0", "type": "int", "value": 1},
 {"key": "LotItem0", "type": "string", "value": "Jewelry"},
 {"key": "LotName1", "type": "string", "value": "Photocopy Store"},
 {"key": "LotLevel1", "type": "int", "value": 5},
 {"key": "LotItem1", "type": "string", "value": "Paper"},
 {"key": "LotBought0", "type": "int", "value": 9},
 {"key": "PlayerMoney", "type": "string", "value": "123456"},
 {"key": "FirstTimePlaying", "type": "int", "value": 0},
 {"key": "StreetCoinsEarned", "type": "string", "value": "500000000"},
 {"key": "StreetReputation", "type": "int", "value": 4}]})";
        // A constructor cannot use ASSERT, which returns from the function, so the result is kept
        // and each test checks imported() before it plays.
        imported_ = run_game("--import-save '" + save.string() + "' --data-dir '" + data() + "'",
                             "", dir_.path());
    }

    // Each call is a new start on the same data folder, which is how a start after a kill finds
    // what the killed one left.
    Played play(const std::string& script) const {
        return play_game(
            "--headless --offline --start-scene town --script - --data-dir '" + data() + "'",
            script, dir_.path());
    }
    const GameRun& imported() const { return imported_; }

  private:
    std::string data() const { return (dir_.path() / "data").string(); }
    TempDir dir_;
    GameRun imported_;
};

// Leaves the confirmation open and unanswered; the line a test appends decides whether the move is
// made.
const char* kAskToMove = "frames 2\ntap StreetButton\nframes 1\ntap MoveButton\nframes 1\n";

TEST(StreetScenario, ACrashRightAfterTheConfirmationStillMakesTheWholeMove) {
    GrownStreet street;
    ASSERT_EQ(street.imported().exit_code, 0) << street.imported().err;
    const Played before = street.play("frames 1\nstate\nevent quit\n");
    ASSERT_EQ(before.run.exit_code, 0) << before.run.err;
    const Json perks = Json::parse(std::ifstream(SHOPSTREET_SOURCE_DIR "/data/perks.json"));
    // The expected gain follows the tuning file instead of a fixed number: the save's 5e8 coins
    // divided by coins_per_point, raised to gain_power and rounded down. With 1e6 and 0.5, for
    // example, 500 to the power 0.5 is 22.36, so 22 points.
    const int gain = static_cast<int>(std::floor(
        std::pow(5e8 / perks["coins_per_point"].get<double>(), perks["gain_power"].get<double>())));
    ASSERT_EQ(before.states.at(0)["Manager_Street"]["m_Reputation"], 4);

    // No frames line stands between the answer and the kill, so the move has to survive on what
    // was stored by then.
    const Played moving = street.play(std::string(kAskToMove) + "tap MoveYes\nkill\n");
    // Signal 9 cannot be caught, so the game gets no chance to save on its way out.
    ASSERT_EQ(moving.run.signal, 9) << moving.run.err;

    const Played after = street.play("frames 2\nstate\n");
    ASSERT_EQ(after.run.exit_code, 0) << after.run.err;
    const Json& moved = after.states.at(0);
    // The gain is added to the 4 points the save came with and does not replace them.
    EXPECT_EQ(moved["Manager_Street"]["m_Reputation"], 4 + gain);
    EXPECT_EQ(moved["Manager_Street"]["m_Moves"], 1);
    EXPECT_EQ(moved["Manager_Street"]["m_CoinsEarned"].get<double>(), 0);
    const Json& gm = moved["Manager_GameManager"];
    for (const Json& name : gm["m_LotName"]) {
        EXPECT_EQ(name, "Lot");
    }
    // The new street starts with 60, whatever the old one held; the imported 123456 must be gone.
    EXPECT_EQ(gm["m_PlayerMoney"].get<double>(), 60);
    EXPECT_EQ(gm["m_LotPrices"][0]["m_Bought"], 0);
}

TEST(StreetScenario, ACrashBeforeTheConfirmationKeepsTheOldStreetWhole) {
    GrownStreet street;
    ASSERT_EQ(street.imported().exit_code, 0) << street.imported().err;
    const Played asking = street.play(std::string(kAskToMove) + "shown MoveConfirm\nkill\n");
    ASSERT_EQ(asking.run.signal, 9) << asking.run.err;
    // Proves that the question was really on screen when the kill came. Otherwise an unchanged
    // street would say nothing about an unanswered confirmation.
    ASSERT_EQ(asking.prints.at(0), "MoveConfirm: shown");

    const Played after = street.play("frames 2\nstate\n");
    ASSERT_EQ(after.run.exit_code, 0) << after.run.err;
    const Json& kept = after.states.at(0);
    EXPECT_EQ(kept["Manager_Street"]["m_Reputation"], 4);
    EXPECT_EQ(kept["Manager_Street"]["m_Moves"], 0);
    EXPECT_EQ(kept["Manager_GameManager"]["m_LotName"][0], "Mall");
    // Still the 9 of the imported save, where a finished move would have set it to 0.
    EXPECT_EQ(kept["Manager_GameManager"]["m_LotPrices"][0]["m_Bought"], 9);
}

}  // namespace
