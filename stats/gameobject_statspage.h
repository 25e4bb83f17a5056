// The Statistics page of the menu: the plots of income per minute, money and shops bought over
// the chosen range, their axes in the game's number form, and the choice of range.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/engine.h"
#include "stats/manager_statistics.h"
#include "stats/stats_series.h"

class GameObject_StatsPage : public engine::ComponentBase<GameObject_StatsPage> {
  public:
    Manager_Statistics* m_Statistics = nullptr;
    // In the order of e_StatsQuantity: income, money, shops bought.
    std::array<engine::LinePlot*, 3> m_Plots{};
    // Each plot's top of axis, and its latest value beside its caption.
    std::array<engine::Text*, 3> m_Tops{};
    std::array<engine::Text*, 3> m_Latest{};
    // Under each plot, where its range starts ("1 hour ago").
    std::array<engine::Text*, 3> m_Starts{};
    // In the order of e_StatsRange; the chosen one is drawn green.
    std::array<engine::Button*, 3> m_RangeButtons{};
    // Shown while there is nothing to plot.
    engine::GameObject* m_EmptyNote = nullptr;
    e_StatsRange m_Range = e_StatsRange::Hour;

    // When the page opens: the plots as the samples stand.
    void on_enable() override;
    // Every frame while open: the plots again when the samples changed (at most once a second
    // of real time) or the clock reached a new minute.
    void update() override;
    void remap(const engine::CloneMap& map) override;

    void f_ChooseRange(int p_Range);
    // Fills the plots and labels from the samples for the chosen range.
    void f_Refresh();

  private:
    uint64_t t_Revision = 0;
    std::optional<int64_t> t_Now;
    bool t_Drawn = false;
    float t_SinceRefresh = 0;
};
