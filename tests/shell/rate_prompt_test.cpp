// The rating prompt: when it shows, what postponing does, and the reward that survives a crash.
#include <gtest/gtest.h>

#include <string>

#include "core/manager_gamemanager.h"
#include "shell/rate_manager.h"
#include "tests/shell/panel_town.h"

namespace {

// Fetch this again after each town.start(): that call replaces the engine, and a reference from
// before it would point into the destroyed scene.
Rate_Manager& rate(PanelTown& town) {
    return town.component<Rate_Manager>("Rate_Manager");
}

// Runs whole seconds of real time in steps of a tenth.
void seconds(PanelTown& town, float s) {
    // The added half rounds to the nearest step, so 1.1 seconds gives 11 steps even if the float
    // product falls just short of 11.
    town.frames(static_cast<int>(s * 10 + 0.5f), 0.1f);
}

// Each wait is checked from both sides: hidden after 299 seconds, shown after 300.1. The second
// and third waits are hidden at 599 and shown at 600.1, counted from the tap on RateLater, so time
// from the earlier wait must not carry over.
TEST(RatePrompt, ShowsAfterThreeHundredThenSixHundredThenSixHundredSeconds) {
    PanelTown town;
    rate(town).m_MinimumTimeSpend = 300;
    rate(town).m_SecondMinimumTimeSpend = 600;
    seconds(town, 299);
    EXPECT_FALSE(town.shown("RatePanel"));
    seconds(town, 1.1f);
    EXPECT_TRUE(town.shown("RatePanel"));
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(town.tap("RateLater"));
        seconds(town, 599);
        EXPECT_FALSE(town.shown("RatePanel")) << round;
        seconds(town, 1.1f);
        EXPECT_TRUE(town.shown("RatePanel")) << round;
    }
}

// At speed 2, 149 real seconds count as 298 and 150.1 count as 300.2, on either side of the 300
// set here. The two asserted values come from the town's data, and the sums hold only while they
// do.
TEST(RatePrompt, CountsGameTimeSoASpeedUpOfTwoHalvesTheWait) {
    PanelTown town;
    rate(town).m_MinimumTimeSpend = 300;
    ASSERT_FLOAT_EQ(Manager_GameManager::m_Instance->m_SpeedValue, 2);
    ASSERT_GE(Manager_GameManager::m_Instance->m_MaxSpeedUpMinute, 3);
    Manager_GameManager::m_Instance->f_SpeedUp();
    seconds(town, 149);
    EXPECT_FALSE(town.shown("RatePanel"));
    seconds(town, 1.1f);
    EXPECT_TRUE(town.shown("RatePanel"));
}

// The constructor has already started one town, so the flag goes into the store first and start()
// then loads it. The count staying at 0 shows that time is not even gathered, which a hidden panel
// alone would not prove.
TEST(RatePrompt, NeverShowsOnADeviceThatWentToTheStore) {
    PanelTown town;
    town.prefs.set_int("GameIsRated", 1);
    town.start();
    rate(town).m_MinimumTimeSpend = 1;
    seconds(town, 5);
    EXPECT_FALSE(town.shown("RatePanel"));
    EXPECT_FLOAT_EQ(rate(town).m_CurrentTimeSpend, 0);
}

TEST(RatePrompt, GoingToTheStorePaysOnceOpensTheStorePageAndNeverAsksAgain) {
    PanelTown town;
    std::string opened;
    town.engine->application().open_url = [&](const std::string& url) {
        opened = url;
        return true;
    };
    rate(town).m_MinimumTimeSpend = 1;
    seconds(town, 2);
    // Taken just before the tap, so only the reward lies between the two balances.
    const double before = Manager_GameManager::m_Instance->m_PlayerMoney;
    ASSERT_TRUE(town.tap("RateNow"));
    EXPECT_EQ(opened, town.options.store_host +
                          "/store/apps/details?id=" + town.options.store_app_id + "&hl=en");
    EXPECT_DOUBLE_EQ(Manager_GameManager::m_Instance->m_PlayerMoney,
                     before + rate(town).m_CoinReward);
    EXPECT_FALSE(town.shown("RatePanel"));
    EXPECT_FALSE(town.tap("RateNow"));

    // The same sum after a restart shows both that the reward was stored and that it was not paid
    // again.
    town.start();
    rate(town).m_MinimumTimeSpend = 1;
    seconds(town, 5);
    EXPECT_FALSE(town.shown("RatePanel"));
    EXPECT_DOUBLE_EQ(Manager_GameManager::m_Instance->m_PlayerMoney,
                     before + rate(town).m_CoinReward);
}

// The reward used to wait for the next save while the flag was stored at once: a crash between
// them lost the coins for good.
TEST(RatePrompt, AKillRightAfterGoingToTheStoreKeepsTheReward) {
    for (const bool town_saved_before : {false, true}) {
        SCOPED_TRACE(town_saved_before ? "a saved town" : "no town saved yet");
        PanelTown town;
        if (town_saved_before) {
            ASSERT_TRUE(town.tap("ShopButton0"));
        }
        rate(town).m_MinimumTimeSpend = 1;
        seconds(town, 2);
        const double before = Manager_GameManager::m_Instance->m_PlayerMoney;
        ASSERT_TRUE(town.tap("RateNow"));
        // start() saves nothing on the way out, so the new town sees just what the tap itself had
        // stored.
        town.start();
        EXPECT_DOUBLE_EQ(Manager_GameManager::m_Instance->m_PlayerMoney,
                         before + rate(town).m_CoinReward);
        EXPECT_TRUE(rate(town).m_GameRated);
    }
}

TEST(RatePrompt, RewardAndFlagLandTogetherOrNotAtAll) {
    PanelTown town;
    rate(town).m_MinimumTimeSpend = 1;
    seconds(town, 2);
    const std::string money_before = town.prefs.get_string("PlayerMoney");
    engine::LogCapture log(town.engine->log());
    // The flag's write lands in the store's scope and the money's fails: neither may stay.
    town.prefs.fail_after_writes(1);
    // tap() returns true once the click is delivered, whether or not the store accepted the
    // writes.
    ASSERT_TRUE(town.tap("RateNow"));
    town.prefs.stop_failing();
    EXPECT_FALSE(town.prefs.has_key("GameIsRated"));
    EXPECT_EQ(town.prefs.get_string("PlayerMoney"), money_before);
    EXPECT_TRUE(log.contains("GameIsRated"));
    EXPECT_FALSE(town.tap("RateNow")) << "no second reward this session";
}

}  // namespace
