// The desktop's advertising client: the game's own house adverts, loaded on a worker thread and
// reported on the frame loop.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads.h"
#include "platform/engine.h"

struct HouseAdsOptions {
    // The banner's lines, shown in turn, each for `banner_seconds` of real time.
    std::vector<std::string> banner_lines;
    double banner_seconds = 8;
    // The videos' lines, one per video in turn, and the real seconds a video plays to earn.
    std::vector<std::string> video_lines;
    double video_seconds = 5;
    // Real seconds a load takes on the worker.
    double load_seconds = 0.3;
    // The next this many loads fail, for tests.
    int fail_loads = 0;
    // No banner and no video to watch: every show earns its reward at once.
    bool no_ads = false;
    // Scripted runs: a load's answer reaches the game on the frame after the one it was asked
    // in, however fast the frames run, so a script prints the same on every run.
    bool lockstep = false;
};

class HouseAds : public Ads, public RewardedVideoAd {
  public:
    HouseAds(engine::MainThreadQueue& frame_loop, HouseAdsOptions options);
    ~HouseAds() override;
    HouseAds(const HouseAds&) = delete;
    HouseAds& operator=(const HouseAds&) = delete;

    // Whether a load is still on its way to the frame loop; safe from any thread.
    bool pending() const { return loading_.load(); }

    void start(const std::string& app_id) override;
    BannerView create_banner(const std::string& ad_unit, AdPosition position) override;
    void load_banner(BannerView banner, const AdRequest& request) override;
    void destroy_banner(BannerView banner) override;
    RewardedVideoAd& rewarded_video() override { return *this; }
    void advance(double real_seconds) override;
    AdScreen screen() const override;
    void close_video() override;

    int add_listener(Listener listener) override;
    void remove_listener(int id) override;
    void load(const AdRequest& request, const std::string& ad_unit) override;
    bool is_loaded() const override;
    void show() override;

  private:
    enum class Video { None, Loading, Loaded, Playing };
    struct Banner {
        bool loaded = false;
    };
    enum class Notice { Loaded, Failed, Rewarded, Closed };

    // Hands a notification to the frame loop; it reaches the listeners there at the start of the
    // next frame, or nobody when the client is gone by then.
    void post(Notice notice, std::string message = {});
    void deliver(Notice notice, const std::string& message);
    void finish_load(bool failed, const std::string& message);

    engine::MainThreadQueue& frame_loop_;
    HouseAdsOptions options_;
    std::shared_ptr<HouseAds*> self_;
    std::map<int, Listener> listeners_;
    int next_listener_ = 0;
    std::map<BannerView, Banner> banners_;
    BannerView next_banner_ = 0;
    double banner_clock_ = 0;
    std::size_t banner_index_ = 0;
    Video video_ = Video::None;
    std::size_t video_index_ = 0;
    double played_ = 0;
    bool rewarded_ = false;
    std::atomic<bool> loading_{false};
    std::atomic<bool> stopping_{false};
    std::thread worker_;
};
