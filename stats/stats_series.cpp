// Turning the samples into a plot's runs, its time away and its axis.
#include "stats/stats_series.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

struct Timed {
    int64_t minute;
    double value;
};

double value_of(const c_MinuteSample& p_Sample, e_StatsQuantity p_Quantity) {
    switch (p_Quantity) {
        case e_StatsQuantity::Income:
            return p_Sample.m_Income;
        case e_StatsQuantity::Money:
            return p_Sample.m_Money;
        case e_StatsQuantity::Shops:
            break;
    }
    return p_Sample.m_Shops;
}

double value_of(const c_HourSample& p_Sample, e_StatsQuantity p_Quantity) {
    switch (p_Quantity) {
        case e_StatsQuantity::Income:
            return p_Sample.m_Income / std::max(1, p_Sample.m_Minutes);
        case e_StatsQuantity::Money:
            return p_Sample.m_Money;
        case e_StatsQuantity::Shops:
            break;
    }
    return p_Sample.m_Shops;
}

// The points in time order, each at the minute it starts: minutes as they are, or hours.
std::vector<Timed> points(const c_StatsHistory& p_History, e_StatsRange p_Range,
                          e_StatsQuantity p_Quantity) {
    std::vector<Timed> out;
    if (p_Range != e_StatsRange::Month) {
        for (const c_MinuteSample& s : p_History.m_Minutes) {
            out.push_back({s.m_Minute, value_of(s, p_Quantity)});
        }
        return out;
    }
    std::map<int64_t, c_HourSample> hours;
    for (const c_HourSample& h : p_History.m_Hours) {
        hours[h.m_Hour] = h;
    }
    for (const c_MinuteSample& s : p_History.m_Minutes) {
        c_HourSample& h = hours[s.m_Minute / 60];
        h.m_Hour = s.m_Minute / 60;
        h.m_Income += s.m_Income;
        h.m_Minutes = std::min(60, h.m_Minutes + 1);
        h.m_Money = s.m_Money;
        h.m_Shops = s.m_Shops;
    }
    for (const auto& [hour, h] : hours) {
        out.push_back({hour * 60, value_of(h, p_Quantity)});
    }
    return out;
}

}  // namespace

double f_RangeMinutes(e_StatsRange p_Range) {
    switch (p_Range) {
        case e_StatsRange::Hour:
            return 60;
        case e_StatsRange::Day:
            return 24 * 60;
        case e_StatsRange::Month:
            break;
    }
    return 30 * 24 * 60;
}

double f_RangeStep(e_StatsRange p_Range) {
    return p_Range == e_StatsRange::Month ? 60 : 1;
}

double f_RoundTop(double p_Value) {
    if (!(p_Value > 1) || !std::isfinite(p_Value)) {
        return std::isfinite(p_Value) ? 1 : p_Value;
    }
    const double power = std::pow(10.0, std::floor(std::log10(p_Value)));
    for (double step : {1.0, 2.0, 5.0, 10.0}) {
        // A hair of slack, so that 200 stays 200 after the logarithm's rounding.
        if (p_Value <= step * power * (1 + 1e-12)) {
            return step * power;
        }
    }
    return 10 * power;
}

c_StatsSeries f_StatsSeries(const c_StatsHistory& p_History, e_StatsRange p_Range,
                            e_StatsQuantity p_Quantity, int64_t p_Now) {
    c_StatsSeries series;
    series.m_Span = f_RangeMinutes(p_Range);
    const double step = f_RangeStep(p_Range);
    const std::vector<Timed> all = points(p_History, p_Range, p_Quantity);
    // The range's first point is the one whose time reaches into it.
    const double start = -series.m_Span;
    double highest = 0;
    const Timed* before = nullptr;
    std::vector<engine::LinePlot::Point> run;
    for (const Timed& p : all) {
        const double x = static_cast<double>(p.minute - p_Now);
        // The minute still under way has not earned its income yet; an hour's is a mean.
        if (x > 0 || (x == 0 && p_Quantity == e_StatsQuantity::Income && step == 1)) {
            break;
        }
        if (x + step <= start) {
            before = &p;
            continue;
        }
        const double prev_x = before ? static_cast<double>(before->minute - p_Now) : start;
        if (before && x - prev_x > step) {
            series.m_Away.push_back({std::max(start, prev_x + step), x});
            if (!run.empty()) {
                series.m_Runs.push_back(std::move(run));
                run.clear();
            }
        }
        run.push_back({x, p.value});
        highest = std::max(highest, p.value);
        series.m_Latest = p.value;
        series.m_Empty = false;
        before = &p;
    }
    if (!run.empty()) {
        series.m_Runs.push_back(std::move(run));
    }
    // The time since the last sample, when the clock has moved on without the town.
    if (before) {
        const double last_x = static_cast<double>(before->minute - p_Now);
        if (-last_x > step) {
            series.m_Away.push_back({std::max(start, last_x + step), 0});
        }
    }
    series.m_Top = f_RoundTop(highest);
    return series;
}
