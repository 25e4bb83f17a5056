// The power-up shop: a panel of eleven rows, one per power-up record, each with its buy button.
#include <string>
#include <vector>

#include "powerups/gameobject_powerupslot.h"
#include "scenes/powerup_rows.h"
#include "scenes/town_build.h"
#include "scenes/ui_kit.h"

namespace {

// Builds one shop row around its slot component: the slot gets pointers to the row's labels and
// buy button, then the texts and indices from the plan. Level, description and price start as
// empty texts here.
void make_row(engine::GameObject& rows, const PowerUpRowPlan& plan, float y) {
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
    // The wording comes from the record the plan points to; kind and index identify the power-up,
    // with index meaningful for discount and level-up rows.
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
    ui::overlay(panel, &close);
    ui::image(close.game_object(), "PowerUpsCloseIcon", "ui/icon/close", 0, 0, 56, 56);

    engine::GameObject& rows = panel.create_child("PowerUpRows");
    // The plans point into town.data.powerups, so pass the town's own records here, not a
    // temporary copy.
    const std::vector<PowerUpRowPlan> plans = powerup_row_plans(town.data.powerups);
    for (std::size_t i = 0; i < plans.size(); ++i) {
        // Rows are 118 high and 131 apart, leaving gaps of 13: row 0 sits at 645, row 1 at 514,
        // and an eleventh at 645 - 1310 = -665.
        make_row(rows, plans[i], 645.0f - 131.0f * static_cast<float>(i));
    }
    // The button must already exist when this runs. Opening and closing just switch the panel's
    // active state; the rows are built once.
    town.powerups_button->on_click.add([&panel] { panel.set_active(true); });
    panel.set_active(false);
}
