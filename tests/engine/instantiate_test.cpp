// Copies of templates: naming, deep copy, references into the copy, and when the copy's hooks run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/engine/recorder.h"

using engine::Button;
using engine::CloneMap;
using engine::ComponentBase;
using engine::Engine;
using engine::GameObject;
using engine::Scene;
using engine::Text;
using engine_test::Journal;
using engine_test::record;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

struct Counter : ComponentBase<Counter> {
    int clicks = 0;
    void click() { ++clicks; }
};

// Holds references the way game components do: one into its own tree, one outside it.
struct Holder : ComponentBase<Holder> {
    Counter* inside = nullptr;
    Counter* outside = nullptr;
    GameObject* sign = nullptr;
    // map() gives the copy's counterpart for something inside the copied tree and returns other
    // pointers unchanged. Every reference can therefore go through it without first asking where
    // it points. A field left out here would still point into the original after a copy.
    void remap(const CloneMap& map) override {
        inside = map.map(inside);
        outside = map.map(outside);
        sign = map.map(sign);
    }
};

class Instantiate : public ::testing::Test {
  protected:
    void SetUp() override {
        engine.register_scene("test", [this](Scene& s) {
            street = &s.create("Street");
            elsewhere = &s.create("Elsewhere").add<Counter>();
            shop = &s.create_template("Shop");
            // Street stays at the origin, so a copy placed under it should report this y of 2 as
            // its world position.
            shop->transform().local_position = {1, 2, 0};
            GameObject& sign = shop->create_child("Sign");
            GameObject& label = sign.create_child("Label");
            label.add<Text>().text = "Open";
            Counter& counter = label.add<Counter>();
            Holder& holder = shop->add<Holder>();
            holder.inside = &counter;
            holder.outside = elsewhere;
            holder.sign = &sign;
            // The target is passed beside the handler, not captured in it. That lets a copy
            // redirect the click to its own Counter; a pointer captured in the lambda would still
            // lead to the template's.
            shop->add<Button>().on_click.add(counter, [](Counter& c) { c.click(); });
            // The copies write to this same journal under the same tag, so a line from the
            // template itself would look the same. The tests therefore check that the journal is
            // empty before they make a copy.
            record(*shop, journal, "shop");
        });
        ASSERT_TRUE(engine.load_scene_now("test"));
    }

    // Declared before the engine and so destroyed after it: hooks that run while the engine is
    // destroyed still have a journal to write to.
    Journal journal;
    Engine engine;
    GameObject* street = nullptr;
    GameObject* shop = nullptr;
    Counter* elsewhere = nullptr;
};

// Children keep their plain names, which is why paths such as "Sign/Label" work in the copy as
// they do in the template. Street had no children, so the copy gets sibling index 0.
TEST_F(Instantiate, CopiesTheTreeAndNamesOnlyTheRootAsAClone) {
    GameObject& copy = GameObject::instantiate(*shop, *street);
    EXPECT_EQ(copy.name(), "Shop(Clone)");
    EXPECT_EQ(copy.parent(), street);
    EXPECT_EQ(copy.sibling_index(), 0);
    EXPECT_FALSE(copy.is_template());
    EXPECT_EQ(copy.path(), "Street/Shop(Clone)");
    GameObject* label = copy.find_child("Sign/Label");
    ASSERT_NE(label, nullptr);
    EXPECT_NE(label, shop->find_child("Sign/Label"));
    EXPECT_EQ(label->get<Text>()->text, "Open");
    EXPECT_FLOAT_EQ(copy.transform().position().y, 2);

    // Changing the copy's text must leave the template's alone, which shows that components are
    // copied and not shared.
    label->get<Text>()->text = "Closed";
    EXPECT_EQ(shop->find_child("Sign/Label")->get<Text>()->text, "Open");
}

TEST_F(Instantiate, ReferencesIntoTheOriginalPointAtTheCopy) {
    GameObject& copy = GameObject::instantiate(*shop, *street);
    const Holder& holder = *copy.get<Holder>();
    Counter* copied_counter = copy.find_child("Sign/Label")->get<Counter>();
    EXPECT_EQ(holder.inside, copied_counter);
    EXPECT_EQ(holder.sign, copy.find_child("Sign"));
    EXPECT_EQ(holder.outside, elsewhere) << "a reference outside the tree is kept";

    // The click has to land on the copy's counter; the template's stays at 0.
    copy.get<Button>()->on_click.invoke();
    EXPECT_EQ(copied_counter->clicks, 1);
    EXPECT_EQ(shop->find_child("Sign/Label")->get<Counter>()->clicks, 0);
}

// The template's own flag is on, yet frames and both searches pass it by. For the copy, awake and
// on_enable run inside instantiate, while start waits for the next step and comes just before the
// first update.
TEST_F(Instantiate, TemplateIsNeitherFoundNorUpdatedButItsCopyIs) {
    engine.step(0.1f);
    EXPECT_THAT(journal, IsEmpty());
    EXPECT_EQ(engine.scene()->find("Shop"), nullptr);
    EXPECT_EQ(engine.scene()->find("Label"), nullptr);
    EXPECT_THAT(engine.scene()->find_by_path("Shop/Sign"), IsEmpty());

    GameObject& copy = GameObject::instantiate(*shop, *street);
    EXPECT_THAT(journal, ElementsAre("shop:awake", "shop:on_enable"));
    EXPECT_EQ(engine.scene()->find("Shop(Clone)"), &copy);
    EXPECT_EQ(engine.scene()->find("Label"), copy.find_child("Sign/Label"));
    journal.clear();
    engine.step(0.1f);
    EXPECT_THAT(journal, ElementsAre("shop:start", "shop:update"));
}

// The copy takes over the template's own flag. While that is off, awake is held back too, not just
// on_enable.
TEST_F(Instantiate, InactiveCopyWaitsForSetActive) {
    shop->set_active(false);
    GameObject& copy = GameObject::instantiate(*shop, *street);
    EXPECT_FALSE(copy.active_self());
    EXPECT_THAT(journal, IsEmpty());
    copy.set_active(true);
    EXPECT_THAT(journal, ElementsAre("shop:awake", "shop:on_enable"));
}

// Here the copy's own flag is on and only the parent holds it back, so switching Street on is
// enough to run both hooks.
TEST_F(Instantiate, CopyUnderAnInactiveParentGetsItsHooksWithTheParent) {
    street->set_active(false);
    GameObject& copy = GameObject::instantiate(*shop, *street);
    EXPECT_TRUE(copy.active_self());
    EXPECT_FALSE(copy.active_in_hierarchy());
    EXPECT_THAT(journal, IsEmpty());
    street->set_active(true);
    EXPECT_THAT(journal, ElementsAre("shop:awake", "shop:on_enable"));
}

// The suffix is added to the name of whatever is copied. References are mapped again from the
// first copy, so the second one's Holder must point into its own tree, not into the first copy or
// the template.
TEST_F(Instantiate, CopyOfACopyIsACloneOfTheClone) {
    GameObject& first = GameObject::instantiate(*shop, *street);
    GameObject& second = GameObject::instantiate(first, *street);
    EXPECT_EQ(second.name(), "Shop(Clone)(Clone)");
    EXPECT_EQ(second.get<Holder>()->inside, second.find_child("Sign/Label")->get<Counter>());
    EXPECT_EQ(second.sibling_index(), 1);
}

}  // namespace
