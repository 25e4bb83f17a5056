// The object tree: active flags through parents, child order, names, paths and searches.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine.h"

using engine::Engine;
using engine::GameObject;
using engine::Scene;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Menu/Panel/Buy, Shop/Panel/Buy, Shop/MyPanel/Buy and Hidden/Buy (Hidden inactive).
class Hierarchy : public ::testing::Test {
  protected:
    // Roots are created in the order Menu, Shop, Hidden, so they get indices 0, 1 and 2. The tests
    // rely on that order, both through root(2) and for which "Buy" comes first.
    void SetUp() override {
        engine.register_scene("test", [this](Scene& s) {
            menu = &s.create("Menu");
            menu_buy = &menu->create_child("Panel").create_child("Buy");
            shop = &s.create("Shop");
            shop_buy = &shop->create_child("Panel").create_child("Buy");
            my_panel_buy = &shop->create_child("MyPanel").create_child("Buy");
            GameObject& hidden = s.create("Hidden");
            hidden.create_child("Buy");
            // The Buy below keeps its own flag on and is inactive through its parent alone.
            hidden.set_active(false);
        });
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use the pointers
        // set by the builder without checking them.
        ASSERT_TRUE(engine.load_scene_now("test"));
        scene = engine.scene();
    }

    Engine engine;
    Scene* scene = nullptr;
    GameObject* menu = nullptr;
    GameObject* shop = nullptr;
    GameObject* menu_buy = nullptr;
    GameObject* shop_buy = nullptr;
    GameObject* my_panel_buy = nullptr;
};

// Menu's whole subtree is walked before Shop is looked at, so menu_buy comes first. With Menu off,
// its Buy is passed over although its own flag is still on.
TEST_F(Hierarchy, FindTakesTheFirstActiveMatchDepthFirst) {
    EXPECT_EQ(scene->find("Buy"), menu_buy);
    menu->set_active(false);
    EXPECT_EQ(scene->find("Buy"), shop_buy);
    EXPECT_EQ(scene->find("Hidden"), nullptr);
    EXPECT_EQ(scene->find("buy"), nullptr) << "names match exactly";
}

// Each part between slashes must equal a whole name. "Panel/Buy" therefore leaves out
// Shop/MyPanel/Buy, and "anel/Buy" matches nothing although it is the tail of a real path. Matches
// come back in tree order.
TEST_F(Hierarchy, FindByPathMatchesWholeNamesAtTheEnd) {
    EXPECT_THAT(scene->find_by_path("Panel/Buy"), ElementsAre(menu_buy, shop_buy));
    EXPECT_THAT(scene->find_by_path("Shop/Panel/Buy"), ElementsAre(shop_buy));
    EXPECT_THAT(scene->find_by_path("Buy"), ElementsAre(menu_buy, shop_buy, my_panel_buy));
    EXPECT_THAT(scene->find_by_path("anel/Buy"), IsEmpty());
    EXPECT_THAT(scene->find_by_path("Hidden/Buy"), IsEmpty());
    EXPECT_THAT(scene->find_by_path("Shop"), ElementsAre(shop));
}

TEST_F(Hierarchy, PathsAndChildLookup) {
    EXPECT_EQ(shop_buy->path(), "Shop/Panel/Buy");
    // The path is relative to the object asked and does not include that object's own name.
    EXPECT_EQ(shop->find_child("Panel/Buy"), shop_buy);
    EXPECT_EQ(shop->find_child("Panel/Sell"), nullptr);
    EXPECT_EQ(shop->find_child("Buy"), nullptr) << "only direct paths";
    GameObject* hidden = scene->root(2);
    EXPECT_NE(hidden->find_child("Buy"), nullptr) << "inactive children are found by path";
}

// The result needs the object's own flag and that of each ancestor. Switching panel back on is not
// enough while shop is off.
TEST_F(Hierarchy, ActiveInHierarchyFollowsEveryAncestor) {
    GameObject* panel = shop_buy->parent();
    panel->set_active(false);
    shop->set_active(false);
    EXPECT_FALSE(shop_buy->active_in_hierarchy());
    panel->set_active(true);
    EXPECT_FALSE(shop_buy->active_in_hierarchy());
    shop->set_active(true);
    EXPECT_TRUE(shop_buy->active_in_hierarchy());
    EXPECT_TRUE(shop_buy->active_self());
}

TEST_F(Hierarchy, SiblingOrderForChildrenAndRoots) {
    GameObject& lots = scene->create("Lots");
    for (const char* name : {"Lot0", "Lot1", "Lot2"}) {
        lots.create_child(name);
    }
    GameObject* first = lots.child(0);
    EXPECT_EQ(lots.child(2)->sibling_index(), 2);
    // The move closes the gap: Lot0, Lot1, Lot2 becomes Lot1, Lot2, Lot0.
    first->set_as_last_sibling();
    EXPECT_EQ(first->sibling_index(), 2);
    EXPECT_EQ(lots.child(0)->name(), "Lot1");
    EXPECT_EQ(lots.child(1)->name(), "Lot2");

    EXPECT_EQ(menu->sibling_index(), 0);
    // Lots is now a fourth root, so Menu, Shop, Hidden, Lots becomes Shop, Hidden, Lots, Menu, and
    // Menu ends at index 3.
    menu->set_as_last_sibling();
    EXPECT_EQ(menu->sibling_index(), 3);
    EXPECT_EQ(scene->root(0), shop);
    EXPECT_EQ(scene->find("Buy"), shop_buy) << "search order follows the new order";
}

}  // namespace
