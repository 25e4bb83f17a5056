// The camera's fixed projection and the frame-time display.
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "shell/camera_resolutionscaler.h"
#include "shell/utility_fpscounter.h"

namespace {

// The default scaler must give a view five units up and down and 6.66665 to each side, centred on
// the origin.
TEST(CameraResolutionScaler, DefaultsShowThirteenByTenWorldUnits) {
    engine::Engine engine;
    engine.register_scene("s", [](engine::Scene& scene) {
        engine::GameObject& camera = scene.create("Main Camera");
        camera.add<engine::Camera>();
        camera.add<Camera_ResolutionScaler>();
    });
    engine.load_scene_now("s");
    // Matrix4 is read column by column: p[0] and p[5] scale x and y, p[12] and p[13] shift them.
    // Testing both edges of an axis fixes the scale and the shift together, since a view that was
    // off centre could still get one edge right.
    const engine::Matrix4& p = engine.scene()->main_camera()->projection;
    EXPECT_NEAR(p[0] * 6.66665f + p[12], 1, 1e-6);
    EXPECT_NEAR(p[0] * -6.66665f + p[12], -1, 1e-6);
    EXPECT_NEAR(p[5] * 5 + p[13], 1, 1e-6);
    EXPECT_NEAR(p[5] * -5 + p[13], -1, 1e-6);
}

// The clip planes come from the camera beside the scaler; the projection goes to the main one.
TEST(CameraResolutionScaler, UsesItsOwnCamerasPlanesForTheMainCamera) {
    engine::Engine engine;
    engine.register_scene("s", [](engine::Scene& scene) {
        scene.create("Main Camera").add<engine::Camera>();
        engine::GameObject& other = scene.create("Scaler");
        auto& planes = other.add<engine::Camera>();
        // With this flag cleared, the scaler's neighbour cannot be taken for the main camera, so
        // the two roles stay on separate objects.
        planes.is_main = false;
        planes.near_clip = 1;
        planes.far_clip = 11;
        auto& scaler = other.add<Camera_ResolutionScaler>();
        scaler.orthographicSize = 2;
        scaler.aspect = 0.5f;
    });
    engine.load_scene_now("s");
    // Half the height is orthographicSize, 2, and half the width is 2 * 0.5 = 1. The depth terms
    // follow from planes 1 and 11: -2 / (11 - 1) = -0.2 and -(11 + 1) / (11 - 1) = -1.2.
    const engine::Matrix4 expected = orthographic_projection(-1, 1, -2, 2, 1, 11);
    EXPECT_EQ(engine.scene()->main_camera()->projection, expected);
    EXPECT_FLOAT_EQ(expected[10], -0.2f);
    EXPECT_FLOAT_EQ(expected[14], -1.2f);
}

TEST(UtilityFPSCounter, SmoothsTheFrameTimeIntoARedLabel) {
    engine::Engine engine;
    engine.application().screen_width = 1080;
    engine.application().screen_height = 1920;
    engine.register_scene(
        "s", [](engine::Scene& scene) { scene.create("FPSCounter").add<Utility_FPSCounter>(); });
    engine.load_scene_now("s");
    // Smoothing starts from zero, so the first 16 ms frame counts for a tenth: 1.6 ms, and 1 /
    // 0.0016 = 625 fps.
    engine.step(0.016f);
    ASSERT_EQ(engine.gui_labels().size(), 1u);
    const engine::GuiLabel& label = engine.gui_labels()[0];
    EXPECT_EQ(label.text, "1.6 ms (625 fps)");
    EXPECT_EQ(label.font_size, 38);
    EXPECT_FLOAT_EQ(label.height, 38);
    EXPECT_FLOAT_EQ(label.width, 1080);
    EXPECT_FLOAT_EQ(label.x, 0);
    EXPECT_FLOAT_EQ(label.y, 0);
    EXPECT_EQ(label.color, (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(label.alignment, engine::TextAlign::UpperLeft);
    EXPECT_TRUE(label.bold);
    // A tenth of the remaining gap each frame: 0.0016 + 0.0144 / 10.
    engine.step(0.016f);
    EXPECT_EQ(engine.gui_labels()[0].text, "3.0 ms (329 fps)");
}

}  // namespace
