// The camera-to-pixel mapping and its inverse, which turns a tap's pixel into a world point.
#include "desktop/view_mapping.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "desktop/tap_router.h"
#include "tests/desktop/sample_street.h"

namespace {

// Checks the mapping between window pixels and world points, then the taps that depend on it. The
// helper here takes the aspect from the sample projection and letterboxes it into a window of the
// given size, so a test can have a mapping without an engine. The first tests compare viewports
// and points with worked numbers, including cases where no world point exists. The tap tests load
// the sample street and send presses and releases through the same mapping, noting which buttons
// fire.
desktop::ViewMapping portrait(int width, int height) {
    desktop::ViewMapping m;
    m.projection = sample::portrait_projection();
    m.viewport = desktop::letterbox(width, height, desktop::view_aspect(m.projection));
    return m;
}

TEST(ViewMapping, ThePortraitViewFillsAFittingWindowAndIsBarredInOthers) {
    struct Case {
        int width, height;
        desktop::Viewport expected;
    };
    // At 800 × 960 the view is 540 wide, which leaves 260 pixels, 130 on each side. At 540 × 1200
    // it leaves 240, 120 above and below. At 1920 × 1080 the exact width is 607.5 and the bar
    // 656.25, and the viewport is expected in whole pixels, 608 and 656.
    for (const Case c :
         {Case{540, 960, {0, 0, 540, 960}}, Case{800, 960, {130, 0, 540, 960}},
          Case{540, 1200, {0, 120, 540, 960}}, Case{1920, 1080, {656, 0, 608, 1080}}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const desktop::Viewport v = portrait(c.width, c.height).viewport;
        EXPECT_FLOAT_EQ(v.x, c.expected.x);
        EXPECT_FLOAT_EQ(v.y, c.expected.y);
        EXPECT_FLOAT_EQ(v.width, c.expected.width);
        EXPECT_FLOAT_EQ(v.height, c.expected.height);
    }
}

TEST(ViewMapping, PixelsMapBackToTheWorldPointsDrawnThere) {
    // The canvas region covers x from 130 to 670. Its 960 pixels show 10 world units, 96 pixels to
    // a unit, so 96 right and 192 down of the centre is (1, -2): pixel y grows downwards and world
    // y upwards.
    const desktop::ViewMapping m = portrait(800, 960);
    struct Case {
        engine::Vector2 pixel, world;
    };
    // Corners and centre of the canvas region, and a point in between.
    for (const Case c : {Case{{400, 480}, {0, 0}}, Case{{130, 0}, {-2.8125f, 5}},
                         Case{{670, 960}, {2.8125f, -5}}, Case{{400 + 96, 480 + 192}, {1, -2}}}) {
        const std::optional<engine::Vector2> world = desktop::pixel_to_world(m, c.pixel);
        ASSERT_TRUE(world);
        EXPECT_NEAR(world->x, c.world.x, 1e-4);
        EXPECT_NEAR(world->y, c.world.y, 1e-4);
        // The way back must give the starting pixel. Its tolerance is wider because one world unit
        // is 96 pixels.
        const engine::Vector2 back = desktop::world_to_pixel(m, *world);
        EXPECT_NEAR(back.x, c.pixel.x, 1e-3);
        EXPECT_NEAR(back.y, c.pixel.y, 1e-3);
    }
    // The bars show no world.
    EXPECT_FALSE(desktop::pixel_to_world(m, {10, 480}));
    // One point lies in the left bar, which ends at 130, and this one in the right bar, which
    // begins at 670.
    EXPECT_FALSE(desktop::pixel_to_world(m, {700, 480}));
}

TEST(ViewMapping, WithoutACameraTheSquareOfClipSpaceIsShown) {
    // With no scene the view is a square, so a 100 × 200 window shows 100 × 100 pixels starting at
    // y 50.
    const desktop::ViewMapping m = desktop::view_mapping(nullptr, 100, 200);
    EXPECT_FLOAT_EQ(m.viewport.y, 50);
    EXPECT_FLOAT_EQ(m.viewport.width, 100);
    // The top right corner of that square is (1, 1). The point lies exactly on the edge, and the
    // edge still counts as part of the view.
    const std::optional<engine::Vector2> corner = desktop::pixel_to_world(m, {100, 50});
    ASSERT_TRUE(corner);
    EXPECT_NEAR(corner->x, 1, 1e-5);
    EXPECT_NEAR(corner->y, 1, 1e-5);
}

TEST(ViewMapping, AProjectionThatFlattensTheWorldTakesNoTaps) {
    desktop::ViewMapping m;
    // The x and y rows are all zero, so every world point lands on the same spot and the matrix
    // has no inverse. The answer must be empty even though the pixel is inside the viewport.
    m.projection = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    m.viewport = {0, 0, 100, 100};
    EXPECT_FALSE(desktop::pixel_to_world(m, {50, 50}));
}

// Taps through the mapping: the pixel under a button presses it, as the headless tap would.
class TapTest : public testing::Test {
  protected:
    void SetUp() override {
        sample::load(engine_);
        for (const char* name : {"BuyBright", "BuyDim", "Shop"}) {
            // Each button notes its own name, so the order of the list is the order in which
            // clicks fired.
            engine_.scene()->find(name)->get<engine::Button>()->on_click.add(
                [this, name] { clicks_.push_back(name); });
        }
    }
    // The pixel of a canvas point in a 540 × 960 window.
    static engine::Vector2 pixel(sample::Spot s) { return {(s.x + 540) / 2, (960 - s.y) / 2}; }

    engine::Engine engine_;
    // This window has the same shape as the view, so there are no bars and halving canvas units is
    // enough to get pixels.
    desktop::ViewMapping mapping_ = portrait(540, 960);
    desktop::TapRouter taps_;
    std::vector<std::string> clicks_;
};

TEST_F(TapTest, TheTopmostPressableObjectUnderThePixelTakesTheTap) {
    engine::Scene& scene = *engine_.scene();
    EXPECT_EQ(desktop::object_under_pixel(scene, mapping_, pixel(sample::kBuyBright)),
              scene.find("BuyBright"));
    // The panel under it has no button; the dimmed one cannot be pressed; the street takes none.
    EXPECT_EQ(desktop::object_under_pixel(scene, mapping_, pixel(sample::kBuyDim)), nullptr);
    EXPECT_EQ(desktop::object_under_pixel(scene, mapping_, pixel(sample::kShop)),
              scene.find("Shop"));
    // The canvas centre, pixel (270, 480), shows only the street.
    EXPECT_EQ(desktop::object_under_pixel(scene, mapping_, pixel({0, 0})), nullptr);
}

TEST_F(TapTest, AClickIsAPressAndReleaseOverTheSameButton) {
    engine::Scene& scene = *engine_.scene();
    taps_.press(scene, mapping_, 1, pixel(sample::kBuyBright));
    // Ten canvas units are five pixels here: the pointer may move between press and release as
    // long as it stays on the button.
    EXPECT_TRUE(taps_.release(scene, mapping_, 1,
                              pixel({sample::kBuyBright.x + 10, sample::kBuyBright.y + 10})));
    // Sliding off before lifting cancels; so does lifting a pointer that never pressed.
    taps_.press(scene, mapping_, 1, pixel(sample::kBuyBright));
    // The release is over a working button, but not the one pressed, so neither of them fires.
    EXPECT_FALSE(taps_.release(scene, mapping_, 1, pixel(sample::kShop)));
    EXPECT_FALSE(taps_.release(scene, mapping_, 2, pixel(sample::kShop)));
    // Two fingers at once each click their own button.
    taps_.press(scene, mapping_, 3, pixel(sample::kShop));
    taps_.press(scene, mapping_, 4, pixel(sample::kBuyBright));
    // The fingers lift in the opposite order to their presses, so each press has to be remembered
    // by pointer id.
    EXPECT_TRUE(taps_.release(scene, mapping_, 4, pixel(sample::kBuyBright)));
    EXPECT_TRUE(taps_.release(scene, mapping_, 3, pixel(sample::kShop)));
    // A button that stops being interactable while held does not fire.
    taps_.press(scene, mapping_, 5, pixel(sample::kBuyBright));
    // The button could be pressed when the finger went down, so it has to be checked again on
    // release.
    scene.find("BuyBright")->get<engine::Button>()->interactable = false;
    EXPECT_FALSE(taps_.release(scene, mapping_, 5, pixel(sample::kBuyBright)));
    EXPECT_EQ(clicks_, (std::vector<std::string>{"BuyBright", "BuyBright", "Shop"}));
}

TEST_F(TapTest, AHandlerThatThrowsIsLoggedAndTheGameGoesOn) {
    engine::Scene& scene = *engine_.scene();
    engine::LogCapture log(engine_.log());
    // Added after the handler from the set-up, so the order on a tap is the recorder, the one that
    // throws, then "after".
    engine_.scene()->find("Shop")->get<engine::Button>()->on_click.add(
        [] { throw std::runtime_error("no such lot"); });
    engine_.scene()->find("Shop")->get<engine::Button>()->on_click.add(
        [this] { clicks_.push_back("after"); });
    for (int i = 0; i < 2; ++i) {
        taps_.press(scene, mapping_, 1, pixel(sample::kShop));
        // The tap still counts as a click although one of its handlers threw.
        EXPECT_TRUE(taps_.release(scene, mapping_, 1, pixel(sample::kShop)));
    }
    engine_.step(1 / 60.f);
    EXPECT_EQ(clicks_, (std::vector<std::string>{"Shop", "after", "Shop", "after"}));
    // Two taps failed in the same way, but the repeat is only counted and adds no line of its own.
    ASSERT_EQ(log.error_lines().size(), 1u);
    EXPECT_THAT(log.error_lines()[0], testing::EndsWith("/Shop: no such lot"));
    EXPECT_THAT(log.error_lines()[0], testing::StartsWith("tap on "));
}

}  // namespace
