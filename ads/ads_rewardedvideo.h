// The rewarded video: keeps one video loaded, shows it for the reward the player picked and runs
// that reward on the frame after the video earned it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/engine.h"

class Ads_RewardedVideo : public engine::ComponentBase<Ads_RewardedVideo> {
  public:
    static Ads_RewardedVideo* m_Instance;

    std::string m_AndroidRewardedID;
    std::string m_iOSRewardedID;
    std::string m_RewardedVideoID;
    // 0 the speed-up, 1 a mission at once, 2 the offline earnings once more.
    std::vector<engine::Action> m_RewardEvents = std::vector<engine::Action>(3);
    RewardedVideoAd* m_RewardedVideoAd = nullptr;
    AdRequest m_AdRequest;
    engine::Text* m_LoadError = nullptr;
    int32_t m_OpeningIndex = -1;
    bool m_GetReward = false;

    // Real seconds until a failed load is tried again; 0 while no retry waits.
    float t_RetryIn = 0;
    // The wait after the next failure: 2 s, doubling with each failure in a row, at most 60 s.
    float t_RetryDelay = 2;
    // The client's number for this component's notifications; -1 before the first request.
    int t_ListenerId = -1;

    // Once, when created: becomes the instance and takes the ad unit in use.
    void awake() override;
    // Once, before the first frame: asks for the first video.
    void start() override;
    // Every frame: runs the reward the video earned, then a retry that is due.
    void update() override;
    // When the scene unloads: the shared video stops telling this component anything.
    void on_destroy() override;
    void remap(const engine::CloneMap& map) override;
    std::string_view state_name() const override { return "Ads_RewardedVideo"; }
    void write_state(engine::StateWriter& out) const override;

    void f_OpenIndexing(int p_Index);
    void f_LoadSpeedupRewardedVideo();
    void f_LoadMissionRewardedVideo();
    void f_LoadDoubleOfflineRewardedVideo();

    void t_Loaded();
    void t_Failed(const std::string& p_Message);
    void f_ClaimReward();
    void f_ReloadAd();
    void f_RequestRewardedVideo();

  private:
    bool video_ready() const;
};
