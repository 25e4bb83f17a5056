// Drawing a line plot out of columns: each pixel column between two points of a run gets the
// fill below the line and a piece of the line reaching to the next column's height.
#include "desktop/line_plot_art.h"

#include <algorithm>
#include <cmath>

namespace desktop {

namespace {

struct Mapping {
    double x_min, x_span, y_min, y_span;
    float x, y, w, h;
    float column(double value) const {
        // Points far outside the window stop just outside it, so no run walks endless columns.
        const double c = std::floor((value - x_min) / x_span * w);
        return static_cast<float>(std::clamp(c, -1.0, static_cast<double>(w)));
    }
    // Pixels down from the rect's top; values beyond the window stop at its edges.
    float height(double value) const {
        const double share = std::clamp((value - y_min) / y_span, 0.0, 1.0);
        return static_cast<float>(h - share * h);
    }
};

}  // namespace

std::vector<PlotRect> plot_rects(const engine::LinePlot& plot, float x, float y, float w, float h) {
    std::vector<PlotRect> out;
    const double x_span = plot.x_max - plot.x_min;
    const double y_span = plot.y_max - plot.y_min;
    if (w < 2 || h < 2 || !(x_span > 0) || !(y_span > 0) || !std::isfinite(x_span) ||
        !std::isfinite(y_span)) {
        return out;
    }
    const Mapping map{plot.x_min, x_span, plot.y_min, y_span, x, y, w, h};
    const int columns = static_cast<int>(w);
    for (const engine::LinePlot::Span& span : plot.shaded) {
        const float from = std::clamp(map.column(span.from), 0.0f, w);
        const float to = std::clamp(map.column(span.to) + 1, 0.0f, w);
        if (to > from) {
            out.push_back({{x + from, y, to - from, h}, plot.shade});
        }
    }
    const float thick = std::max(2.0f, std::round(plot.thickness * h));
    std::vector<PlotRect> lines;
    for (const std::vector<engine::LinePlot::Point>& run : plot.runs) {
        if (run.empty()) {
            continue;
        }
        // Per column the run's height in pixels from the top, linear between its points; a run
        // of one point is a dot.
        std::vector<float> heights;
        const int first = static_cast<int>(map.column(run.front().x));
        for (std::size_t i = 0; i < run.size(); ++i) {
            const engine::LinePlot::Point& a = run[i];
            const engine::LinePlot::Point& b = i + 1 < run.size() ? run[i + 1] : run[i];
            const int c0 = static_cast<int>(map.column(a.x));
            const int c1 = static_cast<int>(map.column(b.x));
            // Points that share a column show the highest of them, so no peak is lost.
            const auto at = static_cast<std::size_t>(c0 - first);
            if (c0 >= first && at < heights.size()) {
                heights[at] = std::min(heights[at], map.height(a.y));
            }
            for (int c = first + static_cast<int>(heights.size()); c <= c1; ++c) {
                const double t = c1 == c0 ? 1 : static_cast<double>(c - c0) / (c1 - c0);
                heights.push_back(map.height(a.y + (b.y - a.y) * std::clamp(t, 0.0, 1.0)));
            }
        }
        for (std::size_t k = 0; k < heights.size(); ++k) {
            const int c = first + static_cast<int>(k);
            if (c < 0 || c >= columns) {
                continue;
            }
            const float top = heights[k];
            out.push_back({{x + static_cast<float>(c), y + top, 1, h - top}, plot.fill});
            const float next = k + 1 < heights.size() ? heights[k + 1] : top;
            const float high = std::min(top, next) - thick / 2;
            const float low = std::max(top, next) + thick / 2;
            const float line_top = std::clamp(high, 0.0f, h);
            const float line_bottom = std::clamp(low, 0.0f, h);
            lines.push_back({{x + static_cast<float>(c), y + std::round(line_top),
                              std::min(thick, w - static_cast<float>(c)),
                              std::max(1.0f, std::round(line_bottom - line_top))},
                             plot.line});
        }
    }
    out.insert(out.end(), lines.begin(), lines.end());
    return out;
}

}  // namespace desktop
