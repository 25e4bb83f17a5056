// The in-game menu: its tabs, the shopper roster, the building guide and the settings pages,
// with the button on the street that opens it.
#include <string>
#include <vector>

#include "core/item_kind.h"
#include "lots/gameobject_buildingimages.h"
#include "lots/pair_hints.h"
#include "scenes/cloud_town_panels.h"
#include "scenes/licences.h"
#include "scenes/town_build.h"
#include "scenes/ui_kit.h"
#include "shell/gameobject_scrolllist.h"
#include "shell/manager_menupanel.h"
#include "shell/manager_sound.h"
#include "shoppers/gameobject_peopleslot.h"

namespace {

// Each tab's page takes the same place and size under the panel, so pages cover one another
// exactly and only one should be active at a time.
engine::GameObject& page(engine::GameObject& panel, std::string name) {
    return ui::object(panel, std::move(name), 0, -80, 980, 1400);
}

// The labels and the bar stand at the children 5, 7, 9 and 10 the row reads.
void make_people_row(engine::GameObject& container, const PeopleKindData& kind) {
    // Children are counted from 0 in the order they are made: Portrait is 0, BarBack 4, PeopleName
    // 5, Pocket 7, ExperienceBar 9 and Experience 10. Adding, removing or reordering a line here
    // shifts those numbers and gives the row the wrong child.
    engine::GameObject& row =
        ui::image(container, "PeopleRow " + kind.name, "ui/row", 0, 0, 940, 116).game_object();
    ui::image(row, "Portrait", kind.sprite, -410, 0, 80, 100);
    ui::image(row, "WalletCoin", "coin", 290, 26, 36, 36);
    ui::text(row, "WalletCaption", "Wallet", 200, 26, 130, 40, 28, ui::kInk);
    ui::text(row, "ExperienceCaption", "Exp", -300, -28, 100, 40, 28, ui::kInk);
    ui::image(row, "BarBack", "ui/badge", 90, -28, 620, 34).color = {0.5f, 0.45f, 0.4f, 1};
    ui::text(row, "PeopleName", "", -100, 26, 460, 46, 34, ui::kInk, engine::TextAlign::MiddleLeft);
    // An empty object of no size that only holds index 6, so that Pocket lands on 7. BarSpacer
    // does the same at 8 for ExperienceBar.
    ui::object(row, "WalletSpacer", 0, 0, 0, 0);
    ui::text(row, "Pocket", "", 390, 26, 140, 40, 30, ui::kInk, engine::TextAlign::MiddleLeft,
             false);
    ui::object(row, "BarSpacer", 0, 0, 0, 0);
    // Same place and size as BarBack, and made after it, so the green bar lies over the brown one
    // and the brown shows wherever the green is shortened. The figures follow as the last child.
    ui::image(row, "ExperienceBar", "ui/badge", 90, -28, 620, 34).color = {0.3f, 0.75f, 0.3f, 1};
    ui::text(row, "Experience", "", 90, -28, 620, 34, 26, ui::kWhite);
    row.add<GameObject_PeopleSlot>();
}

// Builds one row for each kind in the town's data, in that order, inside a container that the
// scroll list moves. The names PeopleList and PeopleContainer matter, because make_menu_panel
// finds the container by that path.
engine::GameObject& make_shoppers_page(TownBuild& town, engine::GameObject& panel) {
    engine::GameObject& shoppers = page(panel, "ShoppersPage");
    engine::GameObject& list = ui::object(shoppers, "PeopleList", 0, -40, 960, 1240);
    engine::GameObject& container = list.create_child("PeopleContainer");
    for (const PeopleKindData& kind : town.data.people) {
        make_people_row(container, kind);
    }
    auto& scroll = list.add<GameObject_ScrollList>();
    scroll.m_Content = &container;
    // A row is 116 high, so a step of 124 leaves a gap of 8. Ten steps make 1240, the height of
    // PeopleList; change the step, the count and that height together.
    scroll.m_RowHeight = 124;
    scroll.m_RowsShown = 10;
    scroll.m_Input = &list.add<engine::ScrollArea>();
    // The scroll area must step by the same row height as the list, so it is copied from there
    // rather than written twice.
    scroll.m_Input->row_height = scroll.m_RowHeight;
    ui::text(shoppers, "ShoppersHint", "Scroll with the mouse wheel or drag", 0, 620, 900, 40, 28,
             ui::kInk, engine::TextAlign::Center, false);
    return shoppers;
}

engine::GameObject& make_buildings_page(TownBuild& town, engine::GameObject& panel) {
    engine::GameObject& buildings = page(panel, "BuildingsPage");
    auto& guide = buildings.add<GameObject_BuildingImages>();
    // The row has room for six buttons: 150 wide and 160 apart, they run from -400 to 400 and end
    // at 475, inside the page's half width of 490. A seventh would stand at 560, so further kinds
    // get no button; fewer kinds simply leave the row shorter.
    for (std::size_t k = 0; k < town.data.buildings.size() && k < 6; ++k) {
        const BuildingKindData& kind = town.data.buildings[k];
        // The handler keeps its own copy of the number, since the loop has long ended when the
        // button is pressed.
        const int index = static_cast<int>(k);
        engine::Button& b = ui::button(buildings, "BuildingKind" + std::to_string(k), "ui/button",
                                       -400.0f + 160.0f * static_cast<float>(k), 600, 150, 150);
        // The button shows the building's first level, so every kind listed here needs at least
        // one level; at(0) throws on an empty list.
        ui::image(b.game_object(), "BuildingKindIcon", kind.levels.at(0).image, 0, 0, 120, 110);
        b.on_click.add(guide,
                       [index](GameObject_BuildingImages& g) { g.f_BuildingNavigator(index); });
        // Pushed once per button, so entry k is the goods picture of the kind that button k passes
        // to f_BuildingNavigator. Skipping a kind in only one of the two would pair buildings with
        // the wrong goods.
        guide.m_GameSprite.push_back("goods/" + std::string(item_name(kind.item)));
    }
    guide.m_BuildingName = &ui::text(buildings, "BuildingName", "", 0, 460, 700, 80, 52, ui::kInk);
    // The hints are optional: without them the label is not made at all, and the rest of the page
    // keeps its place.
    if (town.pair_hints) {
        town.pair_hints->m_GuideHint = &ui::text(buildings, "GuideHint", "", 0, 390, 960, 56, 32,
                                                 ui::kInk, engine::TextAlign::Center, false);
    }
    guide.m_PreviousButton =
        &ui::labelled(buildings, "PreviousLevel", "<", "ui/button", -420, 200, 110, 110);
    // Both arrows share one handler method and differ only in the step, -1 for the previous level
    // and 1 for the next.
    guide.m_PreviousButton->on_click.add(
        guide, [](GameObject_BuildingImages& g) { g.f_IndexNavigator(-1); });
    guide.m_NextButton =
        &ui::labelled(buildings, "NextLevel", ">", "ui/button", 420, 200, 110, 110);
    guide.m_NextButton->on_click.add(guide,
                                     [](GameObject_BuildingImages& g) { g.f_IndexNavigator(1); });
    guide.m_BuildingPreview = &ui::image(buildings, "BuildingPreview", "", 0, 200, 360, 330);

    const float rows[] = {-30, -110, -190};
    const char* captions[] = {"Makes", "Each shopper spends", "Shoppers"};
    // These are the addresses of the guide's own pointers, so the loop below can fill each one
    // through *values[r]. The four arrays are read by the same index and must keep the same order
    // and length.
    engine::Text** values[] = {&guide.m_ProduceRate, &guide.m_SpentRate, &guide.m_PeopleRate};
    const char* names[] = {"ProduceRate", "SpentRate", "PeopleRate"};
    for (int r = 0; r < 3; ++r) {
        ui::text(buildings, std::string(names[r]) + "Caption", captions[r], -220, rows[r], 420, 60,
                 36, ui::kInk, engine::TextAlign::MiddleLeft, false);
        *values[r] = &ui::text(buildings, names[r], "", 240, rows[r], 400, 60, 38, ui::kInk,
                               engine::TextAlign::MiddleLeft);
    }
    // Stands on the "Makes" row at y -30, in the gap between the caption, which ends at -10, and
    // the value, which starts at 40: 56 wide around 0, it slightly overlaps only the empty end of
    // the caption's box.
    guide.m_ProductionIcon = &ui::image(buildings, "ProductionIcon", "", 0, -30, 56, 56);

    // Holds the whole sum "current + other = merged" under one object, so the guide can reach it
    // as a unit through m_BuildingCombinations as well as picture by picture.
    engine::GameObject& line = ui::object(buildings, "Combination", 0, -420, 960, 260);
    ui::text(line, "CombinationCaption", "Merges or combines into", 0, 130, 600, 50, 34, ui::kInk,
             engine::TextAlign::Center, false);
    guide.m_CurrentBuilding = &ui::image(line, "CurrentBuilding", "", -340, -20, 220, 200);
    ui::text(line, "Plus", "+", -170, -20, 80, 80, 70, ui::kInk);
    guide.m_OtherBuilding = &ui::image(line, "OtherBuilding", "", 0, -20, 220, 200);
    ui::text(line, "Equals", "=", 170, -20, 80, 80, 70, ui::kInk);
    guide.m_MergedBuilding = &ui::image(line, "MergedBuilding", "", 340, -20, 220, 200);
    guide.m_BuildingCombinations = &line;
    return buildings;
}

// The build keeps the list of what the game links (CMakeLists.txt, SHOPSTREET_LICENCES).
const char* const kAboutText =
    "Licences: " SHOPSTREET_LICENCES
    ".\n"
    "Keys: Esc closes the top panel or opens the menu; 1, 2, 3 buy the three shops; D "
    "demolition; S speed-up; P power-ups; M missions; L leaderboard; the mouse wheel "
    "scrolls lists; Tab moves the focus and Return presses it; F3 frame time; F11 full "
    "screen.";

// SHOPSTREET_LICENCES has to be a string literal, since it is joined to its neighbours at compile
// time; the version is known only at run time and is added here.
std::string about_text(const TownOptions& options) {
    return "Shopstreet " + options.version + "\n" + kAboutText;
}

// Builds four pages stacked in the same place, plus the delete question, which hangs from the
// panel and not from the settings page. The menu manager switches between the four through
// m_OpenMenu2.
engine::GameObject& make_settings_page(TownBuild& town, engine::GameObject& panel,
                                       Manager_MenuPanel& menu) {
    engine::GameObject& settings = page(panel, "SettingsPage");
    engine::GameObject& base = ui::object(settings, "SettingsBase", 0, 0, 980, 1400);
    engine::GameObject& sound_page = ui::object(settings, "SoundPage", 0, 0, 980, 1400);
    engine::GameObject& about = ui::object(settings, "AboutPage", 0, 0, 980, 1400);
    engine::GameObject& move = make_move_page(town.scene, settings, base, menu);
    // The base page must stay first: make_menu_panel takes entry 0 as the page the settings tab
    // returns to.
    menu.m_OpenMenu2 = {&base, &sound_page, &about, &move};

    auto& sound = town.scene.create("Manager_Sound").add<Manager_Sound>();
    engine::Button& sound_button =
        ui::labelled(base, "SoundButton", "Sound", "ui/button", 0, 480, 600, 120);
    // Capturing a local reference such as sound_page by reference binds the page object itself, so
    // the handler still works after this function returns, for as long as the scene keeps that
    // page.
    sound_button.on_click.add(menu,
                              [&sound_page](Manager_MenuPanel& m) { m.f_OpenMenu2(&sound_page); });
    engine::Button& toggle =
        ui::labelled(sound_page, "SoundToggle", "", "ui/button", 0, 480, 600, 120);
    // The label is the button's first child, so nothing may be put into the button ahead of it. It
    // is made empty here and handed to Manager_Sound to fill; the text size button below works the
    // same way.
    sound.m_ToggleLabel = toggle.game_object().child(0)->get<engine::Text>();
    toggle.on_click.add(sound, [](Manager_Sound& s) { s.f_ToggleSound(); });
    engine::Button& text_size =
        ui::labelled(sound_page, "TextSizeButton", "", "ui/button", 0, 320, 600, 120);
    sound.m_TextSizeLabel = text_size.game_object().child(0)->get<engine::Text>();
    text_size.on_click.add(sound, [](Manager_Sound& s) { s.f_NextTextSize(); });

    // A local copy that the handler captures by value, so the address outlives this function.
    const std::string store = town.options.store_url;
    engine::Button& rate =
        ui::labelled(base, "RateButton", "Rate the game", "ui/button/green", 0, 320, 600, 120);
    rate.on_click.add(menu, [store](Manager_MenuPanel& m) { m.f_ApplicationURL(store); });

    engine::Button& about_button =
        ui::labelled(base, "AboutButton", "About", "ui/button", 0, 160, 600, 120);
    about_button.on_click.add(menu, [&about](Manager_MenuPanel& m) { m.f_OpenMenu2(&about); });
    engine::Button& delete_button = ui::labelled(base, "DeleteSavesButton", "Delete saved town",
                                                 "ui/button/red", 0, -40, 600, 120);

    menu.m_LinkNote = &ui::text(base, "LinkNote", "", 0, -170, 900, 60, 30, ui::kInk,
                                engine::TextAlign::Center, false);
    ui::text(about, "AboutText", about_text(town.options), 0, 200, 900, 760, 32, ui::kInk,
             engine::TextAlign::UpperLeft, false);
    // Both sub-pages get the same way back to the base page. The move page is not in this list; it
    // was given the base page and the menu when it was made.
    for (engine::GameObject* sub : {&sound_page, &about}) {
        engine::Button& back =
            ui::labelled(*sub, sub->name() == "AboutPage" ? "AboutBack" : "SoundBack", "Back",
                         "ui/button", 0, -520, 300, 110);
        back.on_click.add(menu, [&base](Manager_MenuPanel& m) { m.f_OpenMenuPanel2(&base); });
    }
    // Leaves the base page as the one showing of these three when settings first open.
    sound_page.set_active(false);
    about.set_active(false);

    // A panel of its own over the whole menu: one stray tap must not erase a town.
    engine::Button& confirm_backing =
        ui::button(panel, "DeleteConfirm", "ui/panel", 0, 0, 860, 560);
    engine::GameObject& confirm = confirm_backing.game_object();
    ui::text(confirm, "DeleteQuestion", "Erase this town and start again?", 0, 170, 760, 120, 44,
             ui::kInk);
    // "Keep" lies just where "Delete saved town" was, so a double click keeps the town; "Erase"
    // lies clear of that button.
    engine::Button& yes =
        ui::labelled(confirm, "DeleteYes", "Erase", "ui/button/red", 0, 10, 300, 100);
    yes.on_click.add(menu, [](Manager_MenuPanel& m) { m.f_DeleteSaves(); });
    // The settings page sits at y -80 and "Delete saved town" at -40 within it, so that button is
    // at -120 on the panel. "Keep" has the same centre and the same 600 by 120 size, while "Erase"
    // spans -40 to 60, above the button's top edge at -60. Moving any of them breaks this match.
    engine::Button& no =
        ui::labelled(confirm, "DeleteNo", "Keep", "ui/button/green", 0, -120, 600, 120);
    no.on_click.add(menu, [&confirm](Manager_MenuPanel& m) { m.f_CloseMenuPanel(&confirm); });
    // Naming "Keep" as the closing button means that dismissing the question counts as keeping the
    // town.
    ui::overlay(confirm, &no);
    delete_button.on_click.add([&confirm] { confirm.set_active(true); });
    confirm.set_active(false);
    return settings;
}

}  // namespace

