// The house adverts: a load that takes a moment on a worker, a video that earns its reward after
// its seconds of real time, and a banner whose line changes now and then.
#include "services/house_ads.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

// How often a sleeping load looks whether the client is going away.
constexpr auto kWakeUp = std::chrono::milliseconds(10);

}  // namespace

// self_ is a token rather than an owner: queued callbacks hold weak pointers to it, and its end
// tells them that the client is gone.
HouseAds::HouseAds(engine::MainThreadQueue& frame_loop, HouseAdsOptions options)
    : frame_loop_(frame_loop),
      options_(std::move(options)),
      self_(std::make_shared<HouseAds*>(this)) {}

HouseAds::~HouseAds() {
    // Dropping the token first turns callbacks still in the queue into no-ops. The worker uses
    // this object's members, so it must be joined before they are destroyed; stopping_ cuts its
    // wait to about one kWakeUp.
    self_.reset();
    stopping_ = true;
    if (worker_.joinable()) {
        worker_.join();
    }
}

void HouseAds::start(const std::string&) {}

// The town draws the strip in its one free place, under the money bar, whatever the position:
// anywhere else it would cover controls.
Ads::BannerView HouseAds::create_banner(const std::string&, AdPosition) {
    const BannerView view = next_banner_++;
    banners_[view] = Banner{};
    return view;
}

void HouseAds::load_banner(BannerView banner, const AdRequest&) {
    auto found = banners_.find(banner);
    if (found != banners_.end()) {
        found->second.loaded = true;
    }
}

void HouseAds::destroy_banner(BannerView banner) {
    banners_.erase(banner);
}

void HouseAds::advance(double real_seconds) {
    // Waiting for the worker here means its answer is already in the frame loop's queue when this
    // call returns, however short the frame was. After the join the thread is no longer joinable,
    // so later frames do not wait.
    if (options_.lockstep && worker_.joinable()) {
        worker_.join();
    }
    if (options_.banner_seconds > 0 && !options_.banner_lines.empty()) {
        banner_clock_ += real_seconds;
        // A long frame may skip lines, and the remainder is carried over: with 8 seconds per line,
        // 20 seconds from a clock of 0 move on two lines and leave 4. A banner_seconds of 0 would
        // never end this loop, hence the test above.
        while (banner_clock_ >= options_.banner_seconds) {
            banner_clock_ -= options_.banner_seconds;
            banner_index_ = (banner_index_ + 1) % options_.banner_lines.size();
        }
    }
    if (video_ != Video::Playing) {
        return;
    }
    played_ += real_seconds;
    // The reward is posted once per showing, while the video stays in Playing until close_video().
    // Closing it earlier therefore gives Closed without Rewarded.
    if (!rewarded_ && played_ >= options_.video_seconds) {
        rewarded_ = true;
        post(Notice::Rewarded);
    }
}

AdScreen HouseAds::screen() const {
    AdScreen s;
    if (!options_.no_ads && !options_.banner_lines.empty()) {
        // One loaded banner is enough for the strip, and however many there are they share a
        // single line.
        for (const auto& [view, banner] : banners_) {
            s.banner = s.banner || banner.loaded;
        }
        if (s.banner) {
            s.banner_line = options_.banner_lines[banner_index_];
        }
    }
    if (video_ == Video::Playing) {
        s.video = true;
        if (!options_.video_lines.empty()) {
            s.video_line = options_.video_lines[video_index_ % options_.video_lines.size()];
        }
        s.video_played = played_;
        // The video may run on past its length, so the time left is held at 0: 6.5 seconds played
        // of 5 gives 0, not -1.5.
        s.video_left = std::max(0.0, options_.video_seconds - played_);
        s.video_rewarded = rewarded_;
    }
    return s;
}

void HouseAds::close_video() {
    if (video_ != Video::Playing) {
        return;
    }
    // Going back to None uses up the loaded video, so the next show() needs a new load(). The
    // index moves on here, which gives the next video the next line.
    video_ = Video::None;
    ++video_index_;
    post(Notice::Closed);
}

int HouseAds::add_listener(Listener listener) {
    const int id = next_listener_++;
    listeners_[id] = std::move(listener);
    return id;
}

