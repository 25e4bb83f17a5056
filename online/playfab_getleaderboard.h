// Reads a leaderboard named in the scene into two lists and tells the scene it has them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "online/liveness.h"
#include "platform/backend.h"
#include "platform/engine.h"

class PlayFab_GetLeaderboard : public engine::ComponentBase<PlayFab_GetLeaderboard> {
  public:
    std::string m_LeaderboardName;
    int32_t m_Version = 0;
    // 0 is the top.
    int32_t m_StartPosition = 0;
    // Sent as the most entries to return.
    int32_t m_EndPosition = 10;
    LeaderboardQuery m_Request;
    // The last result's names (empty for an entry without one) and values, in the order received.
    std::vector<std::string> m_DisplayName;
    std::vector<int32_t> m_Value;
    engine::Action m_OnGetSuccess;
    engine::Action m_OnGetFailed;

    void remap(const engine::CloneMap& map) override;
    // Does nothing while the player is not logged in.
    void f_GetLeaderboard();

  private:
    Liveness t_Alive;
};
