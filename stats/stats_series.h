// What a plot of the statistics shows for a range: the points of one quantity back from now,
// broken and shaded where the town was away, and the top of its axis.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "stats/statistics_history.h"

enum class e_StatsRange { Hour = 0, Day = 1, Month = 2 };
enum class e_StatsQuantity { Income = 0, Money = 1, Shops = 2 };

class c_StatsSeries {
  public:
    // x in minutes before now (negative), up to 0 for now.
    std::vector<std::vector<engine::LinePlot::Point>> m_Runs;
    std::vector<engine::LinePlot::Span> m_Away;
    double m_Span = 60;
    // The axis's top: a round number at or above the highest point, at least 1.
    double m_Top = 1;
    // The latest point's value, 0 without points.
    double m_Latest = 0;
    bool m_Empty = true;
};

// Minutes the range looks back over, and the time between its points.
double f_RangeMinutes(e_StatsRange p_Range);
double f_RangeStep(e_StatsRange p_Range);
// The hour and the day are drawn from the minutes, the income without the minute under way; the
// month from the hours and the last two days' minutes gathered into hours. An hour's income is its
// coins per minute played.
c_StatsSeries f_StatsSeries(const c_StatsHistory& p_History, e_StatsRange p_Range,
                            e_StatsQuantity p_Quantity, int64_t p_Now);
// The smallest of 1, 2 and 5 times a power of ten at or above the value (1 for none).
double f_RoundTop(double p_Value);
