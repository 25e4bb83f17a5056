// The order of awake, on_enable, start, update, on_disable and on_destroy through a scene's life.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/engine/recorder.h"

using engine::Engine;
using engine::GameObject;
using engine::Scene;
using engine_test::Journal;
using engine_test::record;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class Lifecycle : public ::testing::Test {
  protected:
    // Builds "test" with the given builder and clears the journal of the build's hooks.
    void load(Engine::SceneBuilder builder, bool keep_build_hooks = false) {
        engine.register_scene("test", std::move(builder));
        // An ASSERT in a helper ends the helper, not the test that called it. The load also runs
        // awake, on_enable and start before it returns, which is why the journal is cleared after
        // this line.
        ASSERT_TRUE(engine.load_scene_now("test"));
        if (!keep_build_hooks) {
            journal.clear();
        }
    }

    // Outlives the engine by its place in the class, because components still hold a pointer to it
    // while the engine is destroyed.
    Journal journal;
    Engine engine;
};

// The three hooks run as three passes over the tree, so in any start all other active objects are
// already awake and enabled. Within a pass a parent comes before its child, and Off gets nothing.
TEST_F(Lifecycle, BuildRunsEveryAwakeThenEveryEnableThenEveryStart) {
    load(
        [this](Scene& s) {
            record(s.create("A"), journal, "a");
            GameObject& b = s.create("B");
            record(b, journal, "b");
            record(b.create_child("C"), journal, "c");
            GameObject& off = s.create("Off");
            off.set_active(false);
            record(off, journal, "off");
            EXPECT_THAT(journal, IsEmpty()) << "no hook runs while the builder runs";
        },
        true);
    EXPECT_THAT(journal, ElementsAre("a:awake", "b:awake", "c:awake", "a:on_enable", "b:on_enable",
                                     "c:on_enable", "a:start", "b:start", "c:start"));
    journal.clear();
    // Start already ran during the load, so the first frame brings updates alone.
    engine.step(0.1f);
    EXPECT_THAT(journal, ElementsAre("a:update", "b:update", "c:update"));
}

// Panel is switched off while the scene is built, so its first activation has to catch up on
// awake. Awake runs for the whole subtree before any on_enable, and start is left to the next
// step, where both starts come before both updates.
TEST_F(Lifecycle, SetActiveRunsHooksOfTheWholeSubtreeBeforeReturning) {
    GameObject* panel = nullptr;
    load([&](Scene& s) {
        panel = &s.create("Panel");
        record(*panel, journal, "panel");
        record(panel->create_child("Row"), journal, "row");
        panel->set_active(false);
    });
    EXPECT_THAT(journal, IsEmpty());

    panel->set_active(true);
    EXPECT_THAT(journal,
                ElementsAre("panel:awake", "row:awake", "panel:on_enable", "row:on_enable"));
    journal.clear();
    engine.step(0.1f);
    EXPECT_THAT(journal, ElementsAre("panel:start", "row:start", "panel:update", "row:update"));

    journal.clear();
    panel->set_active(false);
    EXPECT_THAT(journal, ElementsAre("panel:on_disable", "row:on_disable"));
    EXPECT_FALSE(panel->child(0)->active_in_hierarchy());
    // Switching the parent off leaves the child's own flag on, so the child comes back with the
    // parent.
    EXPECT_TRUE(panel->child(0)->active_self());

    journal.clear();
    panel->set_active(true);
    engine.step(0.1f);
    EXPECT_THAT(journal,
                ElementsAre("panel:on_enable", "row:on_enable", "panel:update", "row:update"))
        << "awake and start run once";
}

// The child's flag changes at once but has no effect yet. Its hooks run inside the parent's
// set_active, with no further call on the child.
TEST_F(Lifecycle, ChildSwitchedOnUnderAnInactiveParentWaitsForTheParent) {
    GameObject* parent = nullptr;
    load([&](Scene& s) {
        parent = &s.create("Parent");
        GameObject& child = parent->create_child("Child");
        record(child, journal, "child");
        child.set_active(false);
        parent->set_active(false);
    });
    parent->child(0)->set_active(true);
    EXPECT_THAT(journal, IsEmpty());
    EXPECT_FALSE(parent->child(0)->active_in_hierarchy());
    parent->set_active(true);
    EXPECT_THAT(journal, ElementsAre("child:awake", "child:on_enable"));
}

