// The advertising client the game shows its banner and rewarded videos through; every
// notification reaches the game on the frame loop.
#pragma once

#include <functional>
#include <string>
#include <vector>

// What an advert is asked for with; test devices are shown test adverts only.
struct AdRequest {
    std::vector<std::string> test_devices;
};

// The client's fixed places on the screen for a banner.
enum class AdPosition { Top, Bottom };

// The client's one shared rewarded video: load one, ask whether it is ready, show it.
class RewardedVideoAd {
  public:
    // What the client tells about the video; each runs on the frame loop, never inside a call of
    // this interface.
    struct Listener {
        std::function<void()> loaded;
        std::function<void(const std::string& message)> failed;
        std::function<void(const std::string& type, double amount)> rewarded;
        std::function<void()> closed;
    };

    virtual ~RewardedVideoAd() = default;

    // Registers the notifications; the number given back removes them again.
    virtual int add_listener(Listener listener) = 0;
    // Notifications already on their way to a removed listener are dropped.
    virtual void remove_listener(int id) = 0;
    // Starts loading a video for the ad unit; loaded or failed follows.
    virtual void load(const AdRequest& request, const std::string& ad_unit) = 0;
    virtual bool is_loaded() const = 0;
    // Shows the loaded video; rewarded (once it earned its reward) and closed follow.
    virtual void show() = 0;
};

// What the client wants on screen this frame. A desktop has no advert view of its own, so the
// game draws the banner and the playing video from this.
struct AdScreen {
    bool banner = false;
    std::string banner_line;
    bool video = false;
    // The advert's own line, and the real seconds it has played and has left to earn its reward.
    std::string video_line;
    double video_played = 0;
    double video_left = 0;
    bool video_rewarded = false;
};

class Ads {
  public:
    using BannerView = int;

    virtual ~Ads() = default;

    virtual void start(const std::string& app_id) = 0;
    // A screen-wide banner for the ad unit at the position; it shows once a request is loaded.
    virtual BannerView create_banner(const std::string& ad_unit, AdPosition position) = 0;
    virtual void load_banner(BannerView banner, const AdRequest& request) = 0;
    virtual void destroy_banner(BannerView banner) = 0;
    virtual RewardedVideoAd& rewarded_video() = 0;

    // Once a frame, from the game: the client's own clock, in real seconds.
    virtual void advance(double real_seconds) = 0;
    virtual AdScreen screen() const = 0;
    // The player closes the playing video; closed follows, rewarded first only if it was earned.
    virtual void close_video() = 0;
};
