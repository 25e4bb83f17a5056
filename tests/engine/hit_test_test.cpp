// Which object a finger presses: refusals, rects, the topmost button, taps passing through and
// overlays that stop them.
#include <gtest/gtest.h>

#include "platform/engine.h"

using engine::Button;
using engine::covered_by;
using engine::Engine;
using engine::GameObject;
using engine::hit_test;
using engine::Image;
using engine::Overlay;
using engine::Scene;
using engine::tap_refusal;
using engine::topmost_overlay;

namespace {

// Two overlapping 100x100 buttons under one canvas: "Back" drawn first, "Front" drawn over it.
class HitTest : public ::testing::Test {
  protected:
    // The scene builder captures this and fills back and front while the scene loads, so both
    // pointers are null until load_scene_now() has run it.
    void SetUp() override {
        engine.register_scene("test", [this](Scene& s) {
            GameObject& canvas = s.create("Canvas");
            back = &button(canvas, "Back", 0, 0);
            front = &button(canvas, "Front", 50, 0);
            // At 1000 x 1000 around the origin the template would cover {200, 0}, a point outside
            // both buttons, so a hit test that looked at templates would show it there.
            GameObject& prototype = s.create_template("Prototype");
            prototype.add<Button>();
            prototype.transform().size = {1000, 1000};
        });
        ASSERT_TRUE(engine.load_scene_now("test"));
        scene = engine.scene();
    }

    // Positions are relative to the parent and the default pivot is the centre: under the canvas
    // Back spans x -50 to 50 and Front 0 to 100, so they share x 0 to 50.
    static GameObject& button(GameObject& parent, std::string name, float x, float y) {
        GameObject& object = parent.create_child(std::move(name));
        object.transform().local_position = {x, y, 0};
        object.transform().size = {100, 100};
        object.add<Image>();
        object.add<Button>();
        return object;
    }

    Engine engine;
    Scene* scene = nullptr;
    GameObject* back = nullptr;
    GameObject* front = nullptr;
};

// Each step leaves the earlier refusals in place, so the expected texts also fix their order:
// inactive is reported before not accepting taps, and that before not interactable.
TEST_F(HitTest, RefusalReasons) {
    EXPECT_EQ(tap_refusal(*front), nullptr);
    front->get<Button>()->interactable = false;
    EXPECT_STREQ(tap_refusal(*front), "not interactable");
    front->get<Image>()->accepts_taps = false;
    EXPECT_STREQ(tap_refusal(*front), "does not accept taps");
    front->set_active(false);
    EXPECT_STREQ(tap_refusal(*front), "not active");
    EXPECT_STREQ(tap_refusal(*front->parent()), "no button");
}

TEST_F(HitTest, TopmostWinsWhereRectsOverlap) {
    // x = 75 is past Back's right edge at 50, so only Front is there. The shared strip is probed
    // below at x = 25.
    EXPECT_EQ(hit_test(*scene, {75, 0}), front);
    EXPECT_EQ(hit_test(*scene, {-49, 49}), back);
    EXPECT_EQ(hit_test(*scene, {-51, 0}), nullptr);
    EXPECT_EQ(hit_test(*scene, {200, 0}), nullptr) << "templates are not on screen";
    back->set_as_last_sibling();
    EXPECT_EQ(hit_test(*scene, {25, 0}), back) << "drawing order follows sibling order";
}

TEST_F(HitTest, RefusingObjectsLetTheTapThrough) {
    front->get<Button>()->interactable = false;
    EXPECT_EQ(hit_test(*scene, {25, 0}), back);
    // The button is made interactable again so that the image alone does the refusing in the next
    // check.
    front->get<Button>()->interactable = true;
    front->get<Image>()->accepts_taps = false;
    EXPECT_EQ(hit_test(*scene, {25, 0}), back);
    front->set_active(false);
    EXPECT_EQ(hit_test(*scene, {25, 0}), back);
}

TEST_F(HitTest, RectFollowsPivotAndScale) {
    front->transform().pivot = {0, 0};
    front->parent()->transform().local_scale = {2, 2, 1};
    // Front's corner is now at world (100, 0) and it spans 200 x 200.
    EXPECT_EQ(hit_test(*scene, {290, 190}), front);
    // Back keeps its centred pivot, so the doubled canvas stretches it to -100..100 on both axes.
    // {150, -10} is right of Back and below Front, while {99, -10} is just inside Back.
    EXPECT_EQ(hit_test(*scene, {150, -10}), nullptr);
    EXPECT_EQ(hit_test(*scene, {99, -10}), back);
}

// A small panel drawn after both buttons, far from them, with a dialog of its own inside.
TEST_F(HitTest, AnOverlayStopsEveryTapAndKeyMeantForWhatLiesBeneath) {
    GameObject& panel = button(*back->parent(), "Panel", 500, 500);
    panel.add<Overlay>();
    GameObject& inside = button(panel, "Inside", 0, 0);
    EXPECT_EQ(topmost_overlay(*scene), &panel);
    EXPECT_EQ(covered_by(*front), &panel) << "outside the panel's rect, covered all the same";
    // The point is inside Front, but a covered object does not let the tap through to anything
    // else: the result is null.
    EXPECT_EQ(hit_test(*scene, {75, 0}), nullptr);
    EXPECT_EQ(covered_by(inside), nullptr);
    EXPECT_EQ(covered_by(panel), nullptr);
    EXPECT_EQ(hit_test(*scene, {500, 500}), &inside);

    // Dialog has the same rect as Inside and is a later child of the panel, so it covers both its
    // sibling and its own parent.
    GameObject& dialog = button(panel, "Dialog", 0, 0);
    dialog.add<Overlay>();
    EXPECT_EQ(topmost_overlay(*scene), &dialog) << "the one drawn last is on top";
    EXPECT_EQ(covered_by(inside), &dialog);
    EXPECT_EQ(covered_by(panel), &dialog);
    EXPECT_EQ(covered_by(*front), &dialog);
    EXPECT_EQ(hit_test(*scene, {500, 500}), &dialog);

    // An inactive overlay no longer counts. The two moves then give the order Back, Panel, Front,
    // which leaves only Back under the panel.
    dialog.set_active(false);
    panel.set_as_last_sibling();
    front->set_as_last_sibling();
    EXPECT_EQ(covered_by(*front), nullptr) << "drawn over the panel, so not under it";
    EXPECT_EQ(covered_by(*back), &panel);
    panel.set_active(false);
    EXPECT_EQ(topmost_overlay(*scene), nullptr);
    EXPECT_EQ(hit_test(*scene, {-49, 0}), back);
}

}  // namespace
