// The power-up shop: a panel of eleven rows, one per power-up record, each with its buy button.
#include <string>
#include <vector>

#include "powerups/gameobject_powerupslot.h"
#include "scenes/town_build.h"
#include "scenes/ui_kit.h"

namespace {

using Kind = GameObject_PowerUpSlot::e_PowerUpIndex;

struct RowPlan {
    std::string name;
    Kind kind;
    int index;
    const PowerUpData* data;
};

std::vector<RowPlan> row_plans(const PowerUpsData& p) {
    return {
        {"PowerUpMissionReward", Kind::MissionReward, 0, &p.mission_reward},
        {"PowerUpDiscount0", Kind::Discount, 0, &p.discount.at(0)},
        {"PowerUpDiscount1", Kind::Discount, 1, &p.discount.at(1)},
        {"PowerUpDiscount2", Kind::Discount, 2, &p.discount.at(2)},
        {"PowerUpProduce", Kind::Produce, 0, &p.produce},
        {"PowerUpSpawn", Kind::Spawn, 0, &p.spawn},
        {"PowerUpOfflineIncome", Kind::OfflineIncome, 0, &p.offline_income},
        {"PowerUpOfflineProduce", Kind::OfflineProduce, 0, &p.offline_produce},
        {"PowerUpBuildingLevelUp0", Kind::BuildingLevelUp, 0, &p.building_level_up.at(0)},
        {"PowerUpBuildingLevelUp1", Kind::BuildingLevelUp, 1, &p.building_level_up.at(1)},
        {"PowerUpBuildingLevelUp2", Kind::BuildingLevelUp, 2, &p.building_level_up.at(2)},
    };
}

void make_row(engine::GameObject& rows, const RowPlan& plan, float y) {
    engine::GameObject& row = ui::image(rows, plan.name, "ui/row", 0, y, 960, 118).game_object();
    auto& slot = row.add<GameObject_PowerUpSlot>();
    slot.m_Level =
        &ui::text(row, "Level", "", -150, 24, 600, 46, 34, ui::kInk, engine::TextAlign::MiddleLeft);
    slot.m_Description = &ui::text(row, "Description", "", -150, -24, 600, 40, 28, ui::kInk,
                                   engine::TextAlign::MiddleLeft, false);
    slot.m_BuyUpgrade = &ui::button(row, "Buy", "ui/button/green", 340, 0, 240, 92);
    slot.m_BuyUpgrade->on_click.add(slot, [](GameObject_PowerUpSlot& s) { s.f_BuyTheUpgrade(); });
    ui::image(slot.m_BuyUpgrade->game_object(), "PriceCoin", "coin", -82, 0, 40, 40);
    slot.m_Price =
        &ui::text(slot.m_BuyUpgrade->game_object(), "Price", "", 20, 0, 170, 60, 34, ui::kWhite);
    slot.m_PowerName = plan.data->display_name;
    slot.m_Prefix = plan.data->prefix;
    slot.m_Postfix = plan.data->postfix;
    slot.m_PowerUpIndex = plan.kind;
    slot.p_Index = plan.index;
}

}  // namespace

void make_powerup_panel(TownBuild& town) {
    // Its button swallows taps, so the street underneath stays untouched while shopping.
    engine::Button& backing =
        ui::button(*town.canvas, "PowerUpsPanel", "ui/panel", 0, -40, 1020, 1660);
    engine::GameObject& panel = backing.game_object();
    ui::text(panel, "PowerUpsTitle", "Power-Ups", 0, 760, 600, 80, 60, ui::kInk);
    engine::Button& close = ui::button(panel, "PowerUpsClose", "ui/button/red", 440, 760, 90, 90);
    close.on_click.add([&panel] { panel.set_active(false); });
    ui::image(close.game_object(), "PowerUpsCloseIcon", "ui/icon/close", 0, 0, 56, 56);

    engine::GameObject& rows = panel.create_child("PowerUpRows");
    const std::vector<RowPlan> plans = row_plans(town.data.powerups);
    for (std::size_t i = 0; i < plans.size(); ++i) {
        make_row(rows, plans[i], 645.0f - 131.0f * static_cast<float>(i));
    }
    town.powerups_button->on_click.add([&panel] { panel.set_active(true); });
    panel.set_active(false);
}
