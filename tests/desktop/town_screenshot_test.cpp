// The real town drawn by the software renderer: every lot and control where the layout puts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "desktop/view_mapping.h"
#include "platform/engine.h"
#include "tests/desktop/screenshots.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

class TownScreenshotTest : public testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(open_real_town(engine_, prefs_, error)) << error;
        engine_.step(1.0f / 60);
    }

    // The pixel box the layout gives an object: its rect around its world position.
    Box layout_box(const std::string& name) { return layout_box_of(*engine_.scene()->find(name)); }
    Box layout_box_of(const engine::GameObject& object) {
        const engine::Transform& t = object.transform();
        const engine::Vector3 p = t.position();
        const engine::Vector3 s = t.lossy_scale();
        const float w = t.size.x * s.x;
        const float h = t.size.y * s.y;
        const float left = p.x - t.pivot.x * w;
        const float bottom = p.y - t.pivot.y * h;
        const desktop::ViewMapping mapping =
            desktop::view_mapping(engine_.scene(), kWidth, kHeight);
        const engine::Vector2 a = desktop::world_to_pixel(mapping, {left, bottom + h});
        const engine::Vector2 b = desktop::world_to_pixel(mapping, {left + w, bottom});
        return Box{static_cast<int>(std::floor(a.x)), static_cast<int>(std::floor(a.y)),
                   static_cast<int>(std::ceil(b.x)), static_cast<int>(std::ceil(b.y))};
    }

    void expect_drawn_in_place(const std::string& name) {
        SCOPED_TRACE(name);
        const Box expected = layout_box(name);
        const Box drawn = changed_area(engine_, name, kWidth, kHeight);
        ASSERT_FALSE(drawn.empty());
        // A few pixels of slack for edge blending and a soft shadow.
        constexpr int slack = 4;
        EXPECT_GE(drawn.x0, expected.x0 - slack);
        EXPECT_LE(drawn.x1, expected.x1 + slack);
        EXPECT_GE(drawn.y0, expected.y0 - slack);
        EXPECT_LE(drawn.y1, expected.y1 + slack);
        // It covers the middle of its rect, not just a corner.
        const int mx = (expected.x0 + expected.x1) / 2;
        const int my = (expected.y0 + expected.y1) / 2;
        EXPECT_LE(drawn.x0, mx);
        EXPECT_GE(drawn.x1, mx);
        EXPECT_LE(drawn.y0, my);
        EXPECT_GE(drawn.y1, my);
    }

    MemoryPrefs prefs_;
    engine::Engine engine_;
};

TEST_F(TownScreenshotTest, EveryLotIsDrawnOnItsPlot) {
    for (int i = 0; i < 24; ++i) {
        expect_drawn_in_place("Lot" + std::to_string(i));
    }
}

TEST_F(TownScreenshotTest, TheControlsAreDrawnWhereTheLayoutPutsThem) {
    for (const char* name : {"ShopButton0", "ShopButton1", "ShopButton2", "DemolishButton",
                             "MissionsButton", "PowerUpsButton", "SpeedUpButton"}) {
        expect_drawn_in_place(name);
    }
}

// Goods counts of five digits, shop prices of seven and "Maximized" on a power-up row are wider
// than their boxes at the size asked: each is drawn smaller, on one line, never cut in two.
TEST_F(TownScreenshotTest, LongNumbersAndWordsShrinkOntoOneLineInTheirBoxes) {
    engine::Scene& scene = *engine_.scene();
    struct Case {
        const char* path;
        const char* text;
        bool shrinks;
    };
    for (const Case& c :
         {Case{"ItemAmount0", "30358", true}, Case{"PriceText1", "1,234,567", true},
          Case{"PowerUpSpawn/Buy/Price", "Maximized", true}, Case{"PriceText0", "50", false}}) {
        SCOPED_TRACE(c.path);
        const auto found = scene.find_by_path(c.path, true);
        ASSERT_EQ(found.size(), 1u);
        engine::GameObject& label = *found[0];
        // The panel and the goods chips wait for the player; show them.
        for (engine::GameObject* o = &label; o; o = o->parent()) {
            o->set_active(true);
        }
        label.get<engine::Text>()->text = c.text;
        const Box box = layout_box_of(label);
        const Picture with = shoot(engine_, kWidth, kHeight);
        label.set_active(false);
        const Picture without = shoot(engine_, kWidth, kHeight);
        label.set_active(true);
        Box ink;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const auto fx = static_cast<float>(x);
                const auto fy = static_cast<float>(y);
                if (!same(with.at(fx, fy), without.at(fx, fy), 24)) {
                    ink = {std::min(ink.x0, x), std::min(ink.y0, y), std::max(ink.x1, x),
                           std::max(ink.y1, y)};
                }
            }
        }
        ASSERT_FALSE(ink.empty());
        const float font_pixels = label.get<engine::Text>()->font_size * 0.5f;
        const auto ink_height = static_cast<float>(ink.y1 - ink.y0 + 1);
        // One line: the letters of a second line would double the height.
        EXPECT_LE(ink_height, font_pixels * 1.1f);
        EXPECT_GE(ink.x0, box.x0 - 1);
        EXPECT_LE(ink.x1, box.x1 + 1);
        if (c.shrinks) {
            EXPECT_LT(ink_height, font_pixels * 0.7f);
        } else {
            EXPECT_GE(ink_height, font_pixels * 0.7f);
        }
    }
}

}  // namespace
