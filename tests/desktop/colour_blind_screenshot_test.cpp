// The marks on the street do not rely on colour alone: seen as a player with red-green colour
// blindness (deuteranopia) sees the screen, the selected shop, a shop it may merge with, one it
// may not, and a shop demolition would remove still look apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "desktop/view_mapping.h"
#include "platform/engine.h"
#include "services/memory_prefs.h"
#include "tests/desktop/screenshots.h"

namespace colour_blind_test {
namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

// Deuteranopia as Machado, Oliveira and Fernandes (2009) model it at full severity, on linear
// light.
Rgb deuteranope(Rgb c) {
    const auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    const auto encoded = [](double l) {
        l = std::clamp(l, 0.0, 1.0);
        const double s = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
        return static_cast<int>(std::lround(s * 255));
    };
    const double r = linear(c.r), g = linear(c.g), b = linear(c.b);
    return {encoded(0.367322 * r + 0.860646 * g - 0.227968 * b),
            encoded(0.280085 * r + 0.672501 * g + 0.047413 * b),
            encoded(-0.011820 * r + 0.042940 * g + 0.968881 * b)};
}

class ColourBlindTest : public testing::Test {
  protected:
    void SetUp() override {
        // Two photocopy stores that merge and a food store that does not join them.
        for (const auto& [lot, name, item] :
             {std::tuple{0, "Photocopy Store", "Paper"}, std::tuple{1, "Photocopy Store", "Paper"},
              std::tuple{2, "Food Store", "Food"}}) {
            prefs_.set_string("LotName" + std::to_string(lot), name);
            prefs_.set_int("LotLevel" + std::to_string(lot), 1);
            prefs_.set_string("LotItem" + std::to_string(lot), item);
        }
        prefs_.set_string("PlayerMoney", "60");
        std::string error;
        ASSERT_TRUE(open_real_town(engine_, prefs_, error)) << error;
        engine_.step(1.0f / 60);
    }

    void press(const char* name) {
        engine::GameObject* object = engine_.scene()->find(name);
        ASSERT_NE(object, nullptr) << name;
        ASSERT_EQ(engine::tap_refusal(*object), nullptr) << name;
        object->get<engine::Button>()->click();
        engine_.step(1.0f / 60);
        engine_.step(1.0f / 60);
    }

    // The pixel box of a lot.
    Box lot_box(int lot) {
        const engine::GameObject& object =
            *engine_.scene()->find_by_path("Lots/Lot" + std::to_string(lot)).at(0);
        const engine::Transform& t = object.transform();
        const engine::Vector3 p = t.position();
        const engine::Vector3 s = t.lossy_scale();
        const float w = t.size.x * s.x;
        const float h = t.size.y * s.y;
        const desktop::ViewMapping mapping =
            desktop::view_mapping(engine_.scene(), kWidth, kHeight);
        const engine::Vector2 a =
            desktop::world_to_pixel(mapping, {p.x - t.pivot.x * w, p.y - t.pivot.y * h + h});
        const engine::Vector2 b =
            desktop::world_to_pixel(mapping, {p.x - t.pivot.x * w + w, p.y - t.pivot.y * h});
        return Box{static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x),
                   static_cast<int>(b.y)};
    }

    // The share of pixels, seen as a deuteranope sees them, in which lot `one` of picture `a`
    // and lot `other` of picture `b` differ clearly.
    double seen_apart(const Picture& a, int one, const Picture& b, int other) {
        const Box ba = lot_box(one);
        const Box bb = lot_box(other);
        const int w = std::min(ba.x1 - ba.x0, bb.x1 - bb.x0);
        const int h = std::min(ba.y1 - ba.y0, bb.y1 - bb.y0);
        int differing = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const Rgb pa =
                    deuteranope(a.at(static_cast<float>(ba.x0 + x), static_cast<float>(ba.y0 + y)));
                const Rgb pb =
                    deuteranope(b.at(static_cast<float>(bb.x0 + x), static_cast<float>(bb.y0 + y)));
                differing += same(pa, pb, 40) ? 0 : 1;
            }
        }
        return static_cast<double>(differing) / std::max(1, w * h);
    }

    MemoryPrefs prefs_;
    engine::Engine engine_;
};

// Each mark is measured against the same lots unmarked, so that only what the mark adds counts:
// a mark told by its hue alone would add next to nothing once the hues fold together.
TEST_F(ColourBlindTest, SelectedMergeTargetAndDimmedShopsLookApart) {
    const Picture plain = shoot(engine_, kWidth, kHeight);
    press("Lot0");
    const Picture selecting = shoot(engine_, kWidth, kHeight);
    // The selected shop beside the partner it may merge with, both photocopy stores of level 1.
    EXPECT_GT(seen_apart(selecting, 0, selecting, 1), seen_apart(plain, 0, plain, 1) + 0.03);
    // The partner beside the food store that cannot join it, which is dimmed.
    EXPECT_GT(seen_apart(selecting, 1, selecting, 2), seen_apart(plain, 1, plain, 2) + 0.1);
}

TEST_F(ColourBlindTest, ShopsDemolitionWouldRemoveAreMarkedByShape) {
    press("Lot0");
    const Picture selecting = shoot(engine_, kWidth, kHeight);
    press("Lot0");
    press("DemolishButton");
    const Picture demolition = shoot(engine_, kWidth, kHeight);
    engine_.scene()->find_by_path("Lots/Lot1/DemolishMark", true).at(0)->set_active(false);
    const Picture unmarked = shoot(engine_, kWidth, kHeight);
    // The hammer is what tells a shop to be removed, not the red of its tint.
    EXPECT_GT(seen_apart(demolition, 1, unmarked, 1), 0.015) << "the hammer";
    // A shop to be removed and the selected shop look apart too.
    EXPECT_GT(seen_apart(demolition, 1, selecting, 0), 0.05);
}

}  // namespace
}  // namespace colour_blind_test
