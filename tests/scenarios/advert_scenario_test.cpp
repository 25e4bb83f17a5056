// The speed-up's advert through the real game: watched to its end it starts the speed-up,
// skipped it starts none; a failing client reports on the label and tries again.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scenarios/played.h"

namespace {

using Json = nlohmann::json;

// Runs the game as a separate program with the script as its input. Each call gets an empty data
// directory of its own, so no run sees another's save, and that directory must outlive play_game.
// The quotes keep a path with spaces in one argument.
Played play(const std::string& options, const std::string& script) {
    TempDir dir;
    const std::string args = "--headless --offline --start-scene town --script - --data-dir '" +
                             (dir.path() / "data").string() + "' " + options;
    return play_game(args, script, dir.path());
}

// Both fields are needed: during the last minute the minutes are 0 and only the seconds are above
// it.
bool speeding_up(const Json& state) {
    const Json& gm = state.at("Manager_GameManager");
    return gm.at("m_CurrentSpeedUpMinute").get<double>() > 0 ||
           gm.at("m_CurrentSpeedUpSecond").get<double>() > 0;
}

// The three states are taken just after the tap, after the video has ended, and after the overlay
// is closed. The reward comes with the end of the video, so the speed-up already runs in the
// second state, before Close is tapped.
TEST(AdvertScenario, WatchedToItsEndTheSpeedUpRuns) {
    const Played w = play("", R"(settle
tap SpeedUpButton
frames 1
state
seconds 5
frames 2
state
tap AdvertClose
settle
state
)");
    ASSERT_EQ(w.run.exit_code, 0) << w.run.err;
    // The checks index into the states, so their number must be certain first.
    ASSERT_EQ(w.states.size(), 3u);
    EXPECT_TRUE(w.states[0].at("AdvertOverlay").at("shown").get<bool>());
    EXPECT_EQ(w.states[0].at("AdvertOverlay").at("AdvertClose"), "Skip");
    EXPECT_EQ(w.states[0].at("Ads_RewardedVideo").at("m_OpeningIndex"), 0);
    EXPECT_FALSE(speeding_up(w.states[0]));
    EXPECT_TRUE(speeding_up(w.states[1]));
    EXPECT_EQ(w.states[1].at("AdvertOverlay").at("AdvertClose"), "Close");
    // The index is 0 while the video plays and back to -1 once it has ended, although the overlay
    // is still open.
    EXPECT_EQ(w.states[1].at("Ads_RewardedVideo").at("m_OpeningIndex"), -1);
    EXPECT_FALSE(w.states[2].at("AdvertOverlay").at("shown").get<bool>());
    EXPECT_TRUE(w.states[2].at("Ads_RewardedVideo").at("loaded").get<bool>()) << "a new video";
}

// The advert is closed after 3 seconds, before its end. The 5 seconds that follow take the total
// past the video's length, so a reward that merely came late would show up too.
TEST(AdvertScenario, SkippedNoSpeedUpRuns) {
    const Played w = play("", R"(settle
tap SpeedUpButton
seconds 3
tap AdvertClose
seconds 5
frames 2
state
)");
    ASSERT_EQ(w.run.exit_code, 0) << w.run.err;
    ASSERT_EQ(w.states.size(), 1u);
    EXPECT_FALSE(speeding_up(w.states[0]));
    EXPECT_FALSE(w.states[0].at("AdvertOverlay").at("shown").get<bool>());
}

// A single frame after the tap is enough, since there is no video to wait for.
TEST(AdvertScenario, NoAdsGrantsTheSpeedUpAtOnceWithoutBannerOrOverlay) {
    const Played w = play("--no-ads", R"(settle
tap SpeedUpButton
frames 1
state
)");
    ASSERT_EQ(w.run.exit_code, 0) << w.run.err;
    ASSERT_EQ(w.states.size(), 1u);
    EXPECT_TRUE(speeding_up(w.states[0]));
    EXPECT_FALSE(w.states[0].at("AdvertOverlay").at("shown").get<bool>());
    EXPECT_FALSE(w.states[0].at("AdvertOverlay").at("banner").get<bool>());
}

// One load is made to fail. The first state shows the failure, the second that a tap then opens
// nothing, and the third, two seconds later, that another attempt has succeeded.
TEST(AdvertScenario, FailedLoadsShowOnTheLabelAndAreTriedAgain) {
    const Played w = play("--ads-fail 1", R"(settle
state
tap SpeedUpButton
frames 1
state
seconds 2
settle
state
)");
    ASSERT_EQ(w.run.exit_code, 0) << w.run.err;
    ASSERT_EQ(w.states.size(), 3u);
    const Json& failed = w.states[0].at("Ads_RewardedVideo");
    EXPECT_FALSE(failed.at("loaded").get<bool>());
    // The single requested failure has been used up, so the message counts 0 more to come.
    EXPECT_EQ(failed.at("m_LoadError"),
              "No advert could be loaded (a failure asked for with --ads-fail, 0 more to come)");
    EXPECT_FALSE(w.states[1].at("AdvertOverlay").at("shown").get<bool>()) << "nothing to show";
    EXPECT_TRUE(w.states[2].at("Ads_RewardedVideo").at("loaded").get<bool>());
    // Despite its name the field holds the latest load status, so success replaces the failure
    // text instead of emptying it.
    EXPECT_EQ(w.states[2].at("Ads_RewardedVideo").at("m_LoadError"), "Loaded");
}

}  // namespace
