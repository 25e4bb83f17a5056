// An advertising client the tests steer by hand: they decide when a load answers and how, and
// what the video reports; notifications reach the game on the frame loop like the real ones.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/engine.h"

class FakeAds : public Ads, public RewardedVideoAd {
  public:
    explicit FakeAds(engine::MainThreadQueue& frame_loop) : frame_loop_(frame_loop) {}

    int loads = 0;
    int shows = 0;
    bool loaded = false;
    // Device lists of the requests, in order.
    std::vector<std::vector<std::string>> requests;

    // The answer to the load under way, delivered at the start of the next frame.
    void answer_loaded() {
        loaded = true;
        post([](const Listener& l) { l.loaded(); });
    }
    void answer_failed(const std::string& message) {
        post([message](const Listener& l) { l.failed(message); });
    }
    void report_reward() {
        post([](const Listener& l) { l.rewarded("house", 1); });
    }
    void report_closed() {
        post([](const Listener& l) { l.closed(); });
    }
    std::size_t listener_count() const { return listeners_.size(); }

    void start(const std::string&) override {}
    BannerView create_banner(const std::string&, AdPosition) override { return 0; }
    void load_banner(BannerView, const AdRequest&) override {}
    void destroy_banner(BannerView) override {}
    RewardedVideoAd& rewarded_video() override { return *this; }
    void advance(double) override {}
    AdScreen screen() const override { return {}; }
    void close_video() override {}

    int add_listener(Listener listener) override {
        listeners_[next_] = std::move(listener);
        return next_++;
    }
    void remove_listener(int id) override { listeners_.erase(id); }
    void load(const AdRequest& request, const std::string&) override {
        ++loads;
        requests.push_back(request.test_devices);
    }
    bool is_loaded() const override { return loaded; }
    void show() override {
        ++shows;
        loaded = false;
    }

  private:
    template <class F>
    void post(F tell) {
        frame_loop_.post([this, tell] {
            for (const auto& [id, l] : listeners_) {
                tell(l);
            }
        });
    }

    engine::MainThreadQueue& frame_loop_;
    std::map<int, Listener> listeners_;
    int next_ = 0;
};