void HouseAds::remove_listener(int id) {
    listeners_.erase(id);
}

// An advert already loaded is announced again without a new load, and a call during Loading or
// Playing is ignored with no notice of its own. Only a load that really starts uses up one of
// fail_loads.
void HouseAds::load(const AdRequest&, const std::string&) {
    if (options_.no_ads) {
        post(Notice::Loaded);
        return;
    }
    if (video_ == Video::Loaded) {
        post(Notice::Loaded);
        return;
    }
    if (video_ != Video::None) {
        return;
    }
    video_ = Video::Loading;
    const bool fail = options_.fail_loads > 0;
    std::string message;
    if (fail) {
        // Lowered before the message is built, so with fail_loads at 2 the first failure says "1
        // more to come".
        --options_.fail_loads;
        message = "No advert could be loaded (a failure asked for with --ads-fail, " +
                  std::to_string(options_.fail_loads) + " more to come)";
    }
    // A std::thread must be joined before it is assigned over, or the program terminates. The
    // previous worker has already posted its answer by now, since only finish_load() leaves
    // Loading, so this wait is short.
    if (worker_.joinable()) {
        worker_.join();
    }
    loading_ = true;
    const auto wait = std::chrono::duration<double>(options_.load_seconds);
    std::weak_ptr<HouseAds*> alive = self_;
    worker_ = std::thread([this, wait, fail, message = std::move(message), alive] {
        const auto until = std::chrono::steady_clock::now() + wait;
        // Sleeping in short slices lets the destructor interrupt a long load. The answer is posted
        // even then, but finds the token gone.
        while (!stopping_ && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::min<std::chrono::duration<double>>(
                kWakeUp, until - std::chrono::steady_clock::now()));
        }
        frame_loop_.post([alive, fail, message] {
            if (const std::shared_ptr<HouseAds*> client = alive.lock()) {
                (*client)->finish_load(fail, message);
            }
        });
    });
}

bool HouseAds::is_loaded() const {
    return options_.no_ads || video_ == Video::Loaded;
}

void HouseAds::show() {
    if (options_.no_ads) {
        post(Notice::Rewarded);
        post(Notice::Closed);
        return;
    }
    if (video_ != Video::Loaded) {
        return;
    }
    video_ = Video::Playing;
    played_ = 0;
    rewarded_ = false;
}

void HouseAds::finish_load(bool failed, const std::string& message) {
    // State is settled before the listeners hear of it, so a listener can call show() or load()
    // from its callback. This already runs on the frame loop, so it delivers directly instead of
    // posting.
    loading_ = false;
    if (video_ != Video::Loading) {
        return;
    }
    video_ = failed ? Video::None : Video::Loaded;
    deliver(failed ? Notice::Failed : Notice::Loaded, message);
}

void HouseAds::post(Notice notice, std::string message) {
    std::weak_ptr<HouseAds*> alive = self_;
    frame_loop_.post([alive, notice, message = std::move(message)] {
        if (const std::shared_ptr<HouseAds*> client = alive.lock()) {
            (*client)->deliver(notice, message);
        }
    });
}

// A listener may remove itself or others while it runs, so the ones to tell are taken first.
void HouseAds::deliver(Notice notice, const std::string& message) {
    std::vector<int> ids;
    for (const auto& entry : listeners_) {
        ids.push_back(entry.first);
    }
    for (int id : ids) {
        // Looked up again because an earlier listener may have removed this one. Listeners added
        // during the round are not in ids and miss this notice.
        auto found = listeners_.find(id);
        if (found == listeners_.end()) {
            continue;
        }
        // A copy, so that the callback being run survives the listener removing its own entry.
        const Listener l = found->second;
        switch (notice) {
            case Notice::Loaded:
                if (l.loaded) {
                    l.loaded();
                }
                break;
            case Notice::Failed:
                if (l.failed) {
                    l.failed(message);
                }
                break;
            case Notice::Rewarded:
                if (l.rewarded) {
                    l.rewarded("house", 1);
                }
                break;
            case Notice::Closed:
                if (l.closed) {
                    l.closed();
                }
                break;
        }
    }
}
