// Routines: the first step at once, one step per frame, waiting on results, and their end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/engine.h"

using engine::ComponentBase;
using engine::Engine;
using engine::GameObject;
using engine::LogCapture;
using engine::Pending;
using engine::Routine;
using engine::Scene;

namespace {

// Sets a flag when the routine's frame is destroyed, whether it ended or was stopped.
struct Alive {
    bool* gone;
    ~Alive() { *gone = true; }
};

// The shopper fade: five steps with a yield between, then the flag.
struct Fader : ComponentBase<Fader> {
    int steps = 0;
    // 0 means not reached yet; the first step is frame 1.
    uint64_t flag_frame = 0;
    bool started = false;
    bool gone = false;
    bool routines_gone_at_disable = false;

    Routine fade(int iterations) {
        // Lives in the coroutine's frame, so its destructor runs whether the body ends or the
        // frame is destroyed at a yield. The flag belongs to the component, which is still there
        // at that moment.
        Alive alive{&gone};
        while (iterations > 0) {
            ++steps;
            // Ends this frame's step. The count goes down on the resume, so the end of the loop is
            // reached one frame after the last step.
            co_yield 0;
            --iterations;
        }
        flag_frame = engine().time().frame_count();
    }
    void update() override {
        // Stays set when the object is switched off, so switching it on again does not begin a
        // second fade.
        if (!started) {
            started = true;
            start_routine(fade(5));
        }
    }
    // Keeps what gone was at this moment, which tells whether the routine ended before the hook or
    // after it.
    void on_disable() override { routines_gone_at_disable = gone; }
};

class Routines : public ::testing::Test {
  protected:
    template <class T>
    T& load() {
        T* component = nullptr;
        engine.register_scene("test", [&](Scene& s) {
            object = &s.create("Object");
            component = &object->add<T>();
        });
        // An ASSERT needs a function that returns void, so this one checks with EXPECT. Start
        // hooks run during the load, and routines started there have taken their first step when
        // this returns.
        EXPECT_TRUE(engine.load_scene_now("test"));
        return *component;
    }

    Engine engine;
    GameObject* object = nullptr;
};

// Update starts the fade in frame 1, so steps is 1 there and 5 in frame 5. In frame 6 the count
// falls from 1 to 0, the loop ends and the flag is set.
TEST_F(Routines, FiveStepFadeSetsItsFlagAtTheSixthFrame) {
    Fader& fader = load<Fader>();
    engine.step(0.1f);
    EXPECT_EQ(fader.steps, 1) << "the first step runs inside start_routine";
    for (int frame = 2; frame <= 5; ++frame) {
        engine.step(0.1f);
        EXPECT_EQ(fader.steps, frame);
        EXPECT_EQ(fader.flag_frame, 0u);
    }
    engine.step(0.1f);
    EXPECT_EQ(fader.flag_frame, 6u);
    EXPECT_TRUE(fader.gone);
}

// A stopped routine is destroyed, not paused: after two steps the ten later frames add nothing,
// although the object is on again.
TEST_F(Routines, DeactivationStopsThemBeforeOnDisable) {
    Fader& fader = load<Fader>();
    engine.step(0.1f);
    engine.step(0.1f);
    object->set_active(false);
    EXPECT_TRUE(fader.gone);
    EXPECT_TRUE(fader.routines_gone_at_disable);
    object->set_active(true);
    for (int i = 0; i < 10; ++i) {
        engine.step(0.1f);
    }
    EXPECT_EQ(fader.steps, 2);
    EXPECT_EQ(fader.flag_frame, 0u);
}

struct Waiter : ComponentBase<Waiter> {
    Pending<int> reply;
    int value = 0;
    uint64_t resumed_frame = 0;

