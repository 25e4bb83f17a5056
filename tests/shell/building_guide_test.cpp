// The building guide: paging through kinds and levels, its texts and the combination line.
#include <gtest/gtest.h>

#include <string>

#include "lots/class_buildings.h"
#include "lots/gameobject_buildingimages.h"
#include "tests/shell/panel_town.h"

namespace {

// Drives the building guide with a player's taps in a PanelTown and reads back its pictures, texts
// and buttons. SetUp opens the menu and the buildings tab, so a test begins on the page. After a
// tap the tests run a frame before they read, which gives the page time to catch up. Expected
// pictures come from the Class_Buildings catalogue instead of fixed names, and some tests edit
// that catalogue before choosing a kind.
class BuildingGuide : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(town.tap("MenuButton"));
        ASSERT_TRUE(town.tap("BuildingsTab"));
    }
    GameObject_BuildingImages& guide() {
        return town.component<GameObject_BuildingImages>("BuildingsPage");
    }
    const c_Building& kind(int k) {
        return Class_Buildings::m_Instance->m_BuildingList[static_cast<std::size_t>(k)];
    }
    // Opens kind `k` and steps with the next button to its top level.
    void open_at_top(int k) {
        ASSERT_TRUE(town.tap("BuildingKind" + std::to_string(k)));
        town.frames(1);
        // Tapping a disabled button returns false, which ends the loop at the top level. The frame
        // after each tap lets the button's state follow the new level.
        while (town.tap("NextLevel")) {
            town.frames(1);
        }
    }
    engine::Sprite picture(const char* name) { return town.component<engine::Image>(name).sprite; }
    engine::Sprite image_of(int k, int level) {
        // Levels count from 1 but the list from 0, so level 1 is m_ByLevel[0].
        return kind(k).m_ByLevel[static_cast<std::size_t>(level - 1)].m_BuildingImage;
    }
    bool next_on() { return town.component<engine::Button>("NextLevel").interactable; }
    bool previous_on() { return town.component<engine::Button>("PreviousLevel").interactable; }

    PanelTown town;
};

TEST_F(BuildingGuide, FoodStoreAtItsTopAlternatesGroceryCafeAndPhotocopyBookstore) {
    open_at_top(1);
    // The index is zero-based: a kind with 5 levels would stand at 4.
    EXPECT_EQ(guide().m_BuildingLevelIndex, kind(1).m_BuildingMaxLevel - 1);
    EXPECT_FALSE(next_on());
    EXPECT_TRUE(previous_on());
    EXPECT_TRUE(town.shown("Combination"));
    const engine::Sprite grocery = image_of(2, kind(2).m_BuildingMaxLevel);
    const engine::Sprite photocopy = image_of(0, kind(0).m_BuildingMaxLevel);
    // Which partner is showing depends on the frames already run by open_at_top, so it is read
    // here and not assumed.
    const bool first = guide().is_first();
    EXPECT_EQ(picture("OtherBuilding"), first ? grocery : photocopy);
    EXPECT_EQ(picture("MergedBuilding"), first ? image_of(3, 1) : image_of(4, 1));
    // Long enough for the line to change over to the other partner; both pictures must switch
    // together while the current building stays.
    town.frames(120);
    EXPECT_EQ(picture("OtherBuilding"), first ? photocopy : grocery);
    EXPECT_EQ(picture("MergedBuilding"), first ? image_of(4, 1) : image_of(3, 1));
    EXPECT_EQ(picture("CurrentBuilding"), image_of(1, kind(1).m_BuildingMaxLevel));
}

TEST_F(BuildingGuide, TheFirstFrameShowsTheFirstPartner) {
    PanelTown fresh;
    auto& g = fresh.component<GameObject_BuildingImages>("BuildingsPage");
    // Kind and level are set before the page is first shown, so its very first frame already has
    // to draw the two-partner line.
    g.m_BuildingIndex = 1;
    g.m_BuildingLevelIndex = kind(1).m_BuildingMaxLevel - 1;
    ASSERT_TRUE(fresh.tap("MenuButton"));
    ASSERT_TRUE(fresh.tap("BuildingsTab"));
    fresh.frames(1);
    EXPECT_TRUE(g.is_first());
    EXPECT_EQ(fresh.component<engine::Image>("OtherBuilding").sprite,
              image_of(2, kind(2).m_BuildingMaxLevel));
}

