// Builds the town scene: managers first (their creation order is the restore order), then the
// camera, the canvas with the street and its controls, and the frame-time display.
#include "scenes/town_scene.h"

#include <utility>

#include "core/manager_achievements.h"
#include "core/manager_gamemanager.h"
#include "core/manager_street.h"
#include "platform/town_layout.h"
#include "lots/class_buildings.h"
#include "powerups/manager_powerups.h"
#include "scenes/mission_panel.h"
#include "scenes/save_banner.h"
#include "scenes/town_build.h"
#include "scenes/town_catalogues.h"
#include "shell/camera_resolutionscaler.h"
#include "shell/utility_fpscounter.h"
#include "shoppers/class_people.h"
#include "time/manager_timestamp.h"
#include "time/notification_manager.h"

namespace {

// The login's one-time wipe comes before every restore; catalogues register before anything
// reads them, the power-ups restore before the game manager prices shops from the discounts,
// the game manager restores the town, and the mission manager restores the orders after it.
void make_managers(TownBuild& town) {
    engine::Scene& scene = town.scene;
    make_account_objects(scene, town.options.online);
    // A move asked for is finished before anything restores the street it leaves.
    town.street = &scene.create("Manager_Street").add<Manager_Street>();
    town.buildings = &scene.create("Class_Buildings").add<Class_Buildings>();
    town.people = &scene.create("Class_People").add<Class_People>();
    town.powerups = &scene.create("Manager_PowerUps").add<Manager_PowerUps>();
    scene.create("Manager_Achievements").add<Manager_Achievements>();
    town.gm = &scene.create("Manager_GameManager").add<Manager_GameManager>();
    town.missions = &make_mission_manager(scene, town.data.missions);
    scene.create("Manager_TimeStamp").add<Manager_TimeStamp>();
    scene.create("Notification_Manager").add<Notification_Manager>();
    make_advert_managers(town);

    const EconomyData& economy = town.data.economy;
    town.street->m_StartingMoney = economy.starting_money;
    town.street->m_IncomePerPoint = town.data.street.income_per_point;
    town.street->m_CoinsPerPoint = town.data.street.coins_per_point;
    town.street->m_GainPower = town.data.street.gain_power;
    town.street->m_MoveFrom = town.data.street.move_from;
    for (const PerkData& perk : town.data.street.perks) {
        c_Perk record;
        record.m_Name = perk.display_name;
        record.m_Prefix = perk.prefix;
        record.m_Postfix = perk.postfix;
        record.m_Costs = perk.costs;
        record.m_Values = perk.values;
        town.street->m_Perks.push_back(record);
    }
    town.gm->m_PlayerMoney = economy.starting_money;
    town.gm->m_SpeedValue = economy.speed_value;
    town.gm->m_MaxSpeedUpMinute = economy.max_speed_up_minute;
    town.gm->m_MaxSpeedUpSecond = economy.max_speed_up_second;
}

void make_camera(TownBuild& town) {
    engine::GameObject& camera = town.scene.create("Main Camera");
    camera.transform().local_position = {0, 0, -10};
    camera.add<engine::Camera>().is_main = true;
    auto& scaler = camera.add<Camera_ResolutionScaler>();
    scaler.orthographicSize = town_layout::kOrthographicSize;
    scaler.aspect = town_layout::kAspect;
}

void make_canvas(TownBuild& town) {
    engine::GameObject& canvas = town.scene.create("Canvas");
    canvas.transform().local_scale = {town_layout::kCanvasScale, town_layout::kCanvasScale, 1};
    canvas.transform().size = {town_layout::kCanvasWidth, town_layout::kCanvasHeight};
    town.canvas = &canvas;
}

void make_fps_counter(TownBuild& town) {
    engine::GameObject& counter = town.scene.create("FPSCounter");
    counter.add<Utility_FPSCounter>();
    counter.set_active(town.options.show_fps);
}

}  // namespace

void build_town(engine::Scene& scene, const TownData& data, const TownOptions& options) {
    TownBuild town{scene, data, options};
    make_managers(town);
    make_camera(town);
    make_canvas(town);
    // Child order under the canvas is drawing order: street, bars, corner buttons, pop-ups, the
    // panels, the advert overlay, then the banner that says saves are failing.
    make_street(town);
    fill_catalogues(town.data, town.shopper_templates, *town.buildings, *town.people,
                    *town.powerups);
    make_top_bar(town);
    make_bottom_bar(town);
    make_corner_buttons(town);
    make_street_button(town);
    make_popups(town);
    make_powerup_panel(town);
    make_street_panel(town);
    make_leaderboard_panel(town);
    make_mission_panel(scene, *town.canvas, *town.missions, town.data.missions,
                       *town.missions_button);
    make_mission_advert(town);
    make_menu_panel(town);
    make_rate_panel(town);
    make_offline_panel(town);
    make_tutorial(town);
    make_advert_overlay(town);
    make_save_banner(*town.canvas);
    make_fps_counter(town);
}

void register_town_scene(engine::Engine& engine, TownData data, TownOptions options) {
    engine.register_scene("town", [data = std::move(data), options](engine::Scene& scene) {
        build_town(scene, data, options);
    });
}