    Routine wait() {
        value = co_await reply;
        resumed_frame = engine().time().frame_count();
    }
    void start() override { start_routine(wait()); }
};

TEST_F(Routines, AwaitResumesInTheFrameTheResultArrives) {
    Waiter& waiter = load<Waiter>();
    engine.step(0.1f);
    engine.step(0.1f);
    EXPECT_EQ(waiter.resumed_frame, 0u);
    // The copy shares its result with the original, so completing it wakes the routine that waits
    // on waiter.reply.
    Pending<int> reply = waiter.reply;
    // The posted work has to run before routines are resumed within a step; otherwise the wait
    // would end in frame 4 instead of 3.
    engine.main_thread().post([reply] { reply.complete(42); });
    engine.step(0.1f);
    EXPECT_EQ(waiter.value, 42);
    EXPECT_EQ(waiter.resumed_frame, 3u);
}

// A result that is already there does not suspend the routine, so the value is set before
// start_routine returns, with no step in between.
TEST_F(Routines, AwaitOfACompletedResultContinuesAtOnce) {
    Waiter& waiter = load<Waiter>();
    waiter.reply.complete(7);
    waiter.start_routine(waiter.wait());
    EXPECT_EQ(waiter.value, 7);
}

// Switches its own object off from inside the routine, then yields.
struct SelfStopper : ComponentBase<SelfStopper> {
    bool gone = false;
    bool after_yield = false;
    Routine run() {
        Alive alive{&gone};
        co_yield engine::next_frame;
        // The routine is running at this point, so its frame cannot be destroyed under it. It goes
        // on to the next yield and ends there.
        game_object().set_active(false);
        co_yield engine::next_frame;
        after_yield = true;
    }
    void start() override { start_routine(run()); }
};

TEST_F(Routines, RoutineThatSwitchesOffItsOwnObjectEndsAtItsNextYield) {
    SelfStopper& stopper = load<SelfStopper>();
    engine.step(0.1f);
    EXPECT_TRUE(stopper.gone);
    // Start does not run a second time, so no new routine begins, and the old one must not come
    // back either.
    object->set_active(true);
    engine.step(0.1f);
    engine.step(0.1f);
    EXPECT_FALSE(stopper.after_yield);
}

struct Thrower : ComponentBase<Thrower> {
    int other_steps = 0;
    Routine fail() {
        // Gets past start_routine first, so that the exception is thrown while the engine resumes
        // routines in a frame.
        co_yield engine::next_frame;
        throw std::runtime_error("fade broke");
    }
    Routine count() {
        while (true) {
            ++other_steps;
            co_yield engine::next_frame;
        }
    }
    void start() override {
        start_routine(fail());
        start_routine(count());
    }
};

TEST_F(Routines, ExceptionIsLoggedAndEndsOnlyThatRoutine) {
    LogCapture capture(engine.log());
    Thrower& thrower = load<Thrower>();
    engine.step(0.1f);
    engine.step(0.1f);
    engine.step(0.1f);
    EXPECT_TRUE(capture.contains("routine: fade broke"));
    EXPECT_EQ(capture.error_lines().size(), 1u);
    // The first step runs during the load, then one in each of three frames: 1 + 3 = 4.
    EXPECT_EQ(thrower.other_steps, 4) << "its first step and three frames";
}

// Starts a second routine from inside its first; both must survive the growing list.
struct Nester : ComponentBase<Nester> {
    std::vector<int> trail;
    Routine inner() {
        trail.push_back(2);
        co_yield engine::next_frame;
        trail.push_back(4);
    }
    Routine outer() {
        trail.push_back(1);
        // The inner routine runs up to its yield inside this call, so 2 is in the trail before 3.
        start_routine(inner());
        trail.push_back(3);
        co_yield engine::next_frame;
        trail.push_back(5);
    }
    void start() override { start_routine(outer()); }
};

TEST_F(Routines, RoutineStartedByARoutineRunsItsFirstStepAtOnce) {
    Nester& nester = load<Nester>();
    EXPECT_THAT(nester.trail, ::testing::ElementsAre(1, 2, 3));
    engine.step(0.1f);
    // In the next frame the routines resume in the order they were started, outer before inner,
    // which puts 5 before 4.
    EXPECT_THAT(nester.trail, ::testing::ElementsAre(1, 2, 3, 5, 4));
}

TEST_F(Routines, StartOnAnInactiveObjectIsRefused) {
    LogCapture capture(engine.log());
    Fader& fader = load<Fader>();
    object->set_active(false);
    // Calling fade only creates the routine; its body waits for start_routine. The refusal
    // therefore leaves steps at 0, and no frame has run in which update could have started a fade
    // of its own.
    fader.start_routine(fader.fade(3));
    EXPECT_EQ(fader.steps, 0);
    EXPECT_TRUE(capture.contains("start_routine: its object is not active"));
}

}  // namespace
