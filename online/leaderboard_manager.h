// The town-rank leaderboard: posts the shops bought, shows the top ten and the player's row.
#pragma once

#include <cstdint>
#include <vector>

#include "online/liveness.h"
#include "platform/backend.h"
#include "platform/engine.h"

class Leaderboard_Manager : public engine::ComponentBase<Leaderboard_Manager> {
  public:
    static Leaderboard_Manager* m_Instance;

    LeaderboardQuery m_GetLeaderboards;
    std::vector<StatisticUpdate> m_SetLeaderboards;
    engine::Text* m_RankText = nullptr;
    engine::Text* m_NameText = nullptr;
    engine::Text* m_MMRText = nullptr;
    engine::Text* m_YourRankText = nullptr;
    engine::Text* m_YourNameText = nullptr;
    engine::Text* m_YourMMRText = nullptr;

    void awake() override;
    void on_destroy() override;
    std::string_view state_name() const override { return "Leaderboard_Manager"; }
    void write_state(engine::StateWriter& out) const override;

    // Posts the player's current town rank, the shops bought.
    void f_SetLeaderboardButton();
    void f_SetLeaderboard(int p_Value);
    // Reads the top ten into the columns.
    void f_GetLeaderboard();

  private:
    void f_SendRead();
    void f_ShowEntries(const std::vector<LeaderboardEntry>& p_Entries);
    void f_ClearLabels();

    // Counts the reads sent: only the answer to the newest one fills the columns.
    uint64_t t_ReadsSent = 0;
    // Posts not yet answered; a read asked for meanwhile waits for them, so that it shows the
    // rank just posted.
    int t_PostsInFlight = 0;
    bool t_ReadWaiting = false;
    Liveness t_Alive;
};
