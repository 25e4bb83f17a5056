// The bars above and below the street: money, speed-up and goods on top; shop buttons,
// demolition, the missions and the power-up shop below.
#include <string>

#include "core/item_kind.h"
#include "core/manager_gamemanager.h"
#include "lots/pair_hints.h"
#include "platform/town_layout.h"
#include "scenes/town_build.h"
#include "scenes/ui_kit.h"
#include "shell/utility_shake.h"

namespace {

void make_inventory(TownBuild& town, engine::GameObject& bar) {
    for (int k = 0; k < 6; ++k) {
        // The loop index is cast straight to the item, so the enum's values must run from 0 to 5.
        const auto item = static_cast<e_ItemToProduce>(k);
        const std::string n = std::to_string(k);
        // Rows sit 180 apart and are 168 wide, leaving gaps of 12; the last is centred at 450 and
        // ends at 534, inside the bar's half width of 540.
        engine::Image& row =
            ui::image(bar, "ItemRow" + n, "ui/row", -450.0f + 180.0f * k, -70, 168, 84);
        ui::image(row.game_object(), "ItemIcon" + n, "goods/" + std::string(item_name(item)), -45,
                  0, 60, 60);
        c_ItemProduced entry;
        entry.m_Item = item;
        entry.m_ItemInList = &row.game_object();
        entry.m_AmountText =
            &ui::text(row.game_object(), "ItemAmount" + n, "0", 30, 0, 96, 60, 38, ui::kInk);
        // Entries are added in item order, so in a list that starts empty entry k belongs to item
        // k.
        town.gm->m_ItemProduced.push_back(entry);
    }
}

void make_shop_button(TownBuild& town, engine::GameObject& bar, int k) {
    const std::string n = std::to_string(k);
    const LotPriceData& price = town.data.economy.lot_prices.at(static_cast<std::size_t>(k));
    engine::Button& shop =
        ui::button(bar, "ShopButton" + n, "ui/button/green", -430.0f + 210.0f * k, 0, 200, 200);
    shop.on_click.add(*town.gm, [k](Manager_GameManager& m) { m.f_BuyShops(k); });
    engine::GameObject& o = shop.game_object();
    const BuildingKindData& kind = town.data.buildings.at(static_cast<std::size_t>(k));
    ui::image(o, "ShopIcon", kind.levels.at(0).image, 0, 22, 120, 100);
    ui::image(o, "PriceCoin", "coin", -70, -66, 36, 36);

    c_LotPrices record;
    record.m_BaseLotPrice = price.base_price;
    record.m_LotPriceGrowth = price.growth;
    record.m_LatePrice = price.late_price;
    record.m_LateGrowth = price.late_growth;
    record.m_LotPrice = price.base_price;
    record.m_ShopButton = &shop;
    record.m_PriceText = &ui::text(o, "PriceText" + n, "", 16, -66, 150, 50, 38, ui::kWhite);
    // Too little money greys the button out; a tap on it then changes nothing, but the price
    // shakes and a soft sound says why.
    auto& shake = record.m_PriceText->game_object().add<Utility_Shake>();
    auto& refused = o.add<engine::AudioSource>();
    refused.clip = "refused";
    shop.on_refused.add(shake, [](Utility_Shake& s) { s.f_Shake(); });
    shop.on_refused.add(refused, [](engine::AudioSource& a) { a.play(); });
    record.m_LotLevel = &ui::text(o, "LotLevelText" + n, "", -50, 76, 96, 40, 28, ui::kWhite);
    town.gm->m_LotPrices.push_back(record);
}

// Over the advert strip of the top bar, which it hides while the mode lasts: the street stays
// in full view for the shops to remove.
void make_demolition_banner(TownBuild& town) {
    engine::GameObject* top_bar = town.canvas->find_child("TopBar");
    engine::Image& banner = ui::image(top_bar ? *top_bar : *town.canvas, "DemolitionBanner",
                                      "ui/banner", -70, town_layout::kBannerRowY, 660, 52);
    ui::image(banner.game_object(), "DemolitionHammer", "ui/icon/demolish", -300, 0, 48, 48);
    ui::text(banner.game_object(), "DemolitionText", "Tap shops to remove them", 30, 0, 560, 44, 30,
             ui::kWhite);
    town.gm->m_DemolitionBanner = &banner.game_object();
    banner.game_object().set_active(false);
}

}  // namespace

