// The rewarded video's hand-off: which reward runs, when, how often, and what a failed load does.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "ads/ads_rewardedvideo.h"
#include "tests/ads/fake_ads.h"
#include "tests/support/mini_town.h"

namespace {

// A small town with the rewarded video, its status label, and rewards that count their runs;
// reward 0 is the real speed-up.
struct AdTown {
    mini::MiniTown town;
    // Built after town because its initialiser reads town.engine; members are constructed in the
    // order they are declared, so moving this line above town would hand it an engine that does
    // not exist yet.
    FakeAds ads{town.engine.main_thread()};
    Ads_RewardedVideo* video = nullptr;
    engine::Text* status = nullptr;
    std::array<int, 3> runs{};

    AdTown() {
        // The client and the build hook are both set before town.build(), since the hook is what
        // fills in video and status for everything below.
        town.engine.services().ads = &ads;
        // The hook and the reward listeners keep this pointer, so an AdTown has to stay where it
        // was constructed and must not be copied or moved.
        town.on_build = [this](mini::MiniTown& t) {
            engine::GameObject& o = t.engine.scene()->create("Ads");
            video = &o.add<Ads_RewardedVideo>();
            status = &o.add<engine::Text>();
            video->m_LoadError = status;
            // Reward 0 carries two listeners, the real speed-up here and its counter from the
            // loop, so runs[0] counts without replacing the effect.
            video->m_RewardEvents[0].add(*t.gm, [](Manager_GameManager& m) { m.f_SpeedUp(); });
            for (int i = 0; i < 3; ++i) {
                video->m_RewardEvents[static_cast<std::size_t>(i)].add(
                    [this, i] { ++runs[static_cast<std::size_t>(i)]; });
            }
        };
        town.build();
        // By the end of this frame the first load has been asked for, which gives ready()
        // something to answer.
        town.frames(1);
    }
    // The scene lets go of the client before the client goes.
    ~AdTown() { town.engine.shutdown(); }

    // A video the client has ready.
    void ready() {
        ads.answer_loaded();
        town.frames(1);
    }