TEST_F(BuildingGuide, LevelOneHasNoPreviousAndBelowTheTopTheLineShowsTheNextLevel) {
    ASSERT_TRUE(town.tap("BuildingKind2"));
    town.frames(1);
    EXPECT_FALSE(previous_on());
    EXPECT_TRUE(next_on());
    // A button that isn't interactable refuses the tap, so the level can't drop below 1.
    EXPECT_FALSE(town.tap("PreviousLevel"));
    EXPECT_EQ(town.text("BuildingName"), kind(2).m_BuildingName + " Lv.1");
    EXPECT_EQ(picture("BuildingPreview"), image_of(2, 1));
    // Below the top the line pairs a building with its own kind: level 1 with level 1 gives level
    // 2.
    EXPECT_EQ(picture("OtherBuilding"), image_of(2, 1));
    EXPECT_EQ(picture("MergedBuilding"), image_of(2, 2));
    ASSERT_TRUE(town.tap("NextLevel"));
    town.frames(1);
    EXPECT_EQ(town.text("BuildingName"), kind(2).m_BuildingName + " Lv.2");
    EXPECT_TRUE(previous_on());
}

TEST_F(BuildingGuide, RatesAreTheCatalogueIntervalsInShortForm) {
    // A mutable reference into the catalogue, changed before the kind is tapped so that the page
    // picks up these numbers.
    c_BuildingByLevel& level = Class_Buildings::m_Instance->m_BuildingList[0].m_ByLevel[0];
    level.m_SpawnTime = 2.5f;
    level.m_ProduceTime = 10;
    level.m_MinimumSpend = 8;
    level.m_MaximumSpend = 12.5;
    ASSERT_TRUE(town.tap("BuildingKind0"));
    town.frames(1);
    // Whole numbers lose their decimals and others keep them: 10 reads "10", while 2.5 stays
    // "2.5".
    EXPECT_EQ(town.text("PeopleRate"), "1 / 2.5 Sec");
    EXPECT_EQ(town.text("ProduceRate"), "1 / 10 Sec");
    EXPECT_EQ(town.text("SpentRate"), "8 - 12.5");
}

TEST_F(BuildingGuide, TheMallAtItsTopShowsNoLine) {
    open_at_top(5);
    EXPECT_FALSE(town.shown("Combination"));
    // Choosing another kind must bring the line back, so hiding it for the mall doesn't stick.
    ASSERT_TRUE(town.tap("BuildingKind0"));
    town.frames(1);
    EXPECT_TRUE(town.shown("Combination"));
}

TEST_F(BuildingGuide, AKindWithOneLevelStaysAtItWhenPreviousOrNextIsAskedFor) {
    c_Building& cafe = Class_Buildings::m_Instance->m_BuildingList[3];
    // The maximum and the list of levels have to shrink together, since the top level is used to
    // index the list.
    cafe.m_BuildingMaxLevel = 1;
    cafe.m_ByLevel.resize(1);
    ASSERT_TRUE(town.tap("BuildingKind3"));
    town.frames(1);
    EXPECT_FALSE(next_on());
    // Calls the navigator directly, because the disabled buttons would never pass the step on.
    // Index 0 minus 1 must stay at 0.
    guide().f_IndexNavigator(-1);
    town.frames(1);
    EXPECT_EQ(guide().m_BuildingLevelIndex, 0);
    EXPECT_EQ(town.text("BuildingName"), cafe.m_BuildingName + " Lv.1");
    // With a single level the first is also the top, so the line shows the partner, kind 4 at its
    // top level, and not a next level.
    EXPECT_EQ(picture("OtherBuilding"), image_of(4, kind(4).m_BuildingMaxLevel));
}

}  // namespace
