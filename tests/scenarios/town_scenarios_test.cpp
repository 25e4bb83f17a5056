// End-to-end play through the real binary, and what a quit, pause or crash leaves behind.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/scenarios/played.h"

namespace {

using Json = nlohmann::json;

// One saved game in its own data folder, played by successive runs of the binary.
class SavedGame {
  public:
    // Cheats are off unless asked for, so a test without them has to pay from the starting money.
    // The choice holds for every run of the object, restarts included.
    explicit SavedGame(bool cheats = false) : cheats_(cheats) {}

    // Const although it changes the saved game: the changes happen in files under `dir_`, not in
    // this object. The order of calls therefore matters, as each run starts from what the last one
    // saved.
    Played play(const std::string& script) const {
        std::string args = "--headless --offline --start-scene town --script - --data-dir '" +
                           (dir_.path() / "data").string() + "'";
        if (cheats_) {
            args += " --cheats";
        }
        return play_game(args, script, dir_.path());
    }

  private:
    TempDir dir_;
    bool cheats_;
};

// Reads the game's own data from the source tree, so expected prices and limits follow the data
// when it is rebalanced. A missing or malformed file makes the parse throw, which fails the test.
Json read_data(const char* file) {
    std::ifstream in(std::string(SHOPSTREET_SOURCE_DIR "/data/") + file);
    return Json::parse(in);
}

// The part of the state that the saves carry over: the lot registry, prices, goods, money and
// the shopper kinds' progress.
Json saved_part(const Json& state) {
    const Json& gm = state.at("Manager_GameManager");
    Json out;
    // Two of these extracts are compared whole. `at` throws on a field that is absent, so a
    // renamed field fails the test and does not compare as null on both sides.
    for (const char* field : {"m_LotName", "m_LotLevels", "m_LotItems", "m_LotPrices",
                              "m_PlayerMoney", "m_ItemProduced"}) {
        out[field] = gm.at(field);
    }
    out["people"] = state.at("Class_People").at("m_PeopleList");
    return out;
}

double money(const Json& state) {
    return state.at("Manager_GameManager").at("m_PlayerMoney").get<double>();
}

// Indices of the lots whose registry entry holds `name` at `level`.
std::vector<int> lots_holding(const Json& state, const std::string& name, int level) {
    const Json& gm = state.at("Manager_GameManager");
    std::vector<int> out;
    for (std::size_t i = 0; i < gm.at("m_LotName").size(); ++i) {
        // The two arrays run in parallel: entry i of each describes lot i. The index is also the
        // number in the lot's button name, as in "Lot" + i.
        if (gm["m_LotName"][i] == name && gm["m_LotLevels"][i] == level) {
            out.push_back(static_cast<int>(i));
        }
    }
    return out;
}

// "mm:ss" as seconds, or -1 when the label shows something else.
int countdown_seconds(const std::string& text) {
    const auto digit = [&text](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
    // The length is tested first, and `||` stops there, so the indexing never leaves a short text.
    // Once all four digits are checked, `stoi` cannot throw.
    if (text.size() != 5 || text[2] != ':' || !digit(0) || !digit(1) || !digit(3) || !digit(4)) {
        return -1;
    }
    // For example, "01:58" gives 1 * 60 + 58 = 118.
    return std::stoi(text.substr(0, 2)) * 60 + std::stoi(text.substr(3, 2));
}

TEST(Scenario, ShoppersPayAndTheTownIsAsSavedAfterQuit) {
    const Json economy = read_data("economy.json");
    // Entry 0 of the prices belongs to the shop behind ShopButton0, the one bought below.
    const double first_price = economy["lot_prices"][0]["base_price"].get<double>();
    SavedGame game;
    // The first `state` follows the tap with no frame between, so the price is the only change to
    // the money by then. The second comes right before the quit, so it should equal what the quit
    // saves.
    const Played first =
        game.play("frames 2\ntap ShopButton0\nstate\nseconds 40\nstate\nevent quit\n");
    ASSERT_EQ(first.run.exit_code, 0) << first.run.err;
    ASSERT_EQ(first.states.size(), 2u);
    const Json& bought = first.states[0];
    const Json& later = first.states[1];
    EXPECT_DOUBLE_EQ(money(bought), economy["starting_money"].get<double>() - first_price);
    // The lot the shop landed on is looked up, not assumed; its index is used again after the
    // restart.
    const std::vector<int> shops = lots_holding(bought, "Photocopy Store", 1);
    ASSERT_EQ(shops.size(), 1u);
    EXPECT_GT(money(later), money(bought)) << "no shopper paid in 40 seconds";
    EXPECT_EQ(lots_holding(later, "Photocopy Store", 1), shops);

    // The state is printed before any frame, so it shows the loaded town before shoppers can
    // change it.
    const Played second = game.play("state\n");
    ASSERT_EQ(second.run.exit_code, 0) << second.run.err;
    ASSERT_EQ(second.states.size(), 1u);
    EXPECT_EQ(saved_part(second.states[0]), saved_part(later));
    // The saved registry and the lot objects are separate parts of the state. This checks that the
    // object at the same index was set up from the registry.
    const Json& lot = second.states[0]["GameObject_PlayingLot"][shops[0]];
    EXPECT_EQ(lot["m_LotName"], "Photocopy Store");
    EXPECT_EQ(lot["m_CurrentLevel"], 1);
}

TEST(Scenario, TappingTwoEqualShopsMergesThemAndTheMergeOutlivesACrash) {
    SavedGame game(/*cheats=*/true);
    // Three equal shops and one of another kind: two to merge, and two bystanders that must not
    // change.
    const Played shopping = game.play(
        "frames 1\ntap CheatMoney\nframes 1\ntap ShopButton0\ntap ShopButton0\ntap ShopButton0\n"
        "tap ShopButton1\nstate\nevent quit\n");
    ASSERT_EQ(shopping.run.exit_code, 0) << shopping.run.err;
    const std::vector<int> copies = lots_holding(shopping.states.at(0), "Photocopy Store", 1);
    ASSERT_EQ(copies.size(), 3u);
    // The first and the last copy are used, which leaves `copies[1]` as the equal shop that must
    // stay at level 1. The first lot tapped is emptied and the second is raised.
    const int selected = copies[0];
    const int target = copies[2];
    const std::string selected_name = "Lot" + std::to_string(selected);
    const std::string target_name = "Lot" + std::to_string(target);

    // The three states show the selection after one tap, the registry straight after the second
    // tap, and the lots one frame later.
    const Played merging = game.play("frames 1\ntap " + selected_name + "\nframes 1\nstate\ntap " +
                                     target_name + "\nstate\nframes 1\nstate\nkill\n");
    ASSERT_EQ(merging.run.signal, 9) << merging.run.err;
    ASSERT_EQ(merging.states.size(), 3u);
    const Json& picked = merging.states[0]["Manager_GameManager"];
    // One tap only selects: the state turns to 1 and remembers the lot's index and name for the
    // second tap to use.
    EXPECT_EQ(picked["m_SelectingState"], 1);
    EXPECT_EQ(picked["m_LotSelectedIndex"], selected);
    EXPECT_EQ(picked["m_SelectedLotName"], "Photocopy Store");

    const Json& merged = merging.states[1]["Manager_GameManager"];
    EXPECT_EQ(merged["m_SelectingState"], 0);
    EXPECT_EQ(merged["m_LotName"][target], "Photocopy Store");
    EXPECT_EQ(merged["m_LotLevels"][target], 2);
    // An emptied lot goes back to the name "Lot", level 0 and the item "None", so all three have
    // to be reset together.
    EXPECT_EQ(merged["m_LotName"][selected], "Lot");
    EXPECT_EQ(merged["m_LotLevels"][selected], 0);
    EXPECT_EQ(merged["m_LotItems"][selected], "None");
    // The untouched shops stay as they were.
    EXPECT_EQ(merged["m_LotLevels"][copies[1]], 1);
    EXPECT_EQ(lots_holding(merging.states[1], "Food Store", 1).size(), 1u);
    // Read from the third state, because the lot objects are checked after a frame while the
    // registry above is checked before one.
    const Json& lots = merging.states[2]["GameObject_PlayingLot"];
    EXPECT_EQ(lots[target]["m_CurrentLevel"], 2);
    EXPECT_EQ(lots[selected]["m_CurrentLevel"], 0);

    // The tap saved the town, so the crash right after it loses nothing.
    const Played after = game.play("state\n");
    ASSERT_EQ(after.run.exit_code, 0) << after.run.err;
    const Json& restored = after.states.at(0)["Manager_GameManager"];
    EXPECT_EQ(restored["m_LotName"], merged["m_LotName"]);
    EXPECT_EQ(restored["m_LotLevels"], merged["m_LotLevels"]);
}

// Two taps in one frame, as quick fingers or the window's queued events give them, come before
// any lot has dimmed itself: the rules alone refuse to make a bookstore of two level-1 shops.
TEST(Scenario, TwoTapsInOneFrameCannotCombineLevelOneShops) {
    SavedGame game(/*cheats=*/true);
    const Played shopping = game.play(
        "frames 2\ntap CheatMoney\nframes 2\ntap ShopButton0\nframes 1\ntap ShopButton1\n"
        "frames 2\nstate\nevent quit\n");
    ASSERT_EQ(shopping.run.exit_code, 0) << shopping.run.err;
    const std::vector<int> copy = lots_holding(shopping.states.at(0), "Photocopy Store", 1);
    const std::vector<int> food = lots_holding(shopping.states.at(0), "Food Store", 1);
    ASSERT_EQ(copy.size(), 1u);
    ASSERT_EQ(food.size(), 1u);

    // Which lots hold the shops is known only from the first run's state, so the taps need a
    // second run.
    const Played tapping = game.play("frames 1\ntap Lot" + std::to_string(copy[0]) + "\ntap Lot" +
                                     std::to_string(food[0]) + "\nframes 2\nstate\n");
    ASSERT_EQ(tapping.run.exit_code, 0) << tapping.run.err;
    const Json& after = tapping.states.at(0);
    // Comparing the index lists, not just their sizes, also shows that neither shop moved to
    // another lot.
    EXPECT_EQ(lots_holding(after, "Photocopy Store", 1), copy);
    EXPECT_EQ(lots_holding(after, "Food Store", 1), food);
    EXPECT_TRUE(lots_holding(after, "Bookstore", 1).empty());
    // The refused pair must leave nothing selected, or the next tap would count as the second half
    // of a merge.
    EXPECT_EQ(after["Manager_GameManager"]["m_SelectingState"], 0);
}

TEST(Scenario, ACrashRightAfterAPurchaseKeepsMoneyPriceAndShop) {
    SavedGame game;
    // No frame, pause or quit comes between the tap and the kill, so the purchase itself has to
    // write the save.
    const Played buying = game.play("frames 2\ntap ShopButton0\nstate\nkill\n");
    ASSERT_EQ(buying.run.signal, 9) << buying.run.err;
    const Json& bought = buying.states.at(0);
    ASSERT_EQ(lots_holding(bought, "Photocopy Store", 1).size(), 1u);
    EXPECT_EQ(bought["Manager_GameManager"]["m_LotPrices"][0]["m_Bought"], 1);

    const Played restart = game.play("state\n");
    ASSERT_EQ(restart.run.exit_code, 0) << restart.run.err;
    // Compares money, prices and lots as one, since a save holding only part of the purchase would
    // leave the player with a free shop or a lost payment.
    EXPECT_EQ(saved_part(restart.states.at(0)), saved_part(bought));
}

// With cheat money the first thing bought can be a power-up, before the town was ever saved.
TEST(Scenario, ABoughtPowerUpLevelAndThePaymentOutliveACrash) {
    const Json spawn = read_data("powerups.json")["spawn"];
    SavedGame game(/*cheats=*/true);
    // The first state gives the money before the purchase and the second the money after it. The
    // kill follows at once, with no quit to save the town.
    const Played buying = game.play(
        "frames 1\ntap CheatMoney\nframes 1\nstate\ntap PowerUpsButton\nframes 1\n"
        "tap PowerUpSpawn/Buy\nstate\nkill\n");
    ASSERT_EQ(buying.run.signal, 9) << buying.run.err;
    ASSERT_EQ(buying.states.size(), 2u);
    const Json& record = buying.states[1]["Manager_PowerUps"]["m_PowerSpawn"];
    EXPECT_EQ(record["m_Bought"], 1);
    // Level 1 is worth the base value plus one step of value_per_level. The small tolerance allows
    // for rounding in the sum.
    EXPECT_NEAR(record["m_Value"].get<double>(),
                spawn["value"].get<double>() + spawn["value_per_level"].get<double>(), 1e-6);
    // The first level costs exactly base_price. No shop has been bought, so no income blurs the
    // difference over the frame between the two states.
    EXPECT_DOUBLE_EQ(money(buying.states[1]),
                     money(buying.states[0]) - spawn["base_price"].get<double>());

    // A frame first: prices are worked out in the frame, not by the restore.
    const Played restart =
        game.play("frames 1\nstate\ntap PowerUpsButton\nframes 1\nprint PowerUpSpawn/Level\n");
    ASSERT_EQ(restart.run.exit_code, 0) << restart.run.err;
    const Json& restored = restart.states.at(0);
    EXPECT_EQ(restored["Manager_PowerUps"]["m_PowerSpawn"], record);
    EXPECT_DOUBLE_EQ(money(restored), money(buying.states[1]));
    ASSERT_EQ(restart.prints.size(), 1u);
    // Only the start of the level text is matched, up to the maximum, so whatever follows it in
    // the label is free to change.
    EXPECT_NE(restart.prints[0].find("(Lv. 1/" + std::to_string(spawn["max_level"].get<int>())),
              std::string::npos)
        << restart.prints[0];
}

TEST(Scenario, TheSpeedUpCountsDownAndSurvivesAPauseAndACrash) {
    const Json economy = read_data("economy.json");
    const float speed = economy["speed_value"].get<float>();
    // The length of a fresh speed-up in seconds, built from the minute and second fields to match
    // what `countdown_seconds` returns.
    const int full =
        economy["max_speed_up_minute"].get<int>() * 60 + economy["max_speed_up_second"].get<int>();
    SavedGame game;
    // The speed-up is the reward of its advert, watched to the end.
    const Played speeding = game.play(
        "settle\ntap SpeedUpButton\nseconds 5\nframes 1\ntap AdvertClose\nframes 1\n"
        "print SpeedUpText\nstate\nseconds 2\nprint SpeedUpText\nstate\nevent pause\nkill\n");
    ASSERT_EQ(speeding.run.signal, 9) << speeding.run.err;
    ASSERT_EQ(speeding.prints.size(), 2u);
    const int shown = countdown_seconds(speeding.prints[0]);
    EXPECT_LE(shown, full) << speeding.prints[0];
    // Up to two seconds may already be gone, as a frame runs between closing the advert and
    // reading the label.
    EXPECT_GE(shown, full - 2) << speeding.prints[0];
    // The label shows whole seconds, so the drop over `seconds 2` can read one more or one less
    // than 2.
    EXPECT_NEAR(countdown_seconds(speeding.prints[1]), shown - 2, 1) << speeding.prints[1];
    for (const Json& state : speeding.states) {
        EXPECT_FLOAT_EQ(state["Time"]["timeScale"].get<float>(), speed);
    }
    // Taken just before the pause event. Kill comes right after that event, so the restart has to
    // find these values without a quit.
    const Json& paused = speeding.states.at(1)["Manager_GameManager"];

    // The state comes before any frame, so the speed must already be back when the load is done.
    // The label is printed after a frame, hence the tolerance of one second below.
    const Played restart = game.play("state\nframes 1\nprint SpeedUpText\n");
    ASSERT_EQ(restart.run.exit_code, 0) << restart.run.err;
    const Json& restored = restart.states.at(0);
    EXPECT_FLOAT_EQ(restored["Time"]["timeScale"].get<float>(), speed);
    EXPECT_EQ(restored["Manager_GameManager"]["m_CurrentSpeedUpMinute"],
              paused["m_CurrentSpeedUpMinute"]);
    EXPECT_EQ(restored["Manager_GameManager"]["m_CurrentSpeedUpSecond"],
              paused["m_CurrentSpeedUpSecond"]);
    ASSERT_EQ(restart.prints.size(), 1u);
    EXPECT_NEAR(countdown_seconds(restart.prints[0]), countdown_seconds(speeding.prints[1]), 1)
        << restart.prints[0];
}

}  // namespace