    // The player picks reward i and watches the video to its reward and its close.
    void watch(int i) {
        // The pick comes first because the reward is looked up by it. The mission entry serves
        // every index here, so the speed-up entry's own check plays no part.
        video->f_OpenIndexing(i);
        video->f_LoadMissionRewardedVideo();
        // Reward and close are both reported before the one frame that delivers them, in this
        // order; a close with no reward before it is a separate test.
        ads.report_reward();
        ads.report_closed();
        town.frames(1);
    }
};

TEST(RewardedVideo, StartAsksForOneVideoForThisDevice) {
    AdTown t;
    EXPECT_EQ(t.ads.loads, 1);
    ASSERT_EQ(t.ads.requests.size(), 1u);
    EXPECT_EQ(t.ads.requests[0],
              std::vector<std::string>{t.town.engine.application().device_unique_identifier});
    EXPECT_EQ(t.ads.listener_count(), 1u);
    // -1 stands for no reward picked.
    EXPECT_EQ(t.video->m_OpeningIndex, -1);
}

TEST(RewardedVideo, RewardRunsOnlyForTheIndexPicked) {
    const struct {
        int index;
        std::array<int, 3> runs;
    } cases[] = {{-1, {0, 0, 0}}, {3, {0, 0, 0}}, {0, {1, 0, 0}}, {1, {0, 1, 0}}, {2, {0, 0, 1}}};
    for (const auto& c : cases) {
        AdTown t;
        t.ready();
        t.video->f_OpenIndexing(c.index);
        // Reported without showing a video, so the test depends on the pick alone and not on an
        // entry point.
        t.ads.report_reward();
        t.town.frames(1);
        EXPECT_EQ(t.runs, c.runs) << c.index;
        EXPECT_FALSE(t.video->m_GetReward) << c.index;
        EXPECT_EQ(t.video->m_OpeningIndex, -1) << c.index;
    }
}

TEST(RewardedVideo, RewardWaitsForTheFrameLoop) {
    AdTown t;
    t.ready();
    t.video->f_OpenIndexing(1);
    t.ads.report_reward();
    EXPECT_FALSE(t.video->m_GetReward) << "nothing reaches the game outside a frame";
    EXPECT_EQ(t.runs[1], 0);
    t.town.frames(1);
    EXPECT_EQ(t.runs[1], 1);
}

TEST(RewardedVideo, SpeedUpEntryShowsNothingWhileASpeedUpRuns) {
    const struct {
        float minutes;
        float seconds;
        int shows;
    } cases[] = {{0, 0, 1}, {1, 0, 0}, {0, 0.5f, 0}};
    for (const auto& c : cases) {
        AdTown t;
        t.ready();
        t.town.gm->m_CurrentSpeedUpMinute = c.minutes;
        t.town.gm->m_CurrentSpeedUpSecond = c.seconds;
        t.video->f_OpenIndexing(0);
        t.video->f_LoadSpeedupRewardedVideo();
        EXPECT_EQ(t.ads.shows, c.shows) << c.minutes << ":" << c.seconds;
    }
}

TEST(RewardedVideo, TwoTapsInOneFrameShowOneVideo) {
    AdTown t;
    t.ready();
    // No frame passes between the taps, so the second has to be refused by something the first
    // changed at once.
    for (int i = 0; i < 2; ++i) {
        t.video->f_OpenIndexing(0);
        t.video->f_LoadSpeedupRewardedVideo();
    }
    EXPECT_EQ(t.ads.shows, 1);
}

TEST(RewardedVideo, NoVideoLoadedShowsNothingAndKeepsThePick) {
    AdTown t;
    // ready() is left out on purpose: the load from the start is still unanswered when all three
    // entry points are tried.
    t.video->f_OpenIndexing(2);
    t.video->f_LoadDoubleOfflineRewardedVideo();
    t.video->f_LoadMissionRewardedVideo();
    t.video->f_LoadSpeedupRewardedVideo();
    EXPECT_EQ(t.ads.shows, 0);
    EXPECT_EQ(t.video->m_OpeningIndex, 2);
}

TEST(RewardedVideo, WatchedSpeedUpVideoStartsTheSpeedUp) {
    AdTown t;
    t.ready();
    t.watch(0);
    EXPECT_EQ(t.town.gm->m_CurrentSpeedUpMinute, t.town.gm->m_MaxSpeedUpMinute);
    EXPECT_EQ(t.town.engine.time().time_scale, t.town.gm->m_SpeedValue);
}

TEST(RewardedVideo, AFailedLoadReplacesTheStatusLine) {
    AdTown t;
    t.ready();
    t.watch(1);
    // Closing the video in watch() asked for the next one, and that is the load which fails here.
    t.ads.answer_failed("No fill");
    t.town.frames(1);
    EXPECT_EQ(t.status->text, "No fill");
}

// Failures whose messages differ, as a count inside each makes them, still leave one line.
TEST(RewardedVideo, FailuresWithDifferentMessagesLeaveOnlyTheLast) {
    AdTown t;
    for (int left = 4; left >= 0; --left) {
        const int loads = t.ads.loads;
        t.ads.answer_failed("No advert could be loaded (" + std::to_string(left) + " more)");
        t.town.frames(1);
        // 61 seconds outlasts the longest wait of 60, so each failure is followed by exactly one
        // retry, which the next round then fails.
        t.town.seconds(61);
        ASSERT_EQ(t.ads.loads, loads + 1);
    }
    EXPECT_EQ(t.status->text, "No advert could be loaded (0 more)");
}

TEST(RewardedVideo, ClosedBeforeTheRewardRunsNothingAndLoadsOneVideo) {
    AdTown t;
    t.ready();
    t.video->f_OpenIndexing(1);
    t.video->f_LoadMissionRewardedVideo();
    t.ads.report_closed();
    t.town.frames(3);
    EXPECT_EQ(t.runs, (std::array<int, 3>{0, 0, 0}));
    // One load from the start and one after the close; the three frames leave room for a surplus
    // load to show up.
    EXPECT_EQ(t.ads.loads, 2);
    EXPECT_EQ(t.video->m_OpeningIndex, 1) << "a skipped video leaves the pick to the next one";
}

TEST(RewardedVideo, ManyVideosEachRunTheirRewardOnceAndLoadOneVideo) {
    AdTown t;
    const int picks[] = {1, 2, 1, 1, 2, 1};
    for (int pick : picks) {
        t.ready();
        t.watch(pick);
        t.town.frames(2);
    }
    // The picks hold 1 four times and 2 twice, hence {0, 4, 2}. Loads come to the first one plus
    // one after each of the six closes.
    EXPECT_EQ(t.runs, (std::array<int, 3>{0, 4, 2}));
    EXPECT_EQ(t.ads.loads, 1 + 6);
    EXPECT_EQ(t.ads.shows, 6);
}

// Real seconds from a failure until the next load, for failures in a row.
TEST(RewardedVideo, FailedLoadIsRetriedAfterDoublingWaitsUpToAMinute) {
    AdTown t;
    // The wait doubles from 2 to 32; the next would be 64 and is held at 60, and the second 60
    // shows that it stays there.
    const float waits[] = {2, 4, 8, 16, 32, 60, 60};
    for (float wait : waits) {
        const int loads = t.ads.loads;
        t.ads.answer_failed("No fill");
        t.town.frames(1);
        // Stops 0.1 s short of the retry, then steps 0.1 s past it: for the first wait, 1.9 s and
        // then 2.1 s.
        t.town.seconds(wait - 0.1f);
        EXPECT_EQ(t.ads.loads, loads) << "too early for the retry after " << wait << " s";
        t.town.seconds(0.2f);
        EXPECT_EQ(t.ads.loads, loads + 1) << "one retry after " << wait << " s";
    }
    EXPECT_EQ(t.status->text, "No fill") << "one line, however many failures";
    t.ready();
    t.watch(1);
    t.ads.answer_failed("Timed out");
    t.town.frames(1);
    EXPECT_EQ(t.status->text, "Timed out");
    const int loads = t.ads.loads;
    t.town.seconds(2.1f);
    EXPECT_EQ(t.ads.loads, loads + 1) << "a loaded video starts the waits over at 2 s";
}

TEST(RewardedVideo, TwoRewardsInOneFrameRunOnce) {
    AdTown t;
    t.ready();
    t.video->f_OpenIndexing(2);
    t.ads.report_reward();
    t.ads.report_reward();
    t.town.frames(2);
    // The second frame would expose a repeat run that was merely put off.
    EXPECT_EQ(t.runs[2], 1);
}

TEST(RewardedVideo, SceneUnloadStopsTheNotifications) {
    AdTown t;
    // The destructor calls shutdown() again afterwards, so shutdown() has to bear a second call.
    t.town.engine.shutdown();
    EXPECT_EQ(t.ads.listener_count(), 0u);
    EXPECT_EQ(Ads_RewardedVideo::m_Instance, nullptr);
}

}  // namespace
