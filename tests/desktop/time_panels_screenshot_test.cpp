// The offline earnings panel and the tutorial pages drawn in the real town.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/manager_gamemanager.h"
#include "desktop/front_end.h"
#include "online/manager_accountmanager.h"
#include "online/playfab_mainlogin.h"
#include "platform/engine.h"
#include "services/memory_prefs.h"
#include "tests/desktop/screenshots.h"
#include "tests/time/time_fixture.h"

namespace {

// Builds the real town twice for each test over one preference store: the first load is used to
// buy shops, then a logout hour is written and the scene is loaded again as a returning player's.
// One test answers the clock request through the fake HTTP service and measures which pixels the
// offline panel changes. The other turns the first-time flag back on and clicks through the
// tutorial, comparing each page's picture with the one before. Both draw at the size set here.
constexpr int kWidth = 540;
constexpr int kHeight = 960;

// A town of a few shops, left at 10:00 and opened again at 11:00 by a logged-in returning
// player.
class TimePanelsScreenshot : public time_test::FreshProcess {
  protected:
    void SetUp() override {
        engine_.services().http = &http_;
        engine_.application().server_url = time_test::kServer;
        std::string error;
        ASSERT_TRUE(open_real_town(engine_, prefs_, error)) << error;
        Manager_GameManager& gm = *Manager_GameManager::m_Instance;
        gm.Cheat_AddMoney();
        for (int k : {0, 0, 1, 2, 2}) {
            gm.f_BuyShops(k);
        }
        prefs_.set_float("m_LogoutHour", 10);
        // The first play is behind this player, as its logged-in check would have left it.
        prefs_.set_int("FirstTimePlaying", 0);
        // The reload has to follow the two writes above, since it builds the scene afresh from the
        // same prefs_. The flags below are static, so they belong to the process and not to this
        // engine.
        ASSERT_TRUE(engine_.load_scene_now("town"));
        Manager_AccountManager::m_FirstTime = false;
        PlayFab_MainLogin::m_LoggedIn = true;
    }

    // Keeps the picture where SHOPSTREET_SHOTS_DIR says, for a look by eye.
    void keep(const std::string& name) {
        if (const char* dir = std::getenv("SHOPSTREET_SHOTS_DIR")) {
            std::string error;
            EXPECT_TRUE(desktop::write_screenshot(engine_, kWidth, kHeight,
                                                  std::string(dir) + "/" + name, error))
                << error;
        }
    }

    // The order matters: prefs_ outlives the engine that was opened on it, and http_ comes last
    // because its initialiser calls engine_.main_thread().
    MemoryPrefs prefs_;
    engine::Engine engine_;
    time_test::FakeHttp http_{engine_.main_thread()};
};

TEST_F(TimePanelsScreenshot, TheOfflinePanelCoversTheMiddleOfTheTown) {
    http_.answer_last("11:00:00");
    engine_.step(1.0f / 60);
    engine_.step(1.0f / 60);
    engine::GameObject* panel = engine_.scene()->find("OfflinePanel");
    ASSERT_NE(panel, nullptr);
    keep("offline_panel.png");
    const Box drawn = changed_area(engine_, "OfflinePanel", kWidth, kHeight);
    ASSERT_FALSE(drawn.empty());
    // In a picture of 540 by 960 the changed area must start left of 135 and above 320, and reach
    // past 405 and 640. A panel that is too small or pushed to one side fails at least one of the
    // four.
    EXPECT_LT(drawn.x0, kWidth / 4);
    EXPECT_GT(drawn.x1, kWidth * 3 / 4);
    EXPECT_LT(drawn.y0, kHeight / 3);
    EXPECT_GT(drawn.y1, kHeight * 2 / 3);
}

TEST_F(TimePanelsScreenshot, EveryTutorialPageIsDrawn) {
    // Overrides the false left by SetUp, and must do so before the step that brings up HowToPlay.
    Manager_AccountManager::m_FirstTime = true;
    engine_.step(1.0f / 60);
    ASSERT_NE(engine_.scene()->find("HowToPlay"), nullptr);
    Picture previous;
    for (int page = 0; page < 3; ++page) {
        keep("tutorial_" + std::to_string(page) + ".png");
        const Picture now = shoot(engine_, kWidth, kHeight);
        const Rgb middle = now.at(kWidth / 2.0f, kHeight * 0.4f);
        if (page > 0) {
            int differing = 0;
            // Sampling every 97th of the 518,400 pixels gives about 5,345 samples. As 97 shares no
            // factor with the width of 540, the sampled columns shift from row to row. More than
            // 100 differing samples is roughly two percent.
            for (std::size_t i = 0; i < now.pixels.size(); i += 97) {
                differing += same(now.pixels[i], previous.pixels[i]) ? 0 : 1;
            }
            EXPECT_GT(differing, 100) << "page " << page << " looks like the one before";
        }
        EXPECT_FALSE(same(middle, Rgb{255, 248, 236}, 6)) << "page " << page << " is blank";
        previous = now;
        // The handler is invoked directly, with no step before the next picture. The third click,
        // made on page 2, is the one that closes HowToPlay.
        engine_.scene()->find("TutorialNext")->get<engine::Button>()->on_click.invoke();
    }
    EXPECT_EQ(engine_.scene()->find("HowToPlay"), nullptr);
}

}  // namespace
