// One frame: time, the order of its phases, the update snapshot, failures, and scene swaps.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/engine/recorder.h"

using engine::AudioSource;
using engine::Component;
using engine::ComponentBase;
using engine::Engine;
using engine::GameObject;
using engine::GuiLabel;
using engine::LogCapture;
using engine::Routine;
using engine::Scene;
using engine_test::Journal;
using engine_test::record;
using ::testing::ElementsAre;

namespace {

// Steps an engine by hand and checks what a frame does and in which order: time advances, posted
// work runs, then starts, updates, routines and GUI. Small components write to a journal or raise
// a counter, and the tests compare these with the exact result expected. The same method shows
// that a throwing update does not stop the others, that objects appearing mid-frame wait, and that
// scene swaps never cut into a running update. Tests that move between two scenes build a local
// engine in place of the fixture's.
TEST(Time, DefaultsAndScaledAdvance) {
    Engine engine;
    EXPECT_FLOAT_EQ(engine.time().time_scale, 1);
    EXPECT_FLOAT_EQ(engine.time().fixed_delta_time, 0.02f);
    EXPECT_EQ(engine.time().target_frame_rate, 60);

    // Real steps of 0.5 and 0.25 add up to 0.75, which scale 2 turns into 1.5. The two deltas
    // describe the last step alone: 0.25 real, 0.5 scaled.
    engine.time().time_scale = 2;
    engine.step(0.5f);
    engine.step(0.25f);
    EXPECT_EQ(engine.time().frame_count(), 2u);
    EXPECT_FLOAT_EQ(engine.time().unscaled_delta_time(), 0.25f);
    EXPECT_FLOAT_EQ(engine.time().delta_time(), 0.5f);
    EXPECT_DOUBLE_EQ(engine.time().unscaled_time(), 0.75);
    EXPECT_DOUBLE_EQ(engine.time().time(), 1.5);
}

// Writes each phase it sees into the journal, with the frame number.
struct PhaseProbe : ComponentBase<PhaseProbe> {
    // Must be set before the first step, because note() dereferences it unchecked.
    Journal* journal = nullptr;
    void note(const std::string& what) {
        journal->push_back(what + std::to_string(engine().time().frame_count()));
    }
    // Yields before its first note, so a routine started in frame 1 first writes in frame 2. That
    // is why the expected journal has no "routine1".
    Routine watch() {
        while (true) {
            co_yield engine::next_frame;
            note("routine");
        }
    }
    void start() override {
        note("start");
        start_routine(watch());
    }
    void update() override { note("update"); }
    void on_gui() override {
        note("gui");
        engine().draw_label(GuiLabel{0, 0, 10, 10, "hi", 20, {}, engine::TextAlign::Center, false});
    }
};

class Frame : public ::testing::Test {
  protected:
    // A failed assertion here returns from load() only; the calling test carries on.
    void load(Engine::SceneBuilder builder) {
        engine.register_scene("test", std::move(builder));
        ASSERT_TRUE(engine.load_scene_now("test"));
    }