void make_top_bar(TownBuild& town) {
    engine::GameObject& bar =
        ui::image(*town.canvas, "TopBar", "ui/topbar", 0, town_layout::kTopBarY, 1080, 320)
            .game_object();
    // The first row, left to right: the coin, the money, Ranks, Street (both added by their
    // panels' builders), the speed-up's countdown and its button; no label's box reaches under
    // a button, so a long amount at the largest text size shrinks instead.
    ui::image(bar, "MoneyIcon", "coin", -470, 80, 76, 76);
    // The money ends before Ranks; a testing build's cheat takes the end of its room.
    const float money_right = town.options.cheats ? -235 : -95;
    town.gm->m_MoneyText =
        &ui::text(bar, "MoneyText", "", (-420 + money_right) / 2, 80, money_right + 420, 90, 60,
                  ui::kInk, engine::TextAlign::MiddleLeft);
    town.gm->m_SpeedUpDuration = &ui::text(bar, "SpeedUpText", "", 262, 80, 170, 70, 44, ui::kInk);
    engine::Button& speed_up = ui::button(bar, "SpeedUpButton", "ui/button", 430, 80, 150, 100);
    bind_rewarded_advert(town, speed_up, kSpeedUpReward);
    ui::image(speed_up.game_object(), "SpeedUpIcon", "ui/icon/speedup", 0, 0, 70, 70);
    // Testing builds only: a shipped game shows no cheat control.
    if (town.options.cheats) {
        engine::Button& cheat = ui::button(bar, "CheatMoney", "ui/button", -160, 80, 130, 76);
        cheat.on_click.add(*town.gm, [](Manager_GameManager& m) { m.Cheat_AddMoney(); });
        ui::text(cheat.game_object(), "CheatMoneyText", "+1M", 0, 0, 130, 76, 34, ui::kWhite);
    }
    make_inventory(town, bar);
    make_advert_screen(town, bar);
}

void make_bottom_bar(TownBuild& town) {
    engine::GameObject& bar =
        ui::image(*town.canvas, "BottomBar", "ui/topbar", 0, -840, 1080, 240).game_object();
    town.pair_hints = &bar.add<GameObject_PairHints>();
    for (int k = 0; k < 3; ++k) {
        make_shop_button(town, bar, k);
        // Above the button, where the finger does not hide it: what the purchase pairs with.
        town.pair_hints->m_BuyHints[static_cast<std::size_t>(k)] =
            &ui::text(bar, "ShopHint" + std::to_string(k), "", -430.0f + 210.0f * k, 128, 200, 40,
                      28, ui::kInk);
    }
    engine::Button& demolish = ui::button(bar, "DemolishButton", "ui/button/red", 175, 0, 130, 200);
    demolish.on_click.add(*town.gm, [](Manager_GameManager& m) { m.f_BuldozeState(); });
    ui::image(demolish.game_object(), "DemolishIcon", "ui/icon/demolish", 0, 0, 90, 90);
    make_demolition_banner(town);
    town.missions_button = &ui::button(bar, "MissionsButton", "ui/button", 315, 0, 130, 200);
    ui::image(town.missions_button->game_object(), "MissionsIcon", "ui/icon/missions", 0, 0, 90,
              90);
    town.powerups_button = &ui::button(bar, "PowerUpsButton", "ui/button", 455, 0, 130, 200);
    ui::image(town.powerups_button->game_object(), "PowerUpsIcon", "ui/icon/powerups", 0, 0, 90,
              90);
}
