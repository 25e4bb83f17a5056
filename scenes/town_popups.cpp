// The money and goods pop-ups that rise over a lot, and the containers that pool them.
#include <string>

#include "core/item_kind.h"
#include "core/manager_gamemanager.h"
#include "core/popups.h"
#include "scenes/town_build.h"
#include "scenes/ui_kit.h"

// Assembles one template for the money pop-up and one for the goods pop-up, linking each pop-up
// component to the text, sound or picture it uses. Each template then goes to the game manager,
// paired with a new child of the canvas. town.gm and town.canvas must be set first, and the moment
// of the call decides where those children fall in the drawing order.
void make_popups(TownBuild& town) {
    engine::GameObject& money = town.scene.create_template("MoneyPopup");
    money.transform().size = {220, 70};
    auto& amount = money.add<engine::Text>();
    amount.font_size = 46;
    amount.color = ui::kGold;
    amount.bold = true;
    auto& coin = money.add<engine::AudioSource>();
    coin.clip = "coin";
    auto& money_popup = money.add<GameObject_MoneyPopup>();
    money_popup.m_Amount = &amount;
    money_popup.p_Audio = &coin;
    money.add<PopupAnimation>();
    town.gm->m_MoneyPopup = {&money, &town.canvas->create_child("MoneyPopups")};

    engine::GameObject& goods = town.scene.create_template("ProductionPopup");
    goods.transform().size = {70, 70};
    auto& picture = goods.add<engine::SpriteRenderer>();
    auto& goods_popup = goods.add<GameObject_ProductionPopup>();
    goods_popup.m_PopupRender = &picture;
    for (int k = 0; k < 6; ++k) {
        // Pictures are added in item order, so m_ProductionImage[k] belongs to item k; the names
        // match the icons in the top bar.
        goods_popup.m_ProductionImage.push_back(
            "goods/" + std::string(item_name(static_cast<e_ItemToProduce>(k))));
    }
    goods.add<PopupAnimation>();
    town.gm->m_ProductionPopup = {&goods, &town.canvas->create_child("ProductionPopups")};
}