    // Declared before the engine and so destroyed after it, since components in the scene hold
    // pointers to the journal.
    Journal journal;
    Engine engine;
};

TEST_F(Frame, PhasesRunInOrderAndWorkPostedWhileDrainingWaitsAFrame) {
    load([](Scene& s) { s.create("Idle"); });
    PhaseProbe& probe = engine.scene()->find("Idle")->add<PhaseProbe>();
    probe.journal = &journal;
    engine.main_thread().post([this] {
        journal.push_back("drain" + std::to_string(engine.time().frame_count()));
        // Posted from inside the drain. If the same drain ran it too, the journal would show
        // "drain1" twice, and work that reposts itself could keep a frame from ending.
        engine.main_thread().post(
            [this] { journal.push_back("drain" + std::to_string(engine.time().frame_count())); });
    });
    engine.step(0.1f);
    EXPECT_EQ(engine.gui_labels().size(), 1u);
    engine.step(0.1f);
    // The posted work already reads frame 1, so the count goes up before the drain. The probe was
    // added after the scene loaded, so its start falls inside the first step, ahead of its update.
    EXPECT_THAT(journal, ElementsAre("drain1", "start1", "update1", "gui1", "drain2", "update2",
                                     "routine2", "gui2"));
    EXPECT_EQ(engine.gui_labels().size(), 1u) << "labels are those of the last frame only";
}

struct Boom : ComponentBase<Boom> {
    // This name becomes the prefix of the logged line. Anonymous below leaves it out, so its test
    // checks only how the line ends.
    std::string_view state_name() const override { return "Boom"; }
    void update() override { throw std::runtime_error("no money text"); }
};

struct Anonymous : ComponentBase<Anonymous> {
    void update() override { throw std::logic_error("bad index"); }
};

TEST_F(Frame, ExceptionInUpdateIsLoggedAndTheFrameGoesOn) {
    LogCapture capture(engine.log());
    // The recorder is created last, so its updates prove that the walk went on past both failures.
    load([this](Scene& s) {
        s.create("A").add<Boom>();
        s.create("B").add<Anonymous>();
        record(s.create("C"), journal, "c");
    });
    // Loading has already run the recorder's awake, enable and start; clearing them leaves just
    // the updates to compare.
    journal.clear();
    engine.step(0.1f);
    engine.step(0.1f);
    EXPECT_THAT(journal, ElementsAre("c:update", "c:update"));
    // The second frame's failures are the same errors from the same places: only counted.
    const auto errors = capture.error_lines();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "Boom update: no money text");
    EXPECT_THAT(errors[1], ::testing::EndsWith("Anonymous update: bad index"));
}

TEST_F(Frame, AnUpdateFailingEveryFrameIsWrittenOnceAMinuteWithItsCount) {
    LogCapture capture(engine.log());
    load([](Scene& s) { s.create("A").add<Boom>(); });
    // 7,200 steps of a sixtieth of a second make two minutes. In each, the first failure is
    // written in full and the other 3,599 are counted, which gives four lines in all.
    for (int i = 0; i < 2 * 3600; ++i) {
        engine.step(1 / 60.0f);
    }
    const std::string line = "Boom update: no money text";
    const std::string counted = line + " … repeated 3,599 times";
    EXPECT_THAT(capture.error_lines(), ElementsAre(line, counted, line, counted));
    // A quit in between: what was counted so far is written when the engine shuts down.
    engine.step(1 / 60.0f);
    // The step before this one opened a third minute with a full line, so this failure is the
    // single one counted when shutdown writes the rest.
    engine.step(1 / 60.0f);
    engine.shutdown();
    EXPECT_EQ(capture.error_lines().back(), line + " … repeated 1 time");
}

// On its first update, copies a template, switches off a later object and switches on another.
struct Meddler : ComponentBase<Meddler> {
    GameObject* prototype = nullptr;
    GameObject* later = nullptr;
    GameObject* sleeper = nullptr;
    bool done = false;
    void update() override {
        // Without this guard each frame would make another copy, and the second frame's journal
        // would gain extra awake and enable entries.
        if (done) {
            return;
        }
        done = true;
        GameObject::instantiate(*prototype, game_object());
        later->set_active(false);
        sleeper->set_active(true);
    }
};

TEST_F(Frame, ObjectsCreatedOrSwitchedOnMidFrameJoinNextFrame) {
    load([this](Scene& s) {
        GameObject& prototype = s.create_template("Spawn");
        record(prototype, journal, "spawn");
        Meddler& meddler = s.create("Meddler").add<Meddler>();
        meddler.prototype = &prototype;
        meddler.later = &s.create("Later");
        record(*meddler.later, journal, "later");
        meddler.sleeper = &s.create("Sleeper");
        record(*meddler.sleeper, journal, "sleeper");
        // Switched off before the builder returns, so its awake has not run yet. It comes with the
        // first switching on, which is why "sleeper:awake" shows up in the middle of the frame.
        meddler.sleeper->set_active(false);
    });
    journal.clear();
    engine.step(0.1f);
    EXPECT_THAT(journal, ElementsAre("spawn:awake", "spawn:on_enable", "later:on_disable",
                                     "sleeper:awake", "sleeper:on_enable"))
        << "no update for what appeared or vanished during the walk";
    journal.clear();
    engine.step(0.1f);
    // Both starts come before either update: starting is a pass of its own, not something done
    // object by object just ahead of its update.
    EXPECT_THAT(journal,
                ElementsAre("sleeper:start", "spawn:start", "sleeper:update", "spawn:update"))
        << "creation order: the sleeper was built before the copy was made";
}

