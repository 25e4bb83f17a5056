// The rewarded video's hand-off: the pick, the video, the reward on the next frame, the reload.
#include "ads/ads_rewardedvideo.h"

#include <algorithm>

#include "core/manager_gamemanager.h"

// Keeps a rewarded video loaded and pays out the reward the player picked. f_OpenIndexing() stores
// the pick, a show method plays the video, and the listener's reward call raises m_GetReward;
// update() then invokes the picked action and clears both. Closing the video asks for the next
// load, while a failed load starts a countdown that update() runs down before asking again. The
// pick must be stored before the reward is handled, since update() drops a reward without a valid
// index.
Ads_RewardedVideo* Ads_RewardedVideo::m_Instance = nullptr;

namespace {

constexpr float kFirstRetrySeconds = 2;
constexpr float kLongestRetrySeconds = 60;

}  // namespace

void Ads_RewardedVideo::awake() {
    m_Instance = this;
    m_RewardedVideoID = m_AndroidRewardedID;
}

void Ads_RewardedVideo::start() {
    f_RequestRewardedVideo();
}

void Ads_RewardedVideo::update() {
    if (m_GetReward) {
        if (m_OpeningIndex >= 0 && m_OpeningIndex < 3 &&
            static_cast<std::size_t>(m_OpeningIndex) < m_RewardEvents.size()) {
            m_RewardEvents[static_cast<std::size_t>(m_OpeningIndex)].invoke(
                engine().log(), "Ads_RewardedVideo reward");
        }
        // Cleared even when no action matched, so a reward is handled once and its pick cannot be
        // paid again by a later video.
        m_GetReward = false;
        m_OpeningIndex = -1;
    }
    if (t_RetryIn > 0) {
        // Unscaled time keeps the retry counting while the game's own time is slowed or stopped.
        t_RetryIn -= engine().time().unscaled_delta_time();
        if (t_RetryIn <= 0) {
            t_RetryIn = 0;
            f_RequestRewardedVideo();
        }
    }
}

void Ads_RewardedVideo::on_destroy() {
    // The listener's lambdas hold this pointer, so they must be removed before the component goes.
    if (m_RewardedVideoAd != nullptr && t_ListenerId >= 0) {
        m_RewardedVideoAd->remove_listener(t_ListenerId);
        t_ListenerId = -1;
    }
    // A newer instance may have taken the pointer in its awake(); only the current holder clears
    // it.
    if (m_Instance == this) {
        m_Instance = nullptr;
    }
}

void Ads_RewardedVideo::remap(const engine::CloneMap& map) {
    m_LoadError = map.map(m_LoadError);
    for (engine::Action& reward : m_RewardEvents) {
        reward.remap(map);
    }
}

void Ads_RewardedVideo::write_state(engine::StateWriter& out) const {
    out.field("m_OpeningIndex", m_OpeningIndex);
    out.field("m_GetReward", m_GetReward);
    out.field("loaded", video_ready());
    out.field("m_LoadError", m_LoadError != nullptr ? m_LoadError->text : std::string());
    out.field("t_RetryIn", t_RetryIn);
}

void Ads_RewardedVideo::f_OpenIndexing(int p_Index) {
    m_OpeningIndex = p_Index;
}

void Ads_RewardedVideo::f_LoadSpeedupRewardedVideo() {
    const Manager_GameManager* gm = Manager_GameManager::m_Instance;
    if (gm == nullptr || gm->m_CurrentSpeedUpMinute != 0 || gm->m_CurrentSpeedUpSecond != 0) {
        return;
    }
    if (video_ready()) {
        m_RewardedVideoAd->show();
    }
}

void Ads_RewardedVideo::f_LoadMissionRewardedVideo() {
    if (video_ready()) {
        m_RewardedVideoAd->show();
    }
}

void Ads_RewardedVideo::f_LoadDoubleOfflineRewardedVideo() {
    if (video_ready()) {
        m_RewardedVideoAd->show();
    }
}

void Ads_RewardedVideo::t_Loaded() {
    t_RetryDelay = kFirstRetrySeconds;
    t_RetryIn = 0;
    if (m_LoadError != nullptr) {
        m_LoadError->text = "Loaded";
    }
}

// The label is one status line: each failure's message replaces the last, so a long time
// without adverts leaves one readable line however many retries fail.
void Ads_RewardedVideo::t_Failed(const std::string& p_Message) {
    engine().log().debug("Rewarded video failed to load: " + p_Message);
    if (m_LoadError != nullptr) {
        m_LoadError->text = p_Message;
    }
    // The wait is taken before it doubles: failures in a row wait 2, 4, 8, 16, 32 and then 60
    // seconds, as 64 is capped. t_Loaded() goes back to 2.
    t_RetryIn = t_RetryDelay;
    t_RetryDelay = std::min(t_RetryDelay * 2, kLongestRetrySeconds);
}

void Ads_RewardedVideo::f_ClaimReward() {
    m_GetReward = true;
}

void Ads_RewardedVideo::f_ReloadAd() {
    f_RequestRewardedVideo();
}

void Ads_RewardedVideo::f_RequestRewardedVideo() {
    Ads* ads = engine().services().ads;
    if (ads == nullptr) {
        return;
    }
    m_RewardedVideoAd = &ads->rewarded_video();
    // Registered once and kept across reloads: with a second listener, one failure would run
    // t_Failed() twice and double the delay twice.
    if (t_ListenerId < 0) {
        RewardedVideoAd::Listener listener;
        listener.loaded = [this] { t_Loaded(); };
        listener.failed = [this](const std::string& message) { t_Failed(message); };
        listener.rewarded = [this](const std::string&, double) { f_ClaimReward(); };
        listener.closed = [this] { f_ReloadAd(); };
        t_ListenerId = m_RewardedVideoAd->add_listener(std::move(listener));
    }
    // Starts from an empty request, or test_devices would gain another entry with each reload.
    m_AdRequest = AdRequest{};
    m_AdRequest.test_devices.push_back(engine().application().device_unique_identifier);
    m_RewardedVideoAd->load(m_AdRequest, m_RewardedVideoID);
}

bool Ads_RewardedVideo::video_ready() const {
    return m_RewardedVideoAd != nullptr && m_RewardedVideoAd->is_loaded();
}
