// A small town built by hand for tests: the managers, a street of lots, shoppers and the controls.
#pragma once

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/item_kind.h"
#include "core/manager_achievements.h"
#include "core/manager_gamemanager.h"
#include "core/popups.h"
#include "platform/town_layout.h"
#include "lots/class_buildings.h"
#include "lots/gameobject_playinglot.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "powerups/gameobject_powerupslot.h"
#include "powerups/manager_powerups.h"
#include "scenes/powerup_rows.h"
#include "scenes/town_catalogues.h"
#include "scenes/town_data.h"
#include "services/memory_prefs.h"
#include "shoppers/class_people.h"
#include "shoppers/gameobject_people.h"

namespace mini {

inline constexpr std::array<const char*, 6> kBuildingNames{
    "Photocopy Store", "Food Store", "Grocery", "Cafe", "Bookstore", "Mall"};
// Two shopper kinds per building kind, in catalogue order; no name contains another.
inline constexpr std::array<const char*, 12> kPeopleNames{
    "Student", "Clerk",  "Chef",   "Diner",   "Farmer",  "Granny",
    "Barista", "Artist", "Reader", "Scholar", "Tourist", "Banker"};
// The street stands as in the real town: the canvas, its rows, lots and shoppers' start.
inline constexpr float kCanvasScale = town_layout::kCanvasScale;
inline constexpr float kShopperStartX = town_layout::kShopperStartX;

// Every kind has three levels (the mall two); level n spends 20n to 30n, spawns every 5 s and
// produces every 10 s.
inline std::vector<BuildingKindData> default_buildings() {
    std::vector<BuildingKindData> kinds;
    for (int k = 0; k < 6; ++k) {
        BuildingKindData kind;
        kind.name = kBuildingNames[k];
        kind.max_level = k == 5 ? 2 : 3;
        kind.item = static_cast<e_ItemToProduce>(k);
        kind.empty_lot = "lot/empty";
        for (int level = 1; level <= kind.max_level; ++level) {
            BuildingLevelData data;
            data.people = {kPeopleNames[2 * k], kPeopleNames[2 * k + 1]};
            data.image = "building/" + std::to_string(k) + "/" + std::to_string(level);
            data.produce_time = 10;
            data.spawn_time = 5;
            data.minimum_spend = 20.0 * level;
            data.maximum_spend = 30.0 * level;
            kind.levels.push_back(data);
        }
        kinds.push_back(kind);
    }
    return kinds;
}

// Twelve kinds at level 1 of 3, needing 100, 200, 300 experience, carrying 100, 150, 200.
inline std::vector<PeopleKindData> default_people() {
    std::vector<PeopleKindData> kinds;
    for (const char* name : kPeopleNames) {
        PeopleKindData kind;
        kind.name = name;
        kind.starting_level = 1;
        kind.max_level = 3;
        kind.experience_needed = {100, 200, 300};
        kind.wallet_by_level = {100, 150, 200};
        kind.shopping_time = 2;
        kind.sprite = std::string("shopper/") + name;
        kinds.push_back(kind);
    }
    return kinds;
}

inline PowerUpData power_up(float value, float step, int max_level, std::string name,
                            std::string prefix, std::string postfix) {
    PowerUpData p;
    p.base_price = 100;
    p.price_growth = 50;
    p.value = value;
    p.value_per_level = step;
    p.max_level = max_level;
    p.display_name = std::move(name);
    p.prefix = std::move(prefix);
    p.postfix = std::move(postfix);
    return p;
}

// Every record costs 100, 150, 200, ...; level-ups start at 1 and stop at 3 (the max level).
inline PowerUpsData default_powerups() {
    PowerUpsData p;
    p.mission_reward = power_up(1, 0.1f, 5, "Mission Reward", "Reward: ", "");
    for (int i = 0; i < 3; ++i) {
        p.building_level_up.push_back(power_up(1, 1, 2, "Level Up", "Level ", ""));
        p.discount.push_back(power_up(0, 5, 5, "Discount", "Discount: ", ""));
    }
    p.produce = power_up(0, 0.5f, 5, "Produce", "Produce faster: -", " s");
    p.spawn = power_up(0, 0.5f, 5, "Spawn", "Spawn faster: -", " s");
    p.offline_income = power_up(1, 0.1f, 5, "Offline Income", "Offline: ", "");
    p.offline_produce = power_up(1, 0.1f, 5, "Offline Produce", "Offline goods: ", "");
    return p;
}

inline EconomyData default_economy() {
    EconomyData e;
    e.starting_money = 1000;
    e.lot_prices = {{100, 115}, {200, 115}, {300, 115}};
    e.speed_value = 2;
    e.max_speed_up_minute = 2;
    e.max_speed_up_second = 0;
    return e;
}

// Level 1 to 30 as the shipped data: 5 claims a level, room for 3 at a first start, a new order
// every 3 minutes, eight portraits.
inline MissionsData default_missions() {
    MissionsData m;
    for (int level = 1; level <= 30; ++level) {
        m.max_requests_per_level.push_back(level <= 5 ? 1 : level <= 12 ? 2 : level <= 20 ? 3 : 4);
    }
    for (int i = 0; i < 8; ++i) {
        m.portraits.push_back("portrait/" + std::to_string(i));
    }
    return m;
}

struct MiniTownConfig {
    int lots = 24;
    std::vector<BuildingKindData> buildings = default_buildings();
    std::vector<PeopleKindData> people = default_people();
    PowerUpsData powerups = default_powerups();
    EconomyData economy = default_economy();
    // Read by tests that add the missions panel; the town itself has none.
    MissionsData missions = default_missions();
    uint64_t seed = 1;
    // Pop-ups animate and return to their pools by themselves, as in the real town; off, they
    // stay out until a test hands them back.
    bool popup_animation = false;
    // The power-up panel starts shown (its discount rows recompute shop prices every frame).
    bool powerup_panel_open = false;
};

// The town, built through the engine's scene registry so creation and start run in the
// engine's own order: catalogues, power-ups, achievements, game manager, then lots and rows.
class MiniTown {
  public:
    explicit MiniTown(MiniTownConfig config = {}) : MiniTown(std::move(config), nullptr) {}
    MiniTown(MiniTownConfig config, Prefs& prefs) : MiniTown(std::move(config), &prefs) {}
    MiniTown(const MiniTown&) = delete;
    MiniTown& operator=(const MiniTown&) = delete;

