// World positions and scales through parents, and moving objects in world units.
#include <gtest/gtest.h>

#include "platform/engine.h"

using engine::Engine;
using engine::GameObject;
using engine::Scene;
using engine::Vector3;

namespace {

// Compares with gtest's float tolerance, since chained scaling need not come out exact.
void expect_near(Vector3 actual, Vector3 expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
}

class Transforms : public ::testing::Test {
  protected:
    void SetUp() override {
        engine.register_scene("test", [this](Scene& s) {
            canvas = &s.create("Canvas");
            canvas->transform().local_position = {10, 20, 0};
            canvas->transform().local_scale = {2, 4, 1};
            people = &canvas->create_child("People");
            people->transform().local_position = {1, 1, 0};
            people->transform().local_scale = {0.5f, 0.5f, 1};
            shopper = &people->create_child("Shopper");
            shopper->transform().local_position = {3, -2, 1};
        });
        // The builder sets the object pointers, so a failed load has to stop the test before it
        // dereferences null.
        ASSERT_TRUE(engine.load_scene_now("test"));
    }

    Engine engine;
    GameObject* canvas = nullptr;
    GameObject* people = nullptr;
    GameObject* shopper = nullptr;
};

TEST_F(Transforms, WorldValuesFollowTheParents) {
    expect_near(people->transform().position(), {12, 24, 0});
    expect_near(shopper->transform().lossy_scale(), {1, 2, 1});
    // A local offset is stretched by the scales of both parents: 12 + 1 * 3 = 15 and 24 + 2 * -2 =
    // 20.
    expect_near(shopper->transform().position(), {15, 20, 1});
}

TEST_F(Transforms, SetPositionInvertsTheParentChain) {
    shopper->transform().set_position({0, 0, 5});
    expect_near(shopper->transform().position(), {0, 0, 5});
    // The inverse subtracts the parent's world position, then divides by its combined scale: (0 -
    // 12) / 1 = -12 and (0 - 24) / 2 = -12.
    expect_near(shopper->transform().local_position, {-12, -12, 5});
}

TEST_F(Transforms, TranslateMovesByWorldDistance) {
    shopper->transform().translate(1.5f, -1);
    expect_near(shopper->transform().position(), {16.5f, 19, 1});
    // One world unit down is half a local unit under a combined y scale of 2, so -2 becomes -2.5.
    expect_near(shopper->transform().local_position, {4.5f, -2.5f, 1});
}

}  // namespace
