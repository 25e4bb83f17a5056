// The missions panel: the countdown, the list of order rows with the placeholder after them,
// the row template, and the badge on the button that opens the panel.
#include "scenes/mission_panel.h"

#include <string>

#include "core/item_kind.h"
#include "missions/gameobject_missionlist.h"
#include "missions/gameobject_missionslot.h"
#include "missions/gameobject_missionunlock.h"
#include "missions/manager_mission.h"
#include "scenes/ui_kit.h"

namespace {

constexpr float kRowWidth = 960;
constexpr float kRowHeight = 108;
// Thirteen rows fit under the countdown: the twelve orders the town has room for and the
// placeholder.
constexpr float kFirstRowY = 620;
constexpr float kRowStep = 114;

// One order row; request icons stand in goods-kind columns, each with its amount under it.
engine::GameObject& make_slot_template(engine::Scene& scene, const MissionsData& data) {
    engine::GameObject& row = scene.create_template("MissionSlot");
    row.transform().size = {kRowWidth, kRowHeight};
    row.add<engine::Image>().sprite = "ui/row";
    auto& slot = row.add<GameObject_MissionSlot>();
    slot.m_Missions.m_BuyerPortraits = data.portraits;
    slot.m_Missions.m_MissionRecepient =
        &ui::image(row, "Portrait", data.portraits.front(), -418, 0, 100, 100);
    for (int k = 0; k < 6; ++k) {
        const std::string n = std::to_string(k);
        const auto item = static_cast<e_ItemToProduce>(k);
        engine::GameObject& icon =
            ui::image(row, "Request" + n, "goods/" + std::string(item_name(item)),
                      -292.0f + 96.0f * static_cast<float>(k), 14, 56, 56)
                .game_object();
        slot.m_ItemRequests[static_cast<std::size_t>(k)] = &icon;
        slot.m_ItemAmountsText[static_cast<std::size_t>(k)] =
            &ui::text(icon, "Amount" + n, "", 0, -44, 96, 34, 28, ui::kInk);
    }
    ui::image(row, "RewardCoin", "coin", 222, 0, 40, 40);
    slot.m_Reward = &ui::text(row, "Reward", "", 300, 0, 120, 60, 34, ui::kInk);
    engine::Button& claim = ui::button(row, "Claim", "ui/button/green", 412, 0, 116, 84);
    claim.game_object().add<engine::AudioSource>().clip = "coin";
    claim.on_click.add(slot, [](GameObject_MissionSlot& s) {
        if (s.f_RequestsCovered()) {
            s.f_PlayAudioSource(s.m_ClaimReward->get<engine::AudioSource>());
        }
        s.f_ClaimReward();
    });
    ui::text(claim.game_object(), "ClaimText", "Claim", 0, 4, 110, 60, 32, ui::kWhite);
    slot.m_ClaimReward = &claim.game_object();
    return row;
}

void make_badge(Manager_Mission& manager, engine::Button& opener) {
    engine::GameObject& badge =
        ui::image(opener.game_object(), "MissionsBadge", "ui/badge", 46, 80, 64, 52).game_object();
    manager.m_ClaimableBadge = &badge;
    manager.m_ClaimableText =
        &ui::text(badge, "MissionsBadgeCount", "0", 0, 0, 60, 48, 32, ui::kWhite);
    badge.set_active(false);
}

}  // namespace

Manager_Mission& make_mission_manager(engine::Scene& scene, const MissionsData& data) {
    auto& m = scene.create("Manager_Mission").add<Manager_Mission>();
    m.m_MissionLevel = data.starting_level;
    m.m_MissionTreshold = data.claims_per_level;
    m.m_MaxMissionSlots = data.first_start_capacity;
    m.m_MaxRequestPerLevel = data.max_requests_per_level;
    m.m_MissionRegenMinute = data.regen_minute;
    m.m_MissionRegenSecond = data.regen_second;
    return m;
}

void make_mission_panel(engine::Scene& scene, engine::GameObject& canvas, Manager_Mission& manager,
                        const MissionsData& data, engine::Button& opener) {
    // Its button swallows taps, so the street underneath stays untouched while it is open.
    engine::Button& backing = ui::button(canvas, "MissionsPanel", "ui/panel", 0, -40, 1020, 1660);
    engine::GameObject& panel = backing.game_object();
    ui::text(panel, "MissionsTitle", "Missions", 0, 760, 600, 80, 60, ui::kInk);
    engine::Button& close = ui::button(panel, "MissionsClose", "ui/button/red", 440, 760, 90, 90);
    close.on_click.add([&panel] { panel.set_active(false); });
    ui::overlay(panel, &close);
    ui::image(close.game_object(), "MissionsCloseIcon", "ui/icon/close", 0, 0, 56, 56);
    manager.m_MissionRegenTime =
        &ui::text(panel, "MissionRegenText", "", 0, 696, 800, 50, 34, ui::kInk);

    engine::GameObject& list = ui::object(panel, "Missions", 0, 0, kRowWidth, 1500);
    auto& layout = list.add<GameObject_MissionList>();
    layout.m_Top = kFirstRowY;
    layout.m_Step = kRowStep;
    manager.m_MissionContainer = &list;
    manager.m_MissionSlot = &make_slot_template(scene, data);
    // The first row stands in the list from the start, waiting for the first order; later rows
    // are copies of the template.
    engine::GameObject& first = engine::GameObject::instantiate(*manager.m_MissionSlot, list);
    first.set_name("MissionSlot");
    first.set_active(false);

    engine::Image& placeholder =
        ui::image(list, "MissionUnlock", "ui/row", 0, kFirstRowY, kRowWidth, kRowHeight);
    placeholder.color = {1, 1, 1, 0.6f};
    ui::text(placeholder.game_object(), "MissionUnlockText", "A new order is on its way", 0, 0, 800,
             60, 34, ui::kInk, engine::TextAlign::Center, false);
    manager.m_MissionUnlockSlot = &placeholder.game_object();
    manager.m_MissionUnlockScript = &placeholder.game_object().add<GameObject_MissionUnlock>();

    make_badge(manager, opener);
    opener.on_click.add([&panel] { panel.set_active(true); });
    panel.set_active(false);
}