    MiniTownConfig config;
    MemoryPrefs memory_prefs;
    Prefs& prefs;
    engine::Engine engine;

    // Runs inside the scene build after every object exists and before any awake: the place to
    // tweak scene values (money, records, extra components).
    std::function<void(MiniTown&)> on_build;

    Class_Buildings* buildings = nullptr;
    Class_People* people = nullptr;
    Manager_PowerUps* powerups = nullptr;
    Manager_Achievements* achievements = nullptr;
    Manager_GameManager* gm = nullptr;
    engine::GameObject* canvas = nullptr;
    engine::GameObject* lots_container = nullptr;
    engine::GameObject* people_container = nullptr;
    engine::GameObject* powerup_panel = nullptr;
    std::vector<GameObject_PlayingLot*> lots;
    // One template per shopper kind, in kind order, named after the kind.
    std::vector<engine::GameObject*> shopper_templates;
    // Power-up rows in panel order: mission reward, discounts 0-2, produce, spawn, offline
    // income, offline produce, level-ups 0-2.
    std::vector<GameObject_PowerUpSlot*> powerup_rows;

    // Builds the town (again, on the same store, to play a restart): awake of all, then start.
    void build() {
        engine.random().seed(config.seed);
        engine.load_scene_now("mini");
    }

    void frames(int n, float dt = 1 / 60.f) {
        for (int i = 0; i < n; ++i) {
            engine.step(dt);
        }
    }

    // Frames of dt until `seconds` of real time have passed.
    void seconds(float seconds, float dt = 1 / 60.f) {
        frames(static_cast<int>(std::lround(seconds / dt)), dt);
    }

    // Taps as a player would: refused (false) unless active, accepting taps and interactable.
    bool tap(engine::GameObject& object) {
        if (engine::tap_refusal(object) != nullptr) {
            return false;
        }
        object.get<engine::Button>()->on_click.invoke();
        return true;
    }
    bool tap_lot(int i) { return tap(lots.at(i)->game_object()); }

    // Puts a shop straight into the registry and has the lot take it over, as a merge would.
    void place(int lot, int kind, int level) {
        gm->m_LotName.at(lot) = buildings->m_BuildingList.at(kind).m_BuildingName;
        gm->m_LotLevels.at(lot) = level;
        lots.at(lot)->f_UpdateImage();
        lots.at(lot)->f_UpdateBuildingData();
    }

    // Empties a lot's registry entry directly.
    void clear(int lot) {
        gm->m_LotName.at(lot) = "Lot";
        gm->m_LotLevels.at(lot) = 0;
        gm->m_LotItems.at(lot) = e_ItemToProduce::None;
    }

    // Active shoppers under the people container.
    int shoppers_out() const {
        int n = 0;
        for (std::size_t i = 0; i < people_container->child_count(); ++i) {
            n += people_container->child(i)->active_self() ? 1 : 0;
        }
        return n;
    }

