// The pieces of the town scene's build and what they hand to each other.
#pragma once

#include <vector>

#include "platform/engine.h"
#include "scenes/town_data.h"
#include "scenes/town_scene.h"

class Ads_RewardedVideo;
class AdvertScreen;
class Class_Buildings;
class Class_People;
class Manager_GameManager;
class Manager_Mission;
class Manager_PowerUps;
class Manager_Street;
class GameObject_PairHints;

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
    Manager_Mission* missions = nullptr;
    Manager_Street* street = nullptr;
    // The buy buttons' hints; the building guide adds its line.
    GameObject_PairHints* pair_hints = nullptr;
    engine::GameObject* canvas = nullptr;
    // One template per shopper kind, in the order of data.people.
    std::vector<engine::GameObject*> shopper_templates;
    // Opens the power-up panel; bound once the panel exists.
    engine::Button* powerups_button = nullptr;
    // Opens the missions panel; bound once the panel exists.
    engine::Button* missions_button = nullptr;
    Ads_RewardedVideo* rewarded = nullptr;
    AdvertScreen* advert_screen = nullptr;
    // Opens the street panel; bound once the panel exists.
    engine::Button* street_button = nullptr;
    // Opens the menu; bound once the menu exists.
    engine::Button* menu_button = nullptr;
};

// The rewarded video's reward indexes: the speed-up, a mission at once, the offline earnings
// once more. A reward runs what its entry of Ads_RewardedVideo::m_RewardEvents holds.
inline constexpr int kSpeedUpReward = 0;
inline constexpr int kMissionReward = 1;
inline constexpr int kOfflineDoubleReward = 2;

// The tappable street backdrop, the lots and the people container with the shopper templates.
void make_street(TownBuild& town);
// The advert components; reward 0 runs the speed-up. Made before the bars that bind to them.
void make_advert_managers(TownBuild& town);
// The component that draws the client's adverts, and the banner strip on the top bar.
void make_advert_screen(TownBuild& town, engine::GameObject& top_bar);
// The video overlay, over everything but the save banner.
void make_advert_overlay(TownBuild& town);
// A control that offers a rewarded video: it picks `reward` (kSpeedUpReward, kMissionReward or
// kOfflineDoubleReward), then asks for the video through that reward's entry operation.
void bind_rewarded_advert(TownBuild& town, engine::Button& button, int reward);
// "MissionAdButton" on the missions panel's placeholder row: a video that makes an order at once.
void make_mission_advert(TownBuild& town);
// The money, speed-up and inventory bar at the top.
void make_top_bar(TownBuild& town);
// The shop, demolition, missions and power-up buttons at the bottom.
void make_bottom_bar(TownBuild& town);
// The money and goods pop-up templates with the containers that pool them.
void make_popups(TownBuild& town);
// The power-up panel with its eleven rows, shut at start.
void make_powerup_panel(TownBuild& town);
// The leaderboard's manager, its panel (shut at start) and the button on the top bar that opens
// it.
void make_leaderboard_panel(TownBuild& town);
// The offline earnings panel and the tutorial viewer, both shut until the offline check.
void make_offline_panel(TownBuild& town);
void make_tutorial(TownBuild& town);
// The menu with its shopper roster, building guide and settings, and the button that opens it.
void make_menu_panel(TownBuild& town);
// The menu's Statistics page, drawn over the menu panel and shut at start, with the sampler
// whose samples it plots.
engine::GameObject& make_stats_page(TownBuild& town, engine::GameObject& menu_panel);
// The rating prompt, shut until enough play has passed.
void make_rate_panel(TownBuild& town);
// The top bar's button that opens the street panel, under every panel.
void make_street_button(TownBuild& town);
// The street panel with the reputation, the perk rows and the move's confirmation, shut at start.
void make_street_panel(TownBuild& town);
// The menu and share buttons at the ends of the top bar's banner row, under every panel, and
// the note that says where a shared picture went.
void make_corner_buttons(TownBuild& town);