// Builds the pages first, then the tabs that point at them, and wires the street button last. The
// canvas, the menu button and the town's data must be ready in `town` before this call, as they
// are used unchecked.
void make_menu_panel(TownBuild& town) {
    auto& menu = town.scene.create("Manager_MenuPanel").add<Manager_MenuPanel>();
    // Its button swallows taps, so the street underneath stays untouched while it is open.
    engine::Button& backing = ui::button(*town.canvas, "MenuPanel", "ui/panel", 0, -40, 1020, 1660);
    engine::GameObject& panel = backing.game_object();
    ui::text(panel, "MenuTitle", "Menu", 0, 760, 600, 80, 60, ui::kInk);
    engine::Button& close = ui::button(panel, "MenuClose", "ui/button/red", 440, 760, 90, 90);
    close.on_click.add(menu, [&panel](Manager_MenuPanel& m) { m.f_CloseMenuPanel(&panel); });
    ui::overlay(panel, &close);
    ui::image(close.game_object(), "MenuCloseIcon", "ui/icon/close", 0, 0, 56, 56);

    engine::GameObject& base = page(panel, "MenuBase");
    ui::text(base, "MenuWelcome",
             "Shoppers: how your customers are growing.\nBuildings: what every shop makes and "
             "merges into.\nSettings: sound, rating and your saves.\nStatistics: what your town "
             "earned, held and bought, over the last hour, day and month.",
             0, 150, 900, 800, 40, ui::kInk, engine::TextAlign::UpperLeft, false);
    engine::GameObject& shoppers = make_shoppers_page(town, panel);
    engine::GameObject& buildings = make_buildings_page(town, panel);
    engine::GameObject& settings = make_settings_page(town, panel, menu);
    // The welcome page is listed with the tab pages, though it has no tab, so the manager can
    // switch it like the others.
    menu.m_Menus = {&base, &shoppers, &buildings, &settings};
    menu.m_PeopleContainer = shoppers.find_child("PeopleList/PeopleContainer");

    const char* tabs[] = {"ShoppersTab", "BuildingsTab", "SettingsTab"};
    const char* labels[] = {"Shoppers", "Buildings", "Settings"};
    engine::GameObject* pages[] = {&shoppers, &buildings, &settings};
    // Tabs are 236 wide and 248 apart, at -372, -124 and 124; the next step, 372, is where the
    // statistics tab stands.
    for (int t = 0; t < 3; ++t) {
        engine::Button& tab = ui::labelled(panel, tabs[t], labels[t], "ui/button",
                                           -372.0f + 248.0f * static_cast<float>(t), 660, 236, 90);
        // A copy of the pointer for the handler to keep, because the `pages` array is gone once
        // this function returns.
        engine::GameObject* target = pages[t];
        tab.on_click.add(menu, [target](Manager_MenuPanel& m) { m.f_OpenMenu(target); });
    }
    // The statistics stand over the menu, which is there again when they close.
    engine::Button& stats_tab =
        ui::labelled(panel, "StatsTab", "Statistics", "ui/button", 372, 660, 236, 90);
    // The settings tab always opens on its first page, wherever the player left it.
    engine::GameObject* settings_base = menu.m_OpenMenu2[0];
    // A second handler on the same tab, beside the one from the loop that opens the page. The tab
    // is looked up by name and used unchecked, so the name must match the one in `tabs`.
    panel.find_child("SettingsTab")
        ->get<engine::Button>()
        ->on_click.add(
            menu, [settings_base](Manager_MenuPanel& m) { m.f_OpenMenuPanel2(settings_base); });
    // Closing the menu also drops an unanswered delete question, so it never greets the next
    // opening.
    engine::GameObject* confirm = panel.find_child("DeleteConfirm");
    close.on_click.add(menu, [confirm](Manager_MenuPanel& m) { m.f_CloseMenuPanel(confirm); });
    // Every page starts hidden; the street button's handler below asks for the welcome page.
    for (engine::GameObject* p : menu.m_Menus) {
        p->set_active(false);
    }
    // The statistics page is kept out of m_Menus, so its tab just switches it on and leaves the
    // current menu page as it was.
    engine::GameObject& stats = make_stats_page(town, panel);
    stats_tab.on_click.add([&stats] { stats.set_active(true); });
    panel.set_active(false);

    engine::Button& open = *town.menu_button;
    // Two handlers are needed, since the panel and its pages are both off: the first shows the
    // panel, the second asks for the welcome page, so the menu opens there and not on the page
    // last viewed.
    open.on_click.add([&panel] { panel.set_active(true); });
    open.on_click.add(menu, [&base](Manager_MenuPanel& m) { m.f_OpenMenuPanel(&base); });
}
