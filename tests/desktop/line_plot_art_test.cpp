// A line plot's pieces: all inside the plot's rect, the time away shaded where it lies, a peak
// kept when several points share a column, and nothing for a window that is no window.
#include <gtest/gtest.h>

#include <limits>

#include "desktop/line_plot_art.h"

namespace {

// Checks the coloured rectangles that plot_rects makes of a line plot for a box given as x, y,
// width and height. Most tests start from the sample built here, which has two runs of points with
// a shaded stretch between them, and compare the pieces with pixel positions worked out by hand.
engine::LinePlot sample_plot() {
    engine::LinePlot plot;
    plot.x_min = -100;
    plot.x_max = 0;
    plot.y_max = 10;
    // The last value, 12, lies above y_max, so the sample also shows that a point too high stays
    // inside the rect.
    plot.runs = {{{-100, 2}, {-60, 8}}, {{-30, 5}, {0, 12}}};
    plot.shaded = {{-59, -30}};
    return plot;
}

TEST(LinePlotArt, EveryPieceLiesInsideThePlotsRect) {
    const std::vector<desktop::PlotRect> rects =
        desktop::plot_rects(sample_plot(), 10, 20, 200, 80);
    ASSERT_FALSE(rects.empty());
    for (const desktop::PlotRect& r : rects) {
        EXPECT_GE(r.rect.x, 10);
        // The box starts at 10, 20 and measures 200 by 80, so its far edges are 210 and 100.
        EXPECT_LE(r.rect.x + r.rect.w, 210);
        EXPECT_GE(r.rect.y, 20);
        EXPECT_LE(r.rect.y + r.rect.h, 100);
    }
}

TEST(LinePlotArt, TheTimeAwayIsShadedWhereItLiesAndComesFirst) {
    const engine::LinePlot plot = sample_plot();
    const std::vector<desktop::PlotRect> rects = desktop::plot_rects(plot, 0, 0, 200, 80);
    ASSERT_FALSE(rects.empty());
    const desktop::PlotRect& shade = rects.front();
    EXPECT_EQ(shade.color, plot.shade);
    // The 100 units of x cover 200 pixels, two a unit: -59 falls at 41 * 2 = 82 and -30 at 70 * 2
    // = 140. The column at 140 is shaded as well, so the right edge is 141.
    EXPECT_FLOAT_EQ(shade.rect.x, 82);
    EXPECT_FLOAT_EQ(shade.rect.x + shade.rect.w, 141);
    EXPECT_FLOAT_EQ(shade.rect.h, 80);
    // No fill under the line inside the time away.
    for (const desktop::PlotRect& r : rects) {
        if (r.color == plot.fill) {
            // The second run begins at -30, so fill may start again in column 140, which it shares
            // with the shade.
            EXPECT_TRUE(r.rect.x < 82 || r.rect.x >= 140) << r.rect.x;
        }
    }
}

TEST(LinePlotArt, PointsSharingAColumnShowTheHighest) {
    engine::LinePlot plot;
    plot.x_min = 0;
    plot.x_max = 1000;
    plot.y_max = 100;
    // Here 1000 units cover 100 pixels, so x from 0 to 3 falls in the first column. Keeping the
    // last point would show 1 and an average about 26; the peak equals y_max and must reach y 0.
    plot.runs = {{{0, 1}, {1, 100}, {2, 1}, {3, 1}}};
    const std::vector<desktop::PlotRect> rects = desktop::plot_rects(plot, 0, 0, 100, 50);
    ASSERT_FALSE(rects.empty());
    EXPECT_EQ(rects.front().color, plot.fill);
    EXPECT_FLOAT_EQ(rects.front().rect.y, 0) << "the peak of 100 fills the column to the top";
}

TEST(LinePlotArt, AWindowThatIsNoWindowDrawsNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // No width, a reversed x range, no height, a NaN and an infinity. NaN needs its own row
    // because comparisons such as x_max <= x_min are false for it.
    const struct {
        double x_min, x_max, y_min, y_max;
    } cases[] = {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 0}, {0, nan, 0, 1}, {0, 1, 0, inf}};
    for (const auto& c : cases) {
        // The sample has points and a shade to draw, so an empty result can come from nothing but
        // the window.
        engine::LinePlot plot = sample_plot();
        plot.x_min = c.x_min;
        plot.x_max = c.x_max;
        plot.y_min = c.y_min;
        plot.y_max = c.y_max;
        EXPECT_TRUE(desktop::plot_rects(plot, 0, 0, 200, 80).empty())
            << c.x_min << " " << c.x_max << " " << c.y_min << " " << c.y_max;
    }
}

}  // namespace
