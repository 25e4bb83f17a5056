// The menu's pages, the delete question and the rating prompt drawn by the software renderer:
// each shows its content inside its panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/manager_achievements.h"
#include "shell/rate_manager.h"
#include "tests/desktop/screenshots.h"
#include "tests/shell/panel_town.h"

namespace {

// Opens each panel in a town of its own by tapping through the menu, then measures where a chosen
// piece of content and its panel appear in the picture. Both must leave visible pixels, and the
// content's box must lie within the panel's. The rating prompt is the one shot reached without
// taps, by lowering its time threshold.
constexpr int kWidth = 540;
constexpr int kHeight = 960;

struct PanelShot {
    const char* what;
    // Object names tapped in order, each reachable only once the earlier taps have opened its
    // page. An empty list marks the rating prompt.
    std::vector<const char*> taps;
    // Drawn content that must show, inside the box of `inside`.
    const char* content;
    const char* inside;
};

// The horizontal pixel span of an object's rect, from the picture of it alone.
Box drawn(PanelTown& town, const char* name) {
    return changed_area(*town.engine, name, kWidth, kHeight);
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
        PanelTown town;
        Manager_Achievements::m_Instance->m_PhotocopyOpen = true;
        Manager_Achievements::m_Instance->m_FoodstoreOpen = true;
        // Zero lets the prompt appear at once; 1e9 is far beyond the few frames run here, which
        // keeps it from covering the menu shots.
        town.component<Rate_Manager>("Rate_Manager").m_MinimumTimeSpend =
            shot.taps.empty() ? 0 : 1e9f;
        town.frames(1);
        for (const char* name : shot.taps) {
            // A failed tap ends the test, since later taps and measurements would concern the
            // wrong page. The frame after each tap lets the page change before the next one.
            ASSERT_TRUE(town.tap(name)) << name;
            town.frames(1);
        }
        town.frames(1);
        const Box content = drawn(town, shot.content);
        const Box panel = drawn(town, shot.inside);
        // Emptiness is ruled out first, because the edges of an empty box say nothing about
        // containment.
        ASSERT_FALSE(content.empty());
        ASSERT_FALSE(panel.empty());
        // Equal edges pass, so content may reach the panel's border but not cross it.
        EXPECT_GE(content.x0, panel.x0);
        EXPECT_LE(content.x1, panel.x1);
        EXPECT_GE(content.y0, panel.y0);
        EXPECT_LE(content.y1, panel.y1);
    }
}

}  // namespace
