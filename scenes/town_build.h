// The pieces of the town scene's build and what they hand to each other.
#pragma once

#include <vector>

#include "platform/engine.h"
#include "scenes/town_data.h"
#include "scenes/town_scene.h"

class Class_Buildings;
class Class_People;
class Manager_GameManager;
class Manager_PowerUps;

struct TownBuild {
    TownBuild(engine::Scene& s, const TownData& d, const TownOptions& o)
        : scene(s), data(d), options(o) {}

    engine::Scene& scene;
    const TownData& data;
    const TownOptions& options;
    Class_Buildings* buildings = nullptr;
    Class_People* people = nullptr;
    Manager_PowerUps* powerups = nullptr;
    Manager_GameManager* gm = nullptr;
    engine::GameObject* canvas = nullptr;
    // One template per shopper kind, in the order of data.people.
    std::vector<engine::GameObject*> shopper_templates;
    // Opens the power-up panel; bound once the panel exists.
    engine::Button* powerups_button = nullptr;
    // Opens the menu; bound once the menu exists.
    engine::Button* menu_button = nullptr;
};

// The tappable street backdrop, the lots and the people container with the shopper templates.
void make_street(TownBuild& town);
// The money, speed-up and inventory bar at the top.
void make_top_bar(TownBuild& town);
// The shop, demolition and power-up buttons at the bottom.
void make_bottom_bar(TownBuild& town);
// The money and goods pop-up templates with the containers that pool them.
void make_popups(TownBuild& town);
// The power-up panel with its eleven rows, shut at start.
void make_powerup_panel(TownBuild& town);
// The leaderboard's manager, its panel (shut at start) and the button on the top bar that opens
// it.
void make_leaderboard_panel(TownBuild& town);
// The menu with its shopper roster, building guide and settings, and the button that opens it.
void make_menu_panel(TownBuild& town);
// The rating prompt, shut until enough play has passed.
void make_rate_panel(TownBuild& town);
// The menu and share buttons at the street's top corners, under every panel, and the note that
// says where a shared picture went.
void make_corner_buttons(TownBuild& town);
