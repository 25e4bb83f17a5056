// The street panel: the reputation, the perks it buys and the move to a new street with its
// confirmation, and the corner button that opens it.
#include <string>

#include "core/gameobject_perkslot.h"
#include "core/manager_street.h"
#include "scenes/town_build.h"
#include "scenes/ui_kit.h"

namespace {

void make_perk_row(engine::GameObject& rows, int index, float y) {
    const std::string n = std::to_string(index);
    engine::GameObject& row =
        ui::image(rows, "PerkRow" + n, "ui/row", 0, y, 960, 118).game_object();
    auto& slot = row.add<GameObject_PerkSlot>();
    slot.p_Index = index;
    slot.m_Level =
        &ui::text(row, "Level", "", -150, 24, 600, 46, 34, ui::kInk, engine::TextAlign::MiddleLeft);
    slot.m_Description = &ui::text(row, "Description", "", -150, -24, 600, 40, 28, ui::kInk,
                                   engine::TextAlign::MiddleLeft, false);
    slot.m_Buy = &ui::button(row, "Buy", "ui/button/green", 340, 0, 240, 92);
    slot.m_Buy->on_click.add(slot, [](GameObject_PerkSlot& s) { s.f_BuyThePerk(); });
    slot.m_Price = &ui::text(slot.m_Buy->game_object(), "Price", "", 0, 0, 200, 60, 34, ui::kWhite);
}

// Over the rest of the panel: what the move keeps and what it leaves, and the two answers.
void make_confirmation(engine::GameObject& panel, Manager_Street& street) {
    engine::Button& backing = ui::button(panel, "MoveConfirm", "ui/panel", 0, 0, 1020, 1660);
    engine::GameObject& confirm = backing.game_object();
    street.m_Confirm = &confirm;
    street.m_ConfirmText = &ui::text(confirm, "MoveConfirmText", "", 0, 200, 900, 900, 40, ui::kInk,
                                     engine::TextAlign::Center, false);
    engine::Button& yes =
        ui::labelled(confirm, "MoveYes", "Move", "ui/button/green", -220, -500, 340, 130);
    yes.on_click.add(street, [](Manager_Street& s) { s.f_MoveStreet(); });
    engine::Button& no =
        ui::labelled(confirm, "MoveNo", "Stay", "ui/button/red", 220, -500, 340, 130);
    no.on_click.add(street, [](Manager_Street& s) { s.f_CancelMove(); });
    // Over the panel: Esc answers "Stay".
    ui::overlay(confirm, &no);
    confirm.set_active(false);
}

}  // namespace

// In the top bar between Ranks and the speed-up's countdown, so that nothing of the street lies
// under it.
void make_street_button(TownBuild& town) {
    engine::GameObject* bar = town.canvas->find_child("TopBar");
    town.street_button = &ui::labelled(bar ? *bar : *town.canvas, "StreetButton", "Street",
                                       "ui/button", 100, 80, 130, 76);
}

void make_street_panel(TownBuild& town) {
    Manager_Street& street = *town.street;
    // Its button swallows taps, so the street underneath stays untouched.
    engine::Button& backing =
        ui::button(*town.canvas, "StreetPanel", "ui/panel", 0, -40, 1020, 1660);
    engine::GameObject& panel = backing.game_object();
    ui::text(panel, "StreetTitle", "New Street", 0, 760, 600, 80, 60, ui::kInk);
    engine::Button& close = ui::button(panel, "StreetClose", "ui/button/red", 440, 760, 90, 90);
    close.on_click.add([&panel] { panel.set_active(false); });
    ui::overlay(panel, &close);
    ui::image(close.game_object(), "StreetCloseIcon", "ui/icon/close", 0, 0, 56, 56);
    street.m_ReputationText = &ui::text(panel, "ReputationText", "", 0, 640, 960, 60, 34, ui::kInk,
                                        engine::TextAlign::Center, false);
    street.m_GainText = &ui::text(panel, "MoveGainText", "", 0, 570, 960, 60, 34, ui::kInk,
                                  engine::TextAlign::Center, false);
    engine::GameObject& rows = panel.create_child("PerkRows");
    for (int k = 0; k < static_cast<int>(street.m_Perks.size()); ++k) {
        make_perk_row(rows, k, 430.0f - 131.0f * static_cast<float>(k));
    }
    street.m_MoveButton = &ui::labelled(panel, "MoveButton", "Move to a new street",
                                        "ui/button/green", 0, -150, 640, 130);
    street.m_MoveButton->on_click.add(street, [](Manager_Street& s) { s.f_AskMove(); });
    make_confirmation(panel, street);
    town.street_button->on_click.add([&panel] { panel.set_active(true); });
    panel.set_active(false);
}
