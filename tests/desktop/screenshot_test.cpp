// The screenshot path end to end: the sample street drawn by the software renderer into a PNG,
// read back, and checked where the layout puts things.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "desktop/front_end.h"
#include "desktop/scene_painter.h"
#include "tests/desktop/sample_street.h"
#include "tests/desktop/screenshots.h"

namespace {

// Where a canvas point lands in a width × height picture: the 9:16 canvas as large as fits,
// centred, the bars around it.
struct Layout {
    float scale, left, top;
    Layout(int width, int height)
        : scale(std::min(static_cast<float>(width) / 1080, static_cast<float>(height) / 1920)),
          left((static_cast<float>(width) - 1080 * scale) / 2),
          top((static_cast<float>(height) - 1920 * scale) / 2) {}
    float x(float canvas_x) const { return left + (canvas_x + 540) * scale; }
    float y(float canvas_y) const { return top + (960 - canvas_y) * scale; }
};

class ScreenshotTest : public testing::Test {
  protected:
    void SetUp() override { sample::load(engine_); }

    Box drawn_area(const std::string& name, int width, int height) {
        return changed_area(engine_, name, width, height);
    }

    engine::Engine engine_;
};

TEST_F(ScreenshotTest, ObjectsAreDrawnInsideTheirLayoutRects) {
    const Layout layout(540, 960);
    for (const std::string name : {"Shop", "BuyBright", "Caption"}) {
        SCOPED_TRACE(name);
        const sample::CanvasRect r = sample::canvas_rect(engine_, name);
        const Box box = drawn_area(name, 540, 960);
        ASSERT_FALSE(box.empty());
        // A pixel of slack for edge blending; a shadow may spill one more.
        EXPECT_GE(box.x0, std::floor(layout.x(r.x)) - 2);
        EXPECT_LE(box.x1, std::ceil(layout.x(r.x + r.width)) + 2);
        EXPECT_GE(box.y0, std::floor(layout.y(r.y + r.height)) - 2);
        EXPECT_LE(box.y1, std::ceil(layout.y(r.y)) + 2);
        // And it really covers the middle of its rect, not a corner of it.
        EXPECT_LE(box.x0, layout.x(r.x + r.width / 2));
        EXPECT_GE(box.x1, layout.x(r.x + r.width / 2));
    }
    // The button's frame fills its rect.
    const sample::CanvasRect b = sample::canvas_rect(engine_, "BuyBright");
    const Box button = drawn_area("BuyBright", 540, 960);
    EXPECT_NEAR(button.x1 - button.x0, b.width * layout.scale, 4);
    EXPECT_NEAR(button.y1 - button.y0, b.height * layout.scale, 4);
}

TEST_F(ScreenshotTest, TintsMultiplyAndDisabledButtonsAreDimmed) {
    const Picture p = shoot(engine_, 540, 960);
    const Layout layout(540, 960);
    // The same picture at two places, plain and tinted (1, 0.6, 0.6), sampled on its upper floor.
    for (const float dx : {-4.0f, 0.0f, 4.0f}) {
        const Rgb plain = p.at(layout.x(sample::kShop.x) + dx, layout.y(sample::kShop.y));
        const Rgb tinted =
            p.at(layout.x(sample::kTintedShop.x) + dx, layout.y(sample::kTintedShop.y));
        EXPECT_NEAR(tinted.r, plain.r, 2);
        EXPECT_NEAR(tinted.g, plain.g * 0.6, 3);
        EXPECT_NEAR(tinted.b, plain.b * 0.6, 3);
    }
    // Two copies of the same button, the second not interactable.
    for (const float dy : {-30.0f, 0.0f, 30.0f}) {
        const Rgb bright =
            p.at(layout.x(sample::kBuyBright.x - 100), layout.y(sample::kBuyBright.y + dy));
        const Rgb dim = p.at(layout.x(sample::kBuyDim.x - 100), layout.y(sample::kBuyDim.y + dy));
        EXPECT_NEAR(dim.r, bright.r * desktop::kDimmed, 3);
        EXPECT_NEAR(dim.g, bright.g * desktop::kDimmed, 3);
        EXPECT_NEAR(dim.b, bright.b * desktop::kDimmed, 3);
        EXPECT_LT(dim.r + dim.g + dim.b, bright.r + bright.g + bright.b);
    }
}

TEST_F(ScreenshotTest, FillAmountDrawsTheLeftShare) {
    const Picture p = shoot(engine_, 540, 960);
    const Layout layout(540, 960);
    EXPECT_TRUE(same(p.at(layout.x(sample::kProgress.x - 150), layout.y(sample::kProgress.y)),
                     {0, 0, 255}));
    EXPECT_FALSE(same(p.at(layout.x(sample::kProgress.x + 150), layout.y(sample::kProgress.y)),
                      {0, 0, 255}, 60));
}

TEST_F(ScreenshotTest, OtherShapesAreLetterboxedWithBars) {
    const Picture tall = shoot(engine_, 540, 960);
    const Layout fitted(540, 960);
    const Rgb button = tall.at(fitted.x(sample::kBuyBright.x), fitted.y(sample::kBuyBright.y));
    struct Case {
        int width, height;
        float bar_x, bar_y;
    };
    for (const Case c : {Case{800, 960, 10, 480}, Case{800, 960, 790, 480},
                         Case{540, 1200, 270, 10}, Case{540, 1200, 270, 1190}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const Picture p = shoot(engine_, c.width, c.height);
        const Layout layout(c.width, c.height);
        const Rgb bar = p.at(c.bar_x, c.bar_y);
        EXPECT_TRUE(same(bar, {38, 44, 52}));
        // The canvas keeps its shape: the button is where it was, only moved by the bar.
        EXPECT_TRUE(
            same(p.at(layout.x(sample::kBuyBright.x), layout.y(sample::kBuyBright.y)), button));
        EXPECT_FALSE(same(p.at(layout.x(0), layout.y(0)), bar));
    }
}

TEST_F(ScreenshotTest, LabelsAreDrawnInScreenPixelsOverTheScene) {
    engine_.application().screen_width = 1080;
    engine_.application().screen_height = 1920;
    engine_.draw_label(
        {0, 0, 1080, 80, "8888", 76, {1, 0, 0, 1}, engine::TextAlign::UpperLeft, true});
    const Picture p = shoot(engine_, 540, 960);
    // The label's screen is twice the picture's size, so it lands in the top-left 540 × 40.
    int red = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 540; ++x) {
            const Rgb c = p.at(static_cast<float>(x), static_cast<float>(y));
            red += c.r > 200 && c.g < 60 && c.b < 60;
        }
    }
    EXPECT_GT(red, 200);
}

TEST(Screenshot, RefusesSizesItCannotDrawAndPathsItCannotWrite) {
    engine::Engine engine;
    sample::load(engine);
    std::string error;
    EXPECT_FALSE(
        desktop::write_screenshot(engine, 0, 100, testing::TempDir() + "never.png", error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(desktop::write_screenshot(engine, 32, 32, "/nonexistent-folder/shot.png", error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
