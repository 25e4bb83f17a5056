// The statistics through the real binary and its own server: samples made as the town plays,
// kept across a kill, the pay for time away and its doubling left out of the income, and the
// page opened from the menu and closed with Esc.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/scenarios/played.h"

namespace {

Played play_at(const TempDir& dir, const std::string& service_time, const std::string& script) {
    const std::string args =
        "--headless --cheats --no-ads --start-scene town --script - --data-dir '" +
        (dir.path() / "data").string() + "' --service-time " + service_time;
    return play_game(args, script, dir.path());
}

TEST(StatsScenario, SamplesSurviveAKillAndThePayForTimeAwayIsNoIncome) {
    TempDir dir;
    // Five minutes of play from 10:00, then killed: no save on the way out.
    const Played first = play_at(dir, "10:00:00",
                                 "settle\n"
                                 "frames 2\n"
                                 "tap TutorialClose\n"
                                 "tap CheatMoney\n"
                                 "frames 1\n"
                                 "tap ShopButton0\n"
                                 "tap ShopButton0\n"
                                 "tap ShopButton1\n"
                                 "seconds 300\n"
                                 "state\n"
                                 "tap MenuButton\n"
                                 "tap StatsTab\n"
                                 "shown StatsPage\n"
                                 "key Escape\n"
                                 "shown StatsPage\n"
                                 "shown MenuPanel\n"
                                 "kill\n");
    ASSERT_EQ(first.run.exit_code, 128 + 9) << "killed: " << first.run.err;
    ASSERT_EQ(first.states.size(), 1u);
    const nlohmann::json& played = first.states[0].at("Manager_Statistics");
    EXPECT_GE(played.at("m_MinuteSamples").get<int>(), 5);
    EXPECT_LE(played.at("m_MinuteSamples").get<int>(), 6);
    EXPECT_EQ(played.at("m_LastShops"), 3);
    EXPECT_EQ(first.prints, (std::vector<std::string>{"StatsPage: shown", "StatsPage: hidden",
                                                      "MenuPanel: shown"}))
        << "Esc closes the page and leaves the menu open";

    // Back at 11:00: the samples of the last save are there, the hour away has none, and
    // neither the payout nor its doubling counts as the minute's income.
    const Played second = play_at(dir, "11:00:00",
                                  "state\n"
                                  "settle\n"
                                  "frames 2\n"
                                  "print OfflineMoney\n"
                                  "tap OfflineDouble\n"
                                  "frames 3\n"
                                  "state\n");
    ASSERT_EQ(second.run.exit_code, 0) << second.run.err;
    ASSERT_EQ(second.states.size(), 2u);
    const nlohmann::json& restored = second.states[0].at("Manager_Statistics");
    EXPECT_GE(restored.at("m_MinuteSamples").get<int>(), 5) << "saved once a minute";
    EXPECT_EQ(restored.at("m_LastShops"), 3);
    const nlohmann::json& back = second.states[1].at("Manager_Statistics");
    EXPECT_EQ(back.at("m_MinuteSamples").get<int>(), restored.at("m_MinuteSamples").get<int>() + 1)
        << "one new minute, nothing made up for the hour away";
    ASSERT_EQ(second.prints.size(), 1u);
    const double payout = std::stod(second.prints[0].substr(1));
    EXPECT_GT(payout, 100);
    EXPECT_LT(back.at("m_LastIncome").get<double>(), payout / 4);
    EXPECT_DOUBLE_EQ(back.at("m_LastMoney").get<double>(),
                     second.states[1].at("Manager_GameManager").at("m_PlayerMoney").get<double>());
}

}  // namespace
