// The street: a backdrop that deselects, 24 lots in six rows of four, and the shoppers' container
// with one shopper template per kind.
#include <string>

#include "core/manager_gamemanager.h"
#include "platform/town_layout.h"
#include "lots/gameobject_playinglot.h"
#include "scenes/town_build.h"
#include "scenes/ui_kit.h"
#include "shoppers/gameobject_people.h"

namespace {

// Behind everything on the canvas, so a tap on the street between lots clears a selection.
void make_backdrop(TownBuild& town) {
    engine::Button& backdrop = ui::button(*town.canvas, "CancelSelection", "ui/street", 0, 0,
                                          town_layout::kCanvasWidth, town_layout::kCanvasHeight);
    backdrop.on_click.add(*town.gm, [](Manager_GameManager& m) { m.f_RemoveSelected(); });
}

void make_lot(TownBuild& town, engine::GameObject& container, int index) {
    const float x = town_layout::lot_canvas_x(index);
    const float y = town_layout::lot_canvas_y(index);
    engine::Button& button =
        ui::button(container, "Lot" + std::to_string(index), town.data.buildings.at(0).empty_lot, x,
                   y, town_layout::kLotWidth, town_layout::kLotHeight);
    engine::GameObject& lot = button.game_object();
    auto& playing = lot.add<GameObject_PlayingLot>();
    button.on_click.add(playing, [](GameObject_PlayingLot& l) { l.f_LotSelect(); });

    engine::Image& mark = ui::image(lot, "SelectedMark", "ui/selection", 0, 0,
                                    town_layout::kLotWidth + 16, town_layout::kLotHeight + 16);
    mark.accepts_taps = false;
    playing.m_SelectedMark = &mark.game_object();
    mark.game_object().set_active(false);
    engine::Image& hammer = ui::image(lot, "DemolishMark", "ui/icon/demolish", 66, 52, 60, 60);
    hammer.accepts_taps = false;
    playing.m_DemolishMark = &hammer.game_object();
    hammer.game_object().set_active(false);
    engine::Image& badge = ui::image(lot, "LevelBadge", "ui/badge", -62, 52, 84, 40);
    playing.m_LevelObject = &badge.game_object();
    playing.m_LevelText =
        &ui::text(badge.game_object(), "LevelText", "", 0, 0, 84, 40, 26, ui::kWhite);

    playing.m_NormalCombine = &lot.add<engine::AudioSource>();
    playing.m_NormalCombine->clip = "merge";
    playing.m_SpecialCombine = &lot.add<engine::AudioSource>();
    playing.m_SpecialCombine->clip = "combine";
}

// Shoppers stand on their feet, so a row's y is the pavement they walk along.
void make_shopper_templates(TownBuild& town) {
    for (const PeopleKindData& kind : town.data.people) {
        engine::GameObject& t = town.scene.create_template(kind.name);
        t.transform().local_position = {town_layout::kShopperStartX, 0, 0};
        t.transform().size = {70, 110};
        t.transform().pivot = {0.5f, 0};
        auto& sprite = t.add<engine::SpriteRenderer>();
        sprite.sprite = kind.sprite;
        auto& walker = t.add<GameObject_People>();
        walker.m_Sprite = &sprite;
        walker.m_MaxShoppingTime = kind.shopping_time;
        town.shopper_templates.push_back(&t);
    }
}

}  // namespace

void make_street(TownBuild& town) {
    make_backdrop(town);
    engine::GameObject& lots = town.canvas->create_child("Lots");
    for (int i = 0; i < town_layout::kLotCount; ++i) {
        make_lot(town, lots, i);
    }
    town.gm->m_LotsContainer = &lots;

    // After the lots, so shoppers walk in front of the shops.
    engine::GameObject& people = town.canvas->create_child("People");
    people.transform().local_position = {0, town_layout::kPeopleY, 0};
    people.transform().local_scale = {town_layout::kPeopleScale, town_layout::kPeopleScale, 1};
    make_shopper_templates(town);
}