struct SceneChanger : ComponentBase<SceneChanger> {
    bool now = false;
    int* updates = nullptr;
    void update() override {
        if (now) {
            engine().load_scene_now("next");
        } else {
            engine().load_scene("next");
        }
        // Runs after the request in both modes and still uses this component, so an immediate swap
        // would destroy the object inside its own update.
        ++*updates;
    }
};

TEST_F(Frame, SceneSwapsAtTheEndOfTheFrameEvenWhenAskedForNow) {
    for (bool now : {false, true}) {
        // Declared ahead of the local engine because the scene's component keeps a pointer to it.
        int updates = 0;
        Engine local;
        local.register_scene("first", [now, &updates](Scene& s) {
            SceneChanger& changer = s.create("Changer").add<SceneChanger>();
            changer.now = now;
            changer.updates = &updates;
        });
        local.register_scene("next", [](Scene& s) { s.create("Arrived"); });
        ASSERT_TRUE(local.load_scene_now("first"));
        local.step(0.1f);
        EXPECT_EQ(updates, 1) << "the update goes on after asking";
        EXPECT_EQ(local.scene()->name(), "next");
        EXPECT_NE(local.scene()->find("Arrived"), nullptr);
    }
}

struct UpdateCounter : ComponentBase<UpdateCounter> {
    int* updates = nullptr;
    void update() override { ++*updates; }
};

// A tap between frames that asks for another scene (the erase reloading the town) must not let
// the old scene play one more frame: its updates would save over what the tap decided.
TEST_F(Frame, ASceneAskedForBetweenFramesReplacesTheOldOneBeforeItsNextUpdate) {
    int updates = 0;
    Engine local;
    local.register_scene("first", [&updates](Scene& s) {
        s.create("Counter").add<UpdateCounter>().updates = &updates;
    });
    local.register_scene("next", [](Scene& s) { s.create("Arrived"); });
    ASSERT_TRUE(local.load_scene_now("first"));
    local.step(0.1f);
    ASSERT_EQ(updates, 1);
    ASSERT_TRUE(local.load_scene("next"));
    // The first step brought the count to 1 and this one must leave it there. A request already
    // waiting when the step begins is therefore carried out ahead of the updates, while one made
    // during an update waits for the end of the frame.
    local.step(0.1f);
    EXPECT_EQ(updates, 1) << "the old scene played a frame after the swap was asked for";
    EXPECT_EQ(local.scene()->name(), "next");
    EXPECT_NE(local.scene()->find("Arrived"), nullptr);
}

TEST_F(Frame, UnknownSceneIsRefusedAndReported) {
    LogCapture capture(engine.log());
    load([](Scene& s) { s.create("Stay"); });
    EXPECT_FALSE(engine.load_scene("Nowhere"));
    EXPECT_FALSE(engine.load_scene_now("Nowhere"));
    // Steps once to show that neither refusal left a swap pending.
    engine.step(0.1f);
    EXPECT_EQ(engine.scene()->name(), "test");
    EXPECT_TRUE(capture.contains("no scene named \"Nowhere\""));
}

TEST_F(Frame, PlayedSoundsQueueForTheFrontEnd) {
    load([](Scene& s) { s.create("Speaker").add<AudioSource>().clip = "coin"; });
    engine.scene()->find("Speaker")->get<AudioSource>()->play();
    // Taking the sounds also empties the queue, so a front end that asks every frame gets each
    // clip once. No step is needed between play() and the taking.
    EXPECT_THAT(engine.take_sounds(), ElementsAre("coin"));
    EXPECT_TRUE(engine.take_sounds().empty());
}

TEST(EngineDeath, PrefsWithoutAStoreStopsWithAMessage) {
    // The threadsafe style runs the test binary again for the dying statement rather than carrying
    // on from a bare fork, which is unreliable once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Engine engine;
    EXPECT_DEATH(engine.prefs(), "no preference store");
}

}  // namespace
