// The rating prompt and the share button, with the values they are tuned by.
#include <string>

#include "platform/town_layout.h"
#include "scenes/town_build.h"
#include "scenes/ui_kit.h"
#include "shell/rate_manager.h"
#include "shell/share_manager.h"

namespace {

// Ten minutes of play before the first prompt, thirty after each "Later"; the reward is weighed
// against the economy in data/README.md.
constexpr float kFirstPromptSeconds = 600;
constexpr float kLaterPromptSeconds = 1800;
// Feeds both the manager's reward and the prompt's wording, so the two agree. The wording casts it
// to int: 500 reads "500", but a fraction would be dropped from the text.
constexpr float kRateReward = 500;

}  // namespace

void make_rate_panel(TownBuild& town) {
    auto& rate = town.scene.create("Rate_Manager").add<Rate_Manager>();
    rate.m_MinimumTimeSpend = kFirstPromptSeconds;
    rate.m_SecondMinimumTimeSpend = kLaterPromptSeconds;
    rate.m_CoinReward = kRateReward;
    rate.m_StoreHost = town.options.store_host;
    rate.m_StoreAppId = town.options.store_app_id;

    engine::Button& backing = ui::button(*town.canvas, "RatePanel", "ui/panel", 0, 0, 900, 620);
    engine::GameObject& panel = backing.game_object();
    ui::text(panel, "RateTitle", "Enjoying Shopstreet?", 0, 200, 800, 90, 56, ui::kInk);
    ui::text(panel, "RateReward",
             "Rate the game on the store and get " + std::to_string(static_cast<int>(kRateReward)) +
                 " coins.",
             0, 60, 800, 120, 38, ui::kInk, engine::TextAlign::Center, false);
    engine::Button& now =
        ui::labelled(panel, "RateNow", "Rate now", "ui/button/green", -200, -160, 340, 130);
    now.on_click.add(rate, [](Rate_Manager& r) { r.f_OpenPlayStore(); });
    engine::Button& later =
        ui::labelled(panel, "RateLater", "Later", "ui/button", 200, -160, 340, 130);
    later.on_click.add(rate, [](Rate_Manager& r) { r.f_CloseRatePanel(); });
    ui::overlay(panel, &later);
    rate.m_RateContainer = &panel;
    panel.set_active(false);
}

void make_corner_buttons(TownBuild& town) {
    // At the ends of the top bar's banner row: over the street they hid the corner lots'
    // level badges and the coins those shops pay.
    const float y = town_layout::kTopBarY + town_layout::kBannerRowY;
    town.menu_button =
        &ui::labelled(*town.canvas, "MenuButton", "Menu", "ui/button", -470, y, 120, 54);
    auto& share = town.scene.create("Share_Manager").add<Share_Manager>();
    engine::Button& button =
        ui::labelled(*town.canvas, "ShareButton", "Share", "ui/button", 470, y, 120, 54);
    button.on_click.add(share, [](Share_Manager& s) { s.ShareScreenShotUsingShareSheet(); });
    engine::Image& note = ui::image(*town.canvas, "ShareToast", "ui/banner", 0, -640, 1000, 110);
    share.m_Toast = &ui::text(note.game_object(), "ShareToastText", "", 0, 0, 960, 90, 34,
                              ui::kWhite, engine::TextAlign::Center, false);
    share.m_ToastPanel = &note.game_object();
    note.game_object().set_active(false);
}
