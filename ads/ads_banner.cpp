// The banner's request when the town starts and its removal when the component stops.
#include "ads/ads_banner.h"

void Ads_Banner::awake() {
    m_BannerID = m_AndroidBannerID;
}

void Ads_Banner::start() {
    f_RequestBanner();
}

void Ads_Banner::on_disable() {
    Ads* ads = engine().services().ads;
    if (ads != nullptr && m_BannerView >= 0) {
        ads->destroy_banner(m_BannerView);
    }
    m_BannerView = -1;
}

void Ads_Banner::f_RequestBanner() {
    Ads* ads = engine().services().ads;
    if (ads == nullptr) {
        return;
    }
    m_BannerView = ads->create_banner(m_BannerID, m_AdPosition);
    m_AdRequest = AdRequest{};
    ads->load_banner(m_BannerView, m_AdRequest);
}
