// The one banner the town shows for as long as this component stays enabled.
#pragma once

#include <string>

#include "platform/ads.h"
#include "platform/engine.h"

class Ads_Banner : public engine::ComponentBase<Ads_Banner> {
  public:
    std::string m_AndroidAppID;
    std::string m_AndroidBannerID;
    std::string m_iOSAppID;
    std::string m_iOSBannerID;
    std::string m_BannerID;
    AdPosition m_AdPosition = AdPosition::Top;
    // The client's banner; -1 while none exists.
    Ads::BannerView m_BannerView = -1;
    AdRequest m_AdRequest;

    // Once, when created: takes the ad unit in use.
    void awake() override;
    // Once, before the first frame: asks for the banner.
    void start() override;
    // When switched off or unloaded: the banner goes, and none is asked for again.
    void on_disable() override;

    void f_RequestBanner();
};
