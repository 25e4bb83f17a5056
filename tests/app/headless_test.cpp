// The driver in-process: taps whose handlers throw, `shown`, and `seconds` beyond a frame count.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/headless.h"
#include "app/script.h"
#include "platform/engine.h"
#include "tests/app/run_game.h"

namespace {

// Counts its frames into a label, so a test sees the game went on.
struct Ticker : engine::ComponentBase<Ticker> {
    engine::Text* label = nullptr;
    int frames = 0;
    void update() override { label->text = std::to_string(++frames); }
};

class Headless : public testing::Test {
  protected:
    void SetUp() override {
        engine_.register_scene("test", [](engine::Scene& s) {
            engine::GameObject& canvas = s.create("Canvas");
            engine::GameObject& broken = canvas.create_child("Broken");
            broken.add<engine::Button>().on_click.add(
                [] { throw std::out_of_range("vector::at"); });
            engine::GameObject& counter = canvas.create_child("Counter");
            counter.add<Ticker>().label = &counter.add<engine::Text>();
            engine::GameObject& panel = canvas.create_child("Panel");
            panel.create_child("Row");
            panel.create_child("Other").create_child("Row");
            panel.set_active(false);
        });
        engine_.load_scene_now("test");
    }

    // The script's output, its error text and exit code.
    struct Run {
        int exit_code;
        std::string out;
        std::string err;
    };
    Run run(const std::string& text) {
        std::istringstream in(text);
        std::string error;
        const auto lines = parse_script(in, error);
        EXPECT_TRUE(lines) << error;
        std::ostringstream out;
        std::ostringstream err;
        const HeadlessResult result = run_script(engine_, *lines, 1 / 60.0f, out, err);
        return {result.exit_code, out.str(), err.str()};
    }

    engine::Engine engine_;
};

TEST_F(Headless, ATapWhoseHandlerThrowsIsLoggedOnceAndTheRunGoesOn) {
    engine::LogCapture log(engine_.log());
    const Run r =
        run("frames 1\ntap Broken\nframes 1\ntap Broken\ntap Broken\nframes 1\n"
            "print Counter\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "3\n");
    EXPECT_THAT(log.error_lines(), testing::ElementsAre("tap on Canvas/Broken: vector::at"));
    engine_.shutdown();
    EXPECT_EQ(log.error_lines().back(), "tap on Canvas/Broken: vector::at … repeated 2 times");
}

TEST_F(Headless, ShownTellsShownHiddenAndMissingOfAnyObject) {
    const Run r =
        run("shown Counter\nshown Panel\nshown Panel/Row\nshown Other/Row\n"
            "shown No Such Thing\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out,
              "Counter: shown\nPanel: hidden\nPanel/Row: hidden\nOther/Row: hidden\n"
              "No Such Thing: missing\n");
    // Once the panel shows, so do its rows; an object two paths end in is refused, like a tap.
    engine_.scene()->root(0)->find_child("Panel")->set_active(true);
    const Run shown = run("shown Panel/Row\nshown Row\n");
    EXPECT_EQ(shown.out, "Panel/Row: shown\n");
    EXPECT_EQ(shown.exit_code, 1);
    EXPECT_THAT(shown.err, testing::HasSubstr("line 2: cannot check Row: 2 objects match Row"));
}

TEST(Script, SecondsBeyondAFrameCountAreRefusedBeforeAnythingRuns) {
    std::istringstream in("frames 1\nseconds 30\nseconds 1e300\n");
    std::string error;
    const auto lines = parse_script(in, error);
    ASSERT_TRUE(lines) << error;
    EXPECT_TRUE(check_frame_counts({lines->begin(), lines->begin() + 2}, 1 / 60.0f, error));
    EXPECT_FALSE(check_frame_counts(*lines, 1 / 60.0f, error));
    EXPECT_THAT(error, testing::StartsWith("line 3: seconds 1e+300 are more frames"));
    EXPECT_EQ(frames_for_seconds(30, 1 / 60.0f), 1800u);
    EXPECT_EQ(frames_for_seconds(0, 1 / 60.0f), 0u);
    // 2^64 frames of a 1 s step do not fit; a little under that does.
    EXPECT_FALSE(frames_for_seconds(18446744073709551616.0, 1));
    EXPECT_TRUE(frames_for_seconds(18446744073709500000.0, 1));
    EXPECT_FALSE(frames_for_seconds(1e30, 1e-30f));
}

TEST(Script, TheGameRefusesSecondsBeyondAFrameCountBeforeOpeningTheStore) {
    TempDir dir;
    const auto save = dir.path() / "save";
    const GameRun run = run_game(
        "--headless --script - --frame-seconds 0.000001 --data-dir '" + save.string() + "'",
        "frames 1\nseconds 1e15\n", dir.path());
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.signal, 0);
    EXPECT_THAT(run.err, testing::HasSubstr("line 2: seconds 1e+15 are more frames"));
    EXPECT_FALSE(std::filesystem::exists(save / "prefs.sqlite3"));
}

}  // namespace
