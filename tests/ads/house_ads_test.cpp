// The desktop's house advert client: loads on a worker, the video's countdown, the banner's lines,
// and every notification on the frame loop.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "services/house_ads.h"

namespace {

// Drives a HouseAds client through loads, videos and banners, and checks which notices arrive and
// in what order. Time moves only by advance(), so the short durations set here give exact sums,
// while loads answer from a real worker thread that Heard waits for. Notices are written down only
// when Heard drains its queue, which stands for one frame of the game. The listeners hold a
// pointer to their Heard, so each test declares it before the client and it outlives it.
HouseAdsOptions options() {
    HouseAdsOptions o;
    o.banner_lines = {"Two Lv.3 shops make a Lv.4!", "Build a Mall!"};
    o.banner_seconds = 8;
    o.video_lines = {"Watch the street grow"};
    o.video_seconds = 5;
    o.load_seconds = 0;
    return o;
}

// What the client told, in order, as the frame loop received it.
struct Heard {
    engine::MainThreadQueue queue;
    std::vector<std::string> notices;

    RewardedVideoAd::Listener listener() {
        RewardedVideoAd::Listener l;
        l.loaded = [this] { notices.push_back("loaded"); };
        l.failed = [this](const std::string& m) { notices.push_back("failed: " + m); };
        l.rewarded = [this](const std::string&, double) { notices.push_back("rewarded"); };
        l.closed = [this] { notices.push_back("closed"); };
        return l;
    }

