// The panel that greets a returning player with what the town earned while they were away.
#include <string>

#include "ads/ads_rewardedvideo.h"
#include "core/item_kind.h"
#include "core/manager_gamemanager.h"
#include "scenes/town_build.h"
#include "scenes/ui_kit.h"

namespace {

// Two rows of three goods cards under the money; each card's first child is its count.
void make_goods_rows(engine::GameObject& panel, Manager_GameManager& gm) {
    engine::GameObject& items = ui::object(panel, "OfflineItems", 0, -110, 780, 300);
    for (int k = 0; k < 6; ++k) {
        const std::string n = std::to_string(k);
        const float x = -260.0f + 260.0f * static_cast<float>(k % 3);
        const float y = k < 3 ? 75.0f : -75.0f;
        engine::GameObject& row =
            ui::image(items, "OfflineItem" + n, "ui/row", x, y, 240, 130).game_object();
        ui::text(row, "OfflineItemCount" + n, "0", 45, 0, 130, 70, 46, ui::kInk,
                 engine::TextAlign::MiddleLeft);
        ui::image(row, "OfflineItemIcon" + n,
                  "goods/" + std::string(item_name(static_cast<e_ItemToProduce>(k))), -62, 0, 84,
                  84);
        row.set_active(false);
    }
    gm.m_ProductionOffline = &items;
}

}  // namespace

void make_offline_panel(TownBuild& town) {
    // Its button swallows taps, so the street underneath waits until the earnings are taken.
    engine::Button& backing = ui::button(*town.canvas, "OfflinePanel", "ui/panel", 0, 0, 900, 1120);
    engine::GameObject& panel = backing.game_object();
    Manager_GameManager& gm = *town.gm;
    gm.m_OfflineCanvas = &panel;

    ui::text(panel, "OfflineTitle", "Welcome Back!", 0, 470, 760, 90, 64, ui::kInk);
    ui::text(panel, "OfflineSubtitle", "While you were away, your town earned", 0, 385, 800, 60, 34,
             ui::kInk, engine::TextAlign::Center, false);
    engine::GameObject& money =
        ui::image(panel, "OfflineMoneyRow", "ui/row", 0, 250, 620, 150).game_object();
    ui::image(money, "OfflineMoneyCoin", "coin", -220, 0, 96, 96);
    gm.m_MoneyOffline = &ui::text(money, "OfflineMoney", "+0", 50, 0, 440, 110, 72, ui::kInk,
                                  engine::TextAlign::MiddleLeft);
    gm.m_MissionOffline =
        &ui::text(panel, "OfflineMissions", "0 New Missions !", 0, 120, 760, 70, 44, ui::kInk);
    make_goods_rows(panel, gm);

    engine::Button& close = ui::button(panel, "OfflineClose", "ui/button/green", 0, -420, 420, 130);
    close.on_click.add([&panel] { panel.set_active(false); });
    ui::overlay(panel, &close);
    ui::text(close.game_object(), "OfflineCloseText", "Collect", 0, 0, 380, 90, 54, ui::kWhite);
    // Watching a video to its end pays the absence once more (at most once per payout).
    engine::Button& twice = ui::button(panel, "OfflineDouble", "ui/button", 0, -290, 420, 110);
    bind_rewarded_advert(town, twice, kOfflineDoubleReward);
    town.rewarded->m_RewardEvents[kOfflineDoubleReward].add(
        gm, [](Manager_GameManager& m) { m.f_LoadOfflineRewards(); });
    ui::text(twice.game_object(), "OfflineDoubleText", "Double it", 0, 0, 380, 80, 46, ui::kWhite);
    gm.m_OfflineDouble = &twice.game_object();

    panel.set_active(false);
}
