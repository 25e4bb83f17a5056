// A returning player through the real binary and its own server: the town is left at 10:00 and
// opened again at 11:00, and the panel pays the hour.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scenarios/played.h"

namespace {

// One start of the game on the saved game in `dir`, with its server answering `service_time`.
Played play(const TempDir& dir, const std::string& service_time, const std::string& script) {
    const std::string args = "--headless --cheats --start-scene town --script - --data-dir '" +
                             (dir.path() / "data").string() + "' --service-time " + service_time;
    return play_game(args, script, dir.path());
}

TEST(TimeAwayScenario, AnHourAwayIsPaidOnThePanelAsWorkedOutFromTheCatalogue) {
    TempDir dir;
    // The first play: the tutorial instead of a payout; a few shops; quit within the second,
    // so the exit is saved as 10:00:00.
    const Played first = play(dir, "10:00:00",
                              "settle\n"
                              "frames 2\n"
                              "tap TutorialNext\n"
                              "tap TutorialNext\n"
                              "tap TutorialNext\n"
                              "tap CheatMoney\n"
                              "frames 1\n"
                              "tap ShopButton0\n"
                              "tap ShopButton0\n"
                              "tap ShopButton1\n"
                              "tap ShopButton2\n"
                              "frames 2\n"
                              "state\n"
                              "event quit\n");
    ASSERT_EQ(first.run.exit_code, 0) << first.run.err;
    ASSERT_EQ(first.states.size(), 1u);
    const nlohmann::json& town = first.states[0];
    EXPECT_EQ(town.at("PlayFab_MainLogin").at("m_LoggedIn"), true);
    EXPECT_EQ(town.at("Manager_TimeStamp").at("m_LoginHour"), 10);
    EXPECT_EQ(town.at("Manager_TimeStamp").at("m_LoginMinutes"), 0);
    EXPECT_EQ(town.at("Manager_GameManager").at("m_LotName")[1], "Photocopy Store");

    const Played second = play(dir, "11:00:00",
                               "settle\n"
                               "frames 2\n"
                               "print OfflineMoney\n"
                               "print OfflineItemCount0\n"
                               "print OfflineItemCount1\n"
                               "print OfflineItemCount2\n"
                               "shown OfflineDouble\n"
                               "state\n");
    ASSERT_EQ(second.run.exit_code, 0) << second.run.err;
    ASSERT_EQ(second.states.size(), 1u);
    const nlohmann::json& state = second.states[0];
    EXPECT_EQ(state.at("Manager_TimeStamp").at("m_OfflineSecond"), 3600);
    // Level 1 shops from data/buildings.json with the offline power-up at 1, S = 3600:
    //   photocopy store (T 3.0, P 3):  1200 shoppers × 3 / 50 =  72, twice: 144
    //   food store      (T 3.4, P 8): 1058.8 × 8 / 50 = 169.4     -> 169
    //   grocery         (T 3.8, P 16): 947.4 × 16 / 50 = 303.2    -> 303
    // 144 + 169 + 303 = 616. Goods: paper 3600 / 8 / 20 = 22.5 -> 22 a store, food
    // 3600 / 9 / 20 = 20, water 3600 / 10 / 20 = 18.
    EXPECT_EQ(second.prints,
              (std::vector<std::string>{"+616", "44", "20", "18", "OfflineDouble: shown"}));
    const nlohmann::json& items = state.at("Manager_GameManager").at("m_ItemProduced");
    EXPECT_EQ(items[0].at("m_Amount"), 44);
    EXPECT_EQ(items[1].at("m_Amount"), 20);
    EXPECT_EQ(items[2].at("m_Amount"), 18);
}

TEST(TimeAwayScenario, AnEmptyStreetEarnsNothingAndIsOfferedNoDoubling) {
    TempDir dir;
    const Played first = play(dir, "10:00:00",
                              "settle\n"
                              "frames 2\n"
                              "tap TutorialClose\n"
                              "event quit\n");
    ASSERT_EQ(first.run.exit_code, 0) << first.run.err;
    const Played second = play(dir, "11:00:00",
                               "settle\n"
                               "frames 2\n"
                               "print OfflineMoney\n"
                               "shown OfflineDouble\n");
    ASSERT_EQ(second.run.exit_code, 0) << second.run.err;
    EXPECT_EQ(second.prints, (std::vector<std::string>{"+0", "OfflineDouble: hidden"}));
}

}  // namespace
