// Starts the advertising client with the game's application identifier and fixes the frame rate.
#pragma once

#include <string>

#include "platform/engine.h"

class Ads_Initialize : public engine::ComponentBase<Ads_Initialize> {
  public:
    std::string m_AndroidAppID;
    std::string m_iOSAppID;
    std::string m_AppID;

    // Once, before the first frame: the client starts before any advert is asked for.
    void start() override;
};
