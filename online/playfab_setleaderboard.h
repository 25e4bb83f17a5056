// Posts one statistic named in the scene and tells the scene how it went.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "online/liveness.h"
#include "platform/backend.h"
#include "platform/engine.h"

class PlayFab_SetLeaderboard : public engine::ComponentBase<PlayFab_SetLeaderboard> {
  public:
    std::string m_LeaderboardName;
    // A version from the scene; the update does not send it.
    uint32_t m_Version = 0;
    std::vector<StatisticUpdate> m_Request;
    engine::Action m_OnSetSuccess;
    engine::Action m_OnSetFailed;

    void remap(const engine::CloneMap& map) override;
    // Does nothing while the player is not logged in.
    void f_SetLeaderboard(int p_Value);

  private:
    Liveness t_Alive;
};
