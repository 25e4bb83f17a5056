// The town's adverts: the three advert components, the banner strip under the money bar, the
// video overlay, and the controls that ask for a rewarded video.
#include <string>
#include <utility>

#include "ads/ads_banner.h"
#include "ads/ads_initialize.h"
#include "ads/ads_rewardedvideo.h"
#include "core/manager_gamemanager.h"
#include "platform/town_layout.h"
#include "missions/manager_mission.h"
#include "scenes/advert_screen.h"
#include "scenes/town_build.h"
#include "scenes/ui_kit.h"

namespace {

// Under the money row and above the goods row of the top bar, between the menu and share
// buttons at the row's ends, clear of every control.
constexpr float kBannerHeight = 52;

void make_banner(TownBuild& town, engine::GameObject& top_bar, AdvertScreen& screen) {
    engine::GameObject& banner = ui::image(top_bar, "AdvertBanner", "advert/banner", -70,
                                           town_layout::kBannerRowY, 660, kBannerHeight)
                                     .game_object();
    screen.m_Banner = &banner;
    screen.m_BannerText = &ui::text(banner, "AdvertBannerText", "", 40, 0, 560, kBannerHeight - 8,
                                    30, ui::kInk, engine::TextAlign::MiddleLeft, false);
    banner.set_active(false);
    town.rewarded->m_LoadError =
        &ui::text(top_bar, "AdStatusText", "", 335, town_layout::kBannerRowY, 140,
                  kBannerHeight - 8, 26, ui::kInk, engine::TextAlign::Center, false);
}

void make_overlay(TownBuild& town, AdvertScreen& screen) {
    // The backdrop is a control that does nothing, so no tap reaches the town while it plays.
    engine::Button& overlay =
        ui::button(*town.canvas, "AdvertOverlay", "advert/backdrop", 0, 0, 1080, 1920);
    engine::GameObject& o = overlay.game_object();
    screen.m_Overlay = &o;
    ui::text(o, "AdvertTitle", "Shopstreet", 0, 560, 900, 130, 96, ui::kWhite);
    screen.m_Picture = &ui::image(o, "AdvertPicture", "", 0, 120, 520, 520);
    screen.m_Line = &ui::text(o, "AdvertLine", "", 0, -280, 960, 110, 48, ui::kWhite);
    screen.m_Countdown = &ui::text(o, "AdvertCountdown", "", 0, -500, 700, 100, 56, ui::kWhite);
    engine::Button& close = ui::button(o, "AdvertClose", "ui/button", 390, 840, 240, 110);
    close.on_click.add(screen, [](AdvertScreen& s) { s.f_CloseAdvert(); });
    ui::overlay(o, &close);
    screen.m_CloseText =
        &ui::text(close.game_object(), "AdvertCloseText", "Skip", 0, 0, 210, 90, 44, ui::kWhite);
    for (const BuildingKindData& kind : town.data.buildings) {
        for (const BuildingLevelData& level : kind.levels) {
            screen.m_Pictures.push_back(level.image);
        }
    }
    o.set_active(false);
}

}  // namespace

void make_advert_managers(TownBuild& town) {
    const AdvertsData& data = town.options.adverts;
    engine::GameObject& ads = town.scene.create("Ads");
    ads.add<Ads_Initialize>().m_AndroidAppID = data.app_id;
    Ads_Banner& banner = ads.add<Ads_Banner>();
    banner.m_AndroidAppID = data.app_id;
    banner.m_AndroidBannerID = data.banner_unit;
    banner.m_AdPosition = AdPosition::Top;
    town.rewarded = &ads.add<Ads_RewardedVideo>();
    town.rewarded->m_AndroidRewardedID = data.rewarded_unit;
    town.rewarded->m_RewardEvents[kSpeedUpReward].add(
        *town.gm, [](Manager_GameManager& m) { m.f_SpeedUp(); });
}

void make_advert_screen(TownBuild& town, engine::GameObject& top_bar) {
    AdvertScreen& screen = town.scene.create("AdvertScreen").add<AdvertScreen>();
    make_banner(town, top_bar, screen);
    town.advert_screen = &screen;
}

void make_advert_overlay(TownBuild& town) {
    make_overlay(town, *town.advert_screen);
}

void bind_rewarded_advert(TownBuild& town, engine::Button& button, int reward) {
    switch (reward) {
        case kSpeedUpReward:
            button.on_click.add(*town.rewarded, [](Ads_RewardedVideo& a) {
                a.f_OpenIndexing(kSpeedUpReward);
                a.f_LoadSpeedupRewardedVideo();
            });
            break;
        case kMissionReward:
            button.on_click.add(*town.rewarded, [](Ads_RewardedVideo& a) {
                a.f_OpenIndexing(kMissionReward);
                a.f_LoadMissionRewardedVideo();
            });
            break;
        default:
            button.on_click.add(*town.rewarded, [](Ads_RewardedVideo& a) {
                a.f_OpenIndexing(kOfflineDoubleReward);
                a.f_LoadDoubleOfflineRewardedVideo();
            });
            break;
    }
}

void make_mission_advert(TownBuild& town) {
    // The placeholder row stands in the list exactly while a slot is free, so the button on it
    // is offered only when an order can be made at once.
    engine::GameObject& placeholder = *town.missions->m_MissionUnlockSlot;
    engine::Button& button =
        ui::button(placeholder, "MissionAdButton", "ui/button", 370, 0, 190, 84);
    bind_rewarded_advert(town, button, kMissionReward);
    town.rewarded->m_RewardEvents[kMissionReward].add(
        *town.missions, [](Manager_Mission& m) { m.f_GenerateMission(); });
    ui::text(button.game_object(), "MissionAdText", "Order now", 0, 0, 170, 60, 32, ui::kWhite,
             engine::TextAlign::Center, false);
}