    // Waits until the worker's answer waits on the frame loop, or no load is on its way; the
    // deadline only ends a worker that hangs.
    void wait_for_worker(const HouseAds& ads) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Without the pending() check, a frame with no load on its way and an empty queue would
        // sit out the whole deadline.
        while (ads.pending() && !queue.has_work() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Waits for the worker, then runs one frame's delivery.
    void frame(const HouseAds& ads) {
        wait_for_worker(ads);
        queue.drain();
    }
};

TEST(HouseAds, LoadAnswersOnTheFrameLoopOnly) {
    Heard h;
    HouseAds ads(h.queue, options());
    ads.add_listener(h.listener());
    ads.load({}, "unit");
    EXPECT_TRUE(ads.pending());
    // Waits without draining, so the test can look at the moment between the worker's answer and
    // its delivery.
    h.wait_for_worker(ads);
    ASSERT_TRUE(h.queue.has_work()) << "the worker hands its answer to the frame loop";
    EXPECT_TRUE(h.notices.empty()) << "the worker never calls the game itself";
    EXPECT_FALSE(ads.is_loaded());
    // The answer is already queued, so this returns from the wait at once and delivers it.
    h.frame(ads);
    EXPECT_EQ(h.notices, std::vector<std::string>{"loaded"});
    EXPECT_TRUE(ads.is_loaded());
    EXPECT_FALSE(ads.pending());
}

TEST(HouseAds, AskedForFailuresFailWithAReadableMessageThenLoad) {
    Heard h;
    HouseAdsOptions o = options();
    o.fail_loads = 2;
    HouseAds ads(h.queue, o);
    ads.add_listener(h.listener());
    // Two failures were asked for, so loads one and two fail and the third succeeds. Each is
    // delivered before the next begins.
    for (int i = 0; i < 3; ++i) {
        ads.load({}, "unit");
        h.frame(ads);
    }
    // Has to stop the test on a mismatch, as the lines below index the three notices.
    ASSERT_EQ(h.notices.size(), 3u);
    EXPECT_EQ(h.notices[0],
              "failed: No advert could be loaded (a failure asked for with --ads-fail, 1 more to "
              "come)");
    // rfind from position 0 can match only at the start, so this checks the prefix alone.
    EXPECT_EQ(h.notices[1].rfind("failed: ", 0), 0u);
    EXPECT_EQ(h.notices[2], "loaded");
    EXPECT_TRUE(ads.is_loaded());
}

TEST(HouseAds, VideoEarnsItsRewardAfterItsSecondsThenCloses) {
    Heard h;
    HouseAds ads(h.queue, options());
    ads.add_listener(h.listener());
    ads.load({}, "unit");
    h.frame(ads);
    ads.show();
    EXPECT_FALSE(ads.is_loaded()) << "the video shown is used up";
    EXPECT_TRUE(ads.screen().video);
    // Five seconds are 300 steps of 1/60; after 299 one step is left and the reward must not have
    // come yet.
    for (int i = 0; i < 299; ++i) {
        ads.advance(1 / 60.0);
    }
    h.frame(ads);
    EXPECT_EQ(h.notices, std::vector<std::string>{"loaded"});
    EXPECT_FALSE(ads.screen().video_rewarded);
    EXPECT_NEAR(ads.screen().video_left, 1 / 60.0, 1e-6);
    // The 300th step may leave a sliver through rounding, so one more makes sure the countdown has
    // ended.
    ads.advance(1 / 60.0);
    ads.advance(1 / 60.0);
    ads.close_video();
    // A second close must not add a second "closed".
    ads.close_video();
    h.frame(ads);
    EXPECT_EQ(h.notices, (std::vector<std::string>{"loaded", "rewarded", "closed"}));
    EXPECT_FALSE(ads.screen().video);
}

TEST(HouseAds, SkippedVideoOnlyCloses) {
    Heard h;
    HouseAds ads(h.queue, options());
    ads.add_listener(h.listener());
    ads.load({}, "unit");
    h.frame(ads);
    ads.show();
    // 0.1 short of the five seconds, so no reward is due.
    ads.advance(4.9);
    ads.close_video();
    // Would carry the countdown past five seconds if it still ran after closing; no late reward
    // may follow.
    ads.advance(1);
    h.frame(ads);
    EXPECT_EQ(h.notices, (std::vector<std::string>{"loaded", "closed"}));
}

TEST(HouseAds, ShowWithoutAVideoDoesNothing) {
    Heard h;
    HouseAds ads(h.queue, options());
    ads.add_listener(h.listener());
    ads.show();
    // Twice a video's length, enough to bring out a reward had one started.
    ads.advance(10);
    h.frame(ads);
    EXPECT_TRUE(h.notices.empty());
    EXPECT_FALSE(ads.screen().video);
}

TEST(HouseAds, NoAdsGrantsAtOnceAndShowsNoBanner) {
    Heard h;
    HouseAdsOptions o = options();
    o.no_ads = true;
    HouseAds ads(h.queue, o);
    ads.add_listener(h.listener());
    ads.load_banner(ads.create_banner("banner", AdPosition::Top), {});
    // No load was asked for: without adverts the client counts as loaded from the start.
    EXPECT_TRUE(ads.is_loaded());
    ads.show();
    EXPECT_FALSE(ads.screen().video);
    EXPECT_FALSE(ads.screen().banner);
    h.frame(ads);
    // Both notices come without any advance(), yet still by way of the queue.
    EXPECT_EQ(h.notices, (std::vector<std::string>{"rewarded", "closed"}));
}

TEST(HouseAds, BannerTurnsItsLinesWhileItLasts) {
    Heard h;
    HouseAds ads(h.queue, options());
    const Ads::BannerView banner = ads.create_banner("banner", AdPosition::Top);
    EXPECT_FALSE(ads.screen().banner) << "a banner shows once a request is loaded into it";
    ads.load_banner(banner, {});
    EXPECT_EQ(ads.screen().banner_line, "Two Lv.3 shops make a Lv.4!");
    ads.advance(7.9);
    EXPECT_EQ(ads.screen().banner_line, "Two Lv.3 shops make a Lv.4!");
    // 8.1 seconds in all, just past the eight of the first line.
    ads.advance(0.2);
    EXPECT_EQ(ads.screen().banner_line, "Build a Mall!");
    // 16.1 seconds: both lines have had their turn and the first comes round again.
    ads.advance(8);
    EXPECT_EQ(ads.screen().banner_line, "Two Lv.3 shops make a Lv.4!");
    ads.destroy_banner(banner);
    EXPECT_FALSE(ads.screen().banner);
}

TEST(HouseAds, NothingReachesARemovedListenerOrAGoneClient) {
    Heard h;
    {
        HouseAds ads(h.queue, options());
        const int id = ads.add_listener(h.listener());
        ads.load({}, "unit");
        h.frame(ads);
        ads.show();
        ads.close_video();
        // The listener goes while the notice of the close has not been delivered; the next frame
        // must not hand it over.
        ads.remove_listener(id);
        h.frame(ads);
        EXPECT_EQ(h.notices, std::vector<std::string>{"loaded"});
        ads.add_listener(h.listener());
        // The client is destroyed right after this load starts, whether or not the worker has
        // answered by then.
        ads.load({}, "unit");
    }
    // Runs whatever is still queued now that the client is gone; no second "loaded" may appear.
    h.queue.drain();
    EXPECT_EQ(h.notices, std::vector<std::string>{"loaded"});
}

}  // namespace