  private:
    MiniTown(MiniTownConfig c, Prefs* external)
        : config(std::move(c)), prefs(external != nullptr ? *external : memory_prefs) {
        engine.services().prefs = &prefs;
        engine.register_scene("mini", [this](engine::Scene& scene) { make(scene); });
    }

    static engine::Text& label(engine::GameObject& parent, const std::string& name) {
        return parent.create_child(name).add<engine::Text>();
    }

    static engine::Button& button(engine::GameObject& object) {
        object.add<engine::Image>();
        return object.add<engine::Button>();
    }

    void make(engine::Scene& scene) {
        lots.clear();
        shopper_templates.clear();
        powerup_rows.clear();
        buildings = &scene.create("Class_Buildings").add<Class_Buildings>();
        people = &scene.create("Class_People").add<Class_People>();
        powerups = &scene.create("Manager_PowerUps").add<Manager_PowerUps>();
        achievements = &scene.create("Manager_Achievements").add<Manager_Achievements>();
        gm = &scene.create("Manager_GameManager").add<Manager_GameManager>();

        canvas = &scene.create("Canvas");
        canvas->transform().local_scale = {kCanvasScale, kCanvasScale, 1};
        lots_container = &canvas->create_child("Lots");
        people_container = &canvas->create_child("People");
        people_container->transform().local_position = {0, town_layout::kPeopleY, 0};
        people_container->transform().local_scale = {town_layout::kPeopleScale,
                                                     town_layout::kPeopleScale, 1};

        make_shoppers(scene);
        fill_catalogues(config_data(), shopper_templates, *buildings, *people, *powerups);
        make_game_manager(scene);
        make_lots();
        make_powerup_panel();
        if (on_build) {
            on_build(*this);
        }
    }

    void make_shoppers(engine::Scene& scene) {
        for (const PeopleKindData& kind : config.people) {
            engine::GameObject& t = scene.create_template(kind.name);
            t.transform().local_position = {kShopperStartX, 0, 0};
            auto& sprite = t.add<engine::SpriteRenderer>();
            sprite.sprite = kind.sprite;
            auto& walker = t.add<GameObject_People>();
            walker.m_Sprite = &sprite;
            walker.m_MaxShoppingTime = kind.shopping_time;
            shopper_templates.push_back(&t);
        }
    }

    TownData config_data() const {
        return TownData{config.buildings, config.people, config.powerups, config.economy,
                        config.missions, StreetData{}};
    }

    engine::GameObject& popup_template(engine::Scene& scene, const std::string& name) {
        engine::GameObject& t = scene.create_template(name);
        if (config.popup_animation) {
            t.add<PopupAnimation>();
        }
        return t;
    }

    void make_game_manager(engine::Scene& scene) {
        const EconomyData& e = config.economy;
        gm->m_LotsContainer = lots_container;
        gm->m_PlayerMoney = e.starting_money;
        gm->m_MoneyText = &label(*canvas, "MoneyText");
        gm->m_SpeedUpDuration = &label(*canvas, "SpeedUpText");
        gm->m_SpeedValue = e.speed_value;
        gm->m_MaxSpeedUpMinute = e.max_speed_up_minute;
        gm->m_MaxSpeedUpSecond = e.max_speed_up_second;

        for (int k = 0; k < 6; ++k) {
            c_ItemProduced item;
            item.m_Item = static_cast<e_ItemToProduce>(k);
            item.m_ItemInList = &canvas->create_child("ItemRow" + std::to_string(k));
            item.m_AmountText = &label(*item.m_ItemInList, "ItemAmount" + std::to_string(k));
            gm->m_ItemProduced.push_back(item);
        }
        for (std::size_t k = 0; k < e.lot_prices.size(); ++k) {
            c_LotPrices price;
            price.m_BaseLotPrice = e.lot_prices[k].base_price;
            price.m_LotPriceGrowth = e.lot_prices[k].growth;
            price.m_LotPrice = e.lot_prices[k].base_price;
            engine::GameObject& shop = canvas->create_child("ShopButton" + std::to_string(k));
            price.m_ShopButton = &button(shop);
            price.m_PriceText = &label(shop, "PriceText" + std::to_string(k));
            price.m_LotLevel = &label(shop, "LotLevelText" + std::to_string(k));
            const int index = static_cast<int>(k);
            price.m_ShopButton->on_click.add(
                *gm, [index](Manager_GameManager& m) { m.f_BuyShops(index); });
            gm->m_LotPrices.push_back(price);
        }
        button(canvas->create_child("DemolishButton"))
            .on_click.add(*gm, [](Manager_GameManager& m) { m.f_BuldozeState(); });
        button(canvas->create_child("CancelSelection"))
            .on_click.add(*gm, [](Manager_GameManager& m) { m.f_RemoveSelected(); });

        engine::GameObject& money = popup_template(scene, "MoneyPopup");
        auto& money_popup = money.add<GameObject_MoneyPopup>();
        money_popup.m_Amount = &money.add<engine::Text>();
        money_popup.p_Audio = &money.add<engine::AudioSource>();
        money_popup.p_Audio->clip = "coin";
        gm->m_MoneyPopup = {&money, &canvas->create_child("MoneyPopups")};

        engine::GameObject& goods = popup_template(scene, "ProductionPopup");
        auto& goods_popup = goods.add<GameObject_ProductionPopup>();
        goods_popup.m_PopupRender = &goods.add<engine::SpriteRenderer>();
        for (int k = 0; k < 6; ++k) {
            goods_popup.m_ProductionImage.push_back(
                "item/" + std::string(item_name(static_cast<e_ItemToProduce>(k))));
        }
        gm->m_ProductionPopup = {&goods, &canvas->create_child("ProductionPopups")};

        engine::GameObject& offline = canvas->create_child("OfflineCanvas");
        gm->m_OfflineCanvas = &offline;
        gm->m_MoneyOffline = &label(offline, "MoneyOffline");
        gm->m_MissionOffline = &label(offline, "MissionOffline");
        gm->m_ProductionOffline = &offline.create_child("ProductionOffline");
        for (int k = 0; k < 6; ++k) {
            engine::GameObject& row =
                gm->m_ProductionOffline->create_child("OfflineRow" + std::to_string(k));
            label(row.create_child("OfflineIcon" + std::to_string(k)),
                  "OfflineAmount" + std::to_string(k));
        }
        offline.set_active(false);
        gm->m_HowToPlay = &canvas->create_child("HowToPlay");
        gm->m_HowToPlay->set_active(false);
    }