// In a running scene awake and on_enable run inside add(), before record returns. Start waits for
// the next step, so the caller can still set fields that start reads.
TEST_F(Lifecycle, ComponentAddedToARunningSceneStartsBeforeItsFirstUpdate) {
    GameObject* object = nullptr;
    load([&](Scene& s) { object = &s.create("Late"); });
    engine.step(0.1f);
    record(*object, journal, "late");
    EXPECT_THAT(journal, ElementsAre("late:awake", "late:on_enable"));
    engine.step(0.1f);
    EXPECT_THAT(journal, ElementsAre("late:awake", "late:on_enable", "late:start", "late:update"));
}

// The frame in between gives the inactive object neither start nor update. The start it is owed is
// kept, and it runs in the first frame after the object is switched on again.
TEST_F(Lifecycle, ObjectSwitchedOffBeforeItsFirstFrameStartsWhenSwitchedOnAgain) {
    GameObject* object = nullptr;
    load([&](Scene& s) { object = &s.create("Blink"); });
    record(*object, journal, "blink");
    object->set_active(false);
    engine.step(0.1f);
    object->set_active(true);
    engine.step(0.1f);
    EXPECT_THAT(journal, ElementsAre("blink:awake", "blink:on_enable", "blink:on_disable",
                                     "blink:on_enable", "blink:start", "blink:update"));
}

// What runs at unload depends on what ran before. A was enabled and gets both hooks, B was already
// off and gets on_destroy alone, and Never was never awake and gets nothing.
TEST_F(Lifecycle, UnloadDisablesThenDestroysWhatWasAwake) {
    load([this](Scene& s) {
        record(s.create("A"), journal, "a");
        GameObject& never = s.create("Never");
        record(never, journal, "never");
        never.set_active(false);
        record(s.create("B"), journal, "b");
    });
    // find passes over inactive objects, so B has to be looked up while it is still on. The
    // on_disable this causes is cleared from the journal below.
    engine.scene()->find("B")->set_active(false);
    engine.register_scene("other", [](Scene&) {});
    journal.clear();
    ASSERT_TRUE(engine.load_scene_now("other"));
    EXPECT_THAT(journal, ElementsAre("a:on_disable", "a:on_destroy", "b:on_destroy"));
    EXPECT_EQ(engine.scene()->name(), "other");
}

// The application shuts the engine down while the store the scene saves to still lives; the
// engine's own end then has nothing left to run.
TEST(Shutdown, UnloadsTheSceneOnceWhenAskedAndNotAgainAtTheEnd) {
    // Lives outside the block so that it can be read after the engine is gone.
    Journal journal;
    {
        Engine engine;
        engine.register_scene("test",
                              [&journal](Scene& s) { record(s.create("A"), journal, "a"); });
        ASSERT_TRUE(engine.load_scene_now("test"));
        journal.clear();
        engine.shutdown();
        EXPECT_THAT(journal, ElementsAre("a:on_disable", "a:on_destroy"));
        EXPECT_EQ(engine.scene(), nullptr);
        // Without a scene a step is still allowed and runs no hooks.
        engine.step(0.1f);
    }
    // The same two lines as before: the engine's destructor added nothing.
    EXPECT_THAT(journal, ElementsAre("a:on_disable", "a:on_destroy"));
}

// Each event reaches all its receivers before the next one is sent. The recorder writes "pause"
// for true and "resume" for false, and Off hears neither.
TEST_F(Lifecycle, ApplicationEventsReachActiveComponentsInCreationOrder) {
    load([this](Scene& s) {
        record(s.create("A"), journal, "a");
        GameObject& off = s.create("Off");
        record(off, journal, "off");
        off.set_active(false);
        record(s.create("B"), journal, "b");
    });
    engine.send_pause(true);
    engine.send_pause(false);
    EXPECT_THAT(journal, ElementsAre("a:pause", "b:pause", "a:resume", "b:resume"));
}

}  // namespace
