// The menu's pages, the delete question and the rating prompt drawn by the software renderer:
// each shows its content inside its panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/manager_achievements.h"
#include "desktop/shortcuts.h"
#include "desktop/view_mapping.h"
#include "scenes/online_objects.h"
#include "services/memory_prefs.h"
#include "shell/rate_manager.h"
#include "shoppers/class_people.h"
#include "tests/desktop/screenshots.h"
#include "tests/shell/panel_town.h"

namespace {

// Opens panels by tapping named buttons in a test town, steps frames so the taps take effect, and
// measures the pictures drawn afterwards. Content is checked by comparing the box of pixels an
// object draws with the rect of the panel or column it belongs in, so both must be taken at this
// one size. Other tests compare two pictures that differ in a single respect, such as an open
// menu, the focus or one line of text. The rating prompt is held back by a huge minimum time
// wherever it is not the panel under test.
constexpr int kWidth = 540;
constexpr int kHeight = 960;

struct PanelShot {
    const char* what;
    // Tapped in this order, since a later button may sit on a page that an earlier one opens. An
    // empty list stands for the prompt that opens without a tap.
    std::vector<const char*> taps;
    // Drawn content that must show, inside the box of `inside`.
    const char* content;
    // The panel that must hold the content, which for the delete question is its own box and not
    // the menu.
    const char* inside;
};

// The horizontal pixel span of an object's rect, from the picture of it alone.
Box drawn(PanelTown& town, const char* name) {
    return changed_area(*town.engine, name, kWidth, kHeight);
}

// The named object's own rect in pixels, at the tests' size.
Box rect_box(PanelTown& town, const char* name) {
    // The leading colons reach the shared helper of the same name, which this function would
    // otherwise hide.
    return ::rect_box(town.must(name), kWidth, kHeight);
}

TEST(PanelScreenshots, EachPanelDrawsItsContentWithinItself) {
    const PanelShot shots[] = {
        {"menu base", {"MenuButton"}, "MenuWelcome", "MenuPanel"},
        {"shopper roster", {"MenuButton", "ShoppersTab"}, "PeopleContainer", "MenuPanel"},
        {"building guide",
         {"MenuButton", "BuildingsTab", "BuildingKind1"},
         "BuildingPreview",
         "MenuPanel"},
        {"combination line",
         {"MenuButton", "BuildingsTab", "BuildingKind0"},
         "Combination",
         "MenuPanel"},
        {"settings", {"MenuButton", "SettingsTab"}, "RateButton", "MenuPanel"},
        {"sound", {"MenuButton", "SettingsTab", "SoundButton"}, "SoundToggle", "MenuPanel"},
        {"about", {"MenuButton", "SettingsTab", "AboutButton"}, "AboutText", "MenuPanel"},
        {"delete question",
         {"MenuButton", "SettingsTab", "DeleteSavesButton"},
         "DeleteYes",
         "DeleteConfirm"},
        {"rating prompt", {}, "RateNow", "RatePanel"},
    };
    for (const PanelShot& shot : shots) {
        SCOPED_TRACE(shot.what);
        // A new town for every shot, so that no panel left open by the previous one is in the way.
        PanelTown town;
        Manager_Achievements::m_Instance->m_PhotocopyOpen = true;
        Manager_Achievements::m_Instance->m_FoodstoreOpen = true;
        // Zero lets the rating prompt open at once for the row without taps; 1e9 keeps it from
        // covering the panels of the others.
        town.component<Rate_Manager>("Rate_Manager").m_MinimumTimeSpend =
            shot.taps.empty() ? 0 : 1e9f;
        town.frames(1);
        for (const char* name : shot.taps) {
            ASSERT_TRUE(town.tap(name)) << name;
            town.frames(1);
        }
        town.frames(1);
        const Box content = drawn(town, shot.content);
        const Box panel = rect_box(town, shot.inside);
        // Something must have been drawn at all before its place inside the panel means anything.
        ASSERT_FALSE(content.empty());
        ASSERT_FALSE(panel.empty());
        EXPECT_GE(content.x0, panel.x0);
        EXPECT_LE(content.x1, panel.x1);
        EXPECT_GE(content.y0, panel.y0);
        EXPECT_LE(content.y1, panel.y1);
    }
}

TEST(PanelScreenshots, WhatAPanelStandsOverIsDimmedAndTheFocusWearsARing) {
    PanelTown town;
    town.component<Rate_Manager>("Rate_Manager").m_MinimumTimeSpend = 1e9f;
    town.frames(1);
    const Box menu = rect_box(town, "MenuPanel");
    // Taken before the menu opens, as the measure for how much the street darkens.
    const Picture before = shoot(*town.engine, kWidth, kHeight);
    ASSERT_TRUE(town.tap("MenuButton"));
    town.frames(1);
    const Picture open = shoot(*town.engine, kWidth, kHeight);
    // The street beside the panel, left of its edge.
    const float x = static_cast<float>(menu.x0) / 2;
    const float y = static_cast<float>(kHeight) / 2;
    const Rgb was = before.at(x, y);
    const Rgb now = open.at(x, y);
    // The three channels together must lose more than a tenth: a sum of 600 has to fall below 540.
    EXPECT_LT(now.r + now.g + now.b, (was.r + was.g + was.b) * 9 / 10);

    ASSERT_TRUE(desktop::press_shortcut(*town.engine->scene(), desktop::Shortcut::FocusNext));
    ASSERT_TRUE(town.must("MenuClose").get<engine::Button>()->focused);
    const Box cross = rect_box(town, "MenuClose");
    // The menu is open in this picture and in the one it is compared with, so the focus is what
    // sets them apart.
    const Picture ringed = shoot(*town.engine, kWidth, kHeight);
    const float mid_y = static_cast<float>(cross.y0 + cross.y1) / 2;
    // A pixel and a half inside the left edge, at half the height, where a ring along the edge
    // must pass.
    const float left = static_cast<float>(cross.x0) + 1.5f;
    EXPECT_FALSE(same(ringed.at(left, mid_y), open.at(left, mid_y), 30))
        << "the ring runs along the control's edge";
}

TEST(PanelScreenshots, TheRosterAtTheTopLevelKeepsItsExperienceInsideTheBar) {
    PanelTown town;
    town.component<Rate_Manager>("Rate_Manager").m_MinimumTimeSpend = 1e9f;
    Manager_Achievements::m_Instance->m_PhotocopyOpen = true;
    c_People& kind = Class_People::m_Instance->m_PeopleList[0];
    kind.m_MaxLevel = 10;
    kind.m_CurrentLevel = 10;
    // Ten entries, to match the maximum level of 10. The needed and current experience both have
    // eight digits, a long text for the bar to hold.
    kind.m_ExperienceNeeded.assign(10, 14700000);
    kind.m_WalletByLevel.assign(10, 100);
    kind.m_CurrentExperience = 14699999;
    ASSERT_TRUE(town.tap("MenuButton"));
    ASSERT_TRUE(town.tap("ShoppersTab"));
    town.frames(2);
    const std::string row = "PeopleRow " + kind.m_PeopleName;
    // The first row's label is the first Experience the scene finds.
    const Box text = drawn(town, "Experience");
    // The path goes through the row of the kind changed above, as other rows may have a BarBack of
    // their own.
    const Box bar = rect_box(town, (row + "/BarBack").c_str());
    ASSERT_FALSE(text.empty());
    EXPECT_GE(text.x0, bar.x0);
    EXPECT_LE(text.x1, bar.x1);
    EXPECT_GE(text.y0, bar.y0 - 1);
    EXPECT_LE(text.y1, bar.y1 + 1);
}

// Pixels of two pictures that differ inside [x0, x1) x [y0, y1).
int differing(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    // Clipped to the pictures, so a caller may ask for an area that runs past the screen's edge.
    // An area whose end lies before its start counts 0.
    for (int y = std::max(0, y0); y < std::min(y1, a.height); ++y) {
        for (int x = std::max(0, x0); x < std::min(x1, a.width); ++x) {
            const float fx = static_cast<float>(x);
            const float fy = static_cast<float>(y);
            n += same(a.at(fx, fy), b.at(fx, fy), 8) ? 0 : 1;
        }
    }
    return n;
}

TEST(PanelScreenshots, ALongNameOrALargeRankMovesNoOtherLineOfTheBoard) {
    PanelTown town;
    town.component<Rate_Manager>("Rate_Manager").m_MinimumTimeSpend = 1e9f;
    town.frames(1);
    ASSERT_TRUE(town.tap("LeaderboardButton"));
    town.frames(1);
    engine::Text& ranks = town.component<engine::Text>("RankText");
    engine::Text& names = town.component<engine::Text>("NameText");
    engine::Text& shops = town.component<engine::Text>("MMRText");
    const std::string later_names = "Bea\nCarl\nDora\nEmil\nFay\nGus\nHal\nIda\nJo\n";
    const std::string later_shops = "9\n8\n7\n6\n5\n4\n3\n2\n1\n";
    // The test steps no frame between setting these texts and taking the pictures, so no update
    // gets a chance to replace them.
    ranks.text = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n";
    names.text = "Ann\n" + later_names;
    shops.text = "10\n" + later_shops;
    const Picture plain = shoot(*town.engine, kWidth, kHeight);
    // Only the first line of the names and of the shop counts changes; the nine later lines and
    // the ranks stay the same, so a difference elsewhere is a line that moved or spilled over.
    names.text = "Maximilian Alexander Wolf\n" + later_names;
    shops.text = "1000000\n" + later_shops;
    const Picture wide = shoot(*town.engine, kWidth, kHeight);

    const Box column = rect_box(town, "NameText");
    const Box value = rect_box(town, "MMRText");
    // The board has ten lines, so a tenth of the column is the height of one.
    const int row = (column.y1 - column.y0) / 10;
    // Proves that the long name reached the picture; without it, two equal pictures would pass the
    // checks for 0 below.
    EXPECT_GT(differing(plain, wide, column.x0, column.y0, column.x1, column.y0 + row), 50)
        << "the first line shows the long name";
    // Covers the full width from just under the first line to two lines below the column, so that
    // text pushed down by a wrapped name is caught too.
    EXPECT_EQ(differing(plain, wide, 0, column.y0 + row + 1, kWidth, column.y1 + 2 * row), 0)
        << "every later line stays where it was";
    // The gap between the two columns, on the first line.
    EXPECT_EQ(differing(plain, wide, column.x1 + 1, column.y0, value.x0 - 1, column.y0 + row), 0)
        << "the long name is cut short to its column";
    // From the right of the number's column to the edge of the screen.
    EXPECT_EQ(differing(plain, wide, value.x1 + 1, column.y0, kWidth, column.y0 + row), 0)
        << "the large number is shrunk to its column";
}

TEST(MenuSceneScreenshot, TheBackdropReachesEveryEdgeOfTheScreen) {
    engine::Engine engine;
    MemoryPrefs prefs;
    engine.services().prefs = &prefs;
    register_menu_scene(engine, OnlineOptions{});
    ASSERT_TRUE(engine.load_scene_now("menu"));
    engine.step(1 / 60.f);
    const Picture p = shoot(engine, kWidth, kHeight);
    // The reference is at y 768, well away from the top and bottom; the points compared with it
    // share its x and lie at 1, 12 and 958.
    const Rgb middle = p.at(4, kHeight * 0.8f);
    for (const float y : {1.0f, 12.0f, kHeight - 2.0f}) {
        EXPECT_TRUE(same(p.at(4, y), middle, 6)) << "no strip at y " << y;
    }
}

TEST(PanelScreenshots, EveryTextSizeDrawsLargerAndStaysInsideTheBox) {
    int last_width = 0;
    for (const int percent : {100, 125, 150}) {
        SCOPED_TRACE(percent);
        PanelTown town;
        town.component<Rate_Manager>("Rate_Manager").m_MinimumTimeSpend = 1e9f;
        // Set before the menu opens, so the page is shown and measured at this size.
        town.engine->application().text_percent = percent;
        ASSERT_TRUE(town.tap("MenuButton"));
        town.frames(1);
        for (const char* label : {"MenuWelcome", "MenuTitle", "ShoppersTabText"}) {
            const Box text = drawn(town, label);
            const Box box = rect_box(town, label);
            ASSERT_FALSE(text.empty()) << label;
            EXPECT_GE(text.x0, box.x0 - 1) << label;
            EXPECT_LE(text.x1, box.x1 + 1) << label;
            EXPECT_GE(text.y0, box.y0 - 1) << label;
            EXPECT_LE(text.y1, box.y1 + 1) << label;
        }
        const Box welcome = drawn(town, "MenuWelcome");
        // Width and height are added because a larger text may wrap, growing taller and not wider.
        // The first size is compared with 0, and each later one must beat the size before it.
        EXPECT_GT(welcome.x1 - welcome.x0 + (welcome.y1 - welcome.y0), last_width);
        last_width = welcome.x1 - welcome.x0 + (welcome.y1 - welcome.y0);
    }
}

}  // namespace