    // Lots past the street's last row, which some tests add, stand in further rows below it.
    static float lot_y(int lot) {
        const int last = town_layout::kLotCount - 1;
        if (lot <= last) {
            return town_layout::lot_canvas_y(lot);
        }
        const float spacing = town_layout::lot_canvas_y(last - town_layout::kLotsPerRow) -
                              town_layout::lot_canvas_y(last);
        const int rows_past = town_layout::row_of_lot(lot) - town_layout::row_of_lot(last);
        return town_layout::lot_canvas_y(last) - spacing * static_cast<float>(rows_past);
    }

    void make_lots() {
        for (int i = 0; i < config.lots; ++i) {
            engine::GameObject& lot = lots_container->create_child("Lot" + std::to_string(i));
            lot.transform().local_position = {town_layout::lot_canvas_x(i), lot_y(i), 0};
            lot.transform().size = {town_layout::kLotWidth, town_layout::kLotHeight};
            engine::Button& b = button(lot);
            auto& playing = lot.add<GameObject_PlayingLot>();
            engine::GameObject& badge = lot.create_child("LevelBadge");
            playing.m_LevelObject = &badge;
            playing.m_LevelText = &label(badge, "LevelText");
            playing.m_NormalCombine = &lot.add<engine::AudioSource>();
            playing.m_NormalCombine->clip = "merge";
            playing.m_SpecialCombine = &lot.add<engine::AudioSource>();
            playing.m_SpecialCombine->clip = "combine";
            b.on_click.add(playing, [](GameObject_PlayingLot& l) { l.f_LotSelect(); });
            lots.push_back(&playing);
        }
    }

    void make_powerup_panel() {
        powerup_panel = &canvas->create_child("PowerUpPanel");
        for (const PowerUpRowPlan& plan : powerup_row_plans(config.powerups)) {
            engine::GameObject& row = powerup_panel->create_child(plan.name);
            auto& slot = row.add<GameObject_PowerUpSlot>();
            engine::GameObject& buy = row.create_child("Buy");
            slot.m_BuyUpgrade = &button(buy);
            slot.m_BuyUpgrade->on_click.add(slot,
                                            [](GameObject_PowerUpSlot& s) { s.f_BuyTheUpgrade(); });
            slot.m_Level = &label(row, "Level");
            slot.m_Description = &label(row, "Description");
            slot.m_Price = &label(row, "Price");
            slot.m_PowerName = plan.data->display_name;
            slot.m_Prefix = plan.data->prefix;
            slot.m_Postfix = plan.data->postfix;
            slot.m_PowerUpIndex = plan.kind;
            slot.p_Index = plan.index;
            powerup_rows.push_back(&slot);
        }
        powerup_panel->set_active(config.powerup_panel_open);
    }
};

}  // namespace mini
