// The driver's settle line: frames only when answers are in, and a bounded wait for the rest.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

#include "app/headless.h"
#include "platform/engine.h"

namespace {

// Tells another thread that a frame has run.
class FrameFlag : public engine::ComponentBase<FrameFlag> {
  public:
    std::atomic<bool>* ran = nullptr;
    void update() override { *ran = true; }
};

class SettleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine.register_scene("empty", [this](engine::Scene& scene) {
            scene.create("Flag").add<FrameFlag>().ran = &frame_ran;
        });
        ASSERT_TRUE(engine.load_scene_now("empty"));
        engine.services().requests_pending = [this] { return pending.load(); };
    }

    // The limit is cut short, so a silent server fails the line quickly.
    HeadlessResult settle(double limit_seconds = 0.2) {
        return run_script(engine, {ScriptLine{7, ScriptVerb::Settle, 0, 0, {}, {}}}, 1 / 60.f, out,
                          err, /*quit_at_end=*/false, limit_seconds);
    }

    engine::Engine engine;
    std::atomic<bool> pending{true};
    std::atomic<bool> frame_ran{false};
    std::ostringstream out;
    std::ostringstream err;
};

// Waiting for the network runs no frames, so a chain of requests takes the same frames on
// every run however fast the server is.
TEST_F(SettleTest, FramesRunOnlyOnceAnAnswerHasArrived) {
    std::thread server([this] {
        while (!frame_ran) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        engine.main_thread().post([this] { pending = false; });
    });
    const HeadlessResult result = settle();
    server.join();
    EXPECT_EQ(result.exit_code, 0) << err.str();
    EXPECT_EQ(engine.time().frame_count(), 2u) << "one at once, one for the answer";
}

TEST_F(SettleTest, WithNothingOnItsWayOneFrameRuns) {
    pending = false;
    EXPECT_EQ(settle().exit_code, 0);
    EXPECT_EQ(engine.time().frame_count(), 1u);
}

TEST_F(SettleTest, ARequestWithNoAnswerWithinTheLimitFailsTheRun) {
    const HeadlessResult result = settle();
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(err.str(), "line 7: a request had no answer for 0.2 s\n");
}

// The limit is each request's: a chain whose answers each come well within it settles, however
// long the whole chain takes. The answers are paced by frames, not by a clock: each one arrives
// only after the frame that took the one before has run, so the chain is longer than the limit.
TEST_F(SettleTest, EachRequestOfAChainHasTheWholeLimit) {
    constexpr int kAnswers = 8;
    std::thread server([this] {
        for (int i = 0; i < kAnswers; ++i) {
            while (!frame_ran) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            frame_ran = false;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            engine.main_thread().post([this, last = i + 1 == kAnswers] {
                if (last) {
                    pending = false;
                }
            });
        }
    });
    const HeadlessResult result = settle(2.0);
    server.join();
    EXPECT_EQ(result.exit_code, 0) << err.str();
    EXPECT_EQ(engine.time().frame_count(), 1u + kAnswers);
}

}  // namespace
