// The advertising client's start and the game's frame rate.
#include "ads/ads_initialize.h"

#include "platform/ads.h"

void Ads_Initialize::start() {
    m_AppID = m_AndroidAppID;
    engine().time().target_frame_rate = 60;
    if (Ads* ads = engine().services().ads) {
        ads->start(m_AppID);
    }
}
