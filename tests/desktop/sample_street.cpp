// Builds the sample street: a backdrop, four rows of lots, walkers, a panel of goods and buttons.
#include "tests/desktop/sample_street.h"

#include <array>
#include <stdexcept>
#include <tuple>

#include "platform/town_layout.h"

namespace sample {

namespace {

// Builds one fixed scene in code, so tests know in advance where things stand and can compare
// pixels there. load() registers build() and opens the scene; build() makes the camera and a
// scaled canvas, on which street(), bars() and panel() hang their objects. Those go through
// place(), which picture(), pressable() and label() extend with components. Object names double as
// lookup keys for the tests, and canvas_rect() turns an object's world position back into canvas
// units.
constexpr float kCanvasScale = town_layout::kCanvasScale;
constexpr engine::Color kInk{0.25f, 0.16f, 0.09f, 1};
constexpr engine::Color kWhite{1, 1, 1, 1};
// Canvas y of the town's shopper row r, where its walkers tread and its lots stand above.
constexpr float row_y(std::size_t r) {
    return town_layout::row_canvas_y(static_cast<int>(r));
}
// Lots and walkers both start from row_y(), so they move together. Row 0 must come out at 531 and
// row 1 at 297.25 to agree with kShop and kEmpty, which are written as plain numbers.
constexpr float lot_y(std::size_t r) {
    return row_y(r) + town_layout::kLotAboveRow;
}

engine::GameObject& place(engine::GameObject& parent, const std::string& name, Spot at, float w,
                          float h) {
    engine::GameObject& o = parent.create_child(name);
    o.transform().local_position = {at.x, at.y, 0};
    o.transform().size = {w, h};
    return o;
}

// Taps are off so that decoration laid over a button, such as a lot's badge or a button's icon,
// does not take the tap meant for it; pressable() turns them on again.
engine::Image& picture(engine::GameObject& parent, const std::string& name,
                       const std::string& sprite, Spot at, float w, float h) {
    engine::Image& image = place(parent, name, at, w, h).add<engine::Image>();
    image.sprite = sprite;
    image.accepts_taps = false;
    return image;
}

engine::Image& pressable(engine::GameObject& parent, const std::string& name,
                         const std::string& sprite, Spot at, float w, float h) {
    engine::Image& image = picture(parent, name, sprite, at, w, h);
    image.accepts_taps = true;
    image.game_object().add<engine::Button>();
    return image;
}

engine::Text& label(engine::GameObject& parent, const std::string& name, const std::string& text,
                    Spot at, float w, float h, float size, engine::Color color) {
    engine::Text& t = place(parent, name, at, w, h).add<engine::Text>();
    t.text = text;
    t.font_size = size;
    t.color = color;
    t.bold = true;
    return t;
}

// Level 0 stands for a lot without a badge; it is still a button.
void lot(engine::GameObject& canvas, const std::string& name, const std::string& sprite, Spot at,
         int level) {
    engine::GameObject& shop =
        pressable(canvas, name, sprite, at, town_layout::kLotWidth, town_layout::kLotHeight)
            .game_object();
    if (level > 0) {
        picture(shop, name + "Badge", "ui/badge", {-62, 52}, 84, 40);
        label(shop, name + "Level", std::to_string(level), {-62, 52}, 84, 40, 26, kWhite);
    }
}

void street(engine::GameObject& canvas) {
    picture(canvas, "Street", "ui/street", {0, 0}, town_layout::kCanvasWidth,
            town_layout::kCanvasHeight);
    // Sprite and badge level, indexed [row][column] like the names below, so the two tables change
    // together. Row 0 has "building/food/4" at columns 1 and 3 because the tint test compares
    // those two drawings.
    const std::array<std::array<std::pair<const char*, int>, 4>, 4> lots = {{
        {{{"building/photocopy/2", 2},
          {"building/food/4", 4},
          {"building/grocery/7", 7},
          {"building/food/4", 4}}},
        {{{"building/cafe/3", 3},
          {"building/bookstore/9", 9},
          {"building/mall/10", 10},
          {"lot/empty", 0}}},
        {{{"building/grocery/1", 1},
          {"lot/empty", 0},
          {"building/photocopy/10", 10},
          {"building/cafe/6", 6}}},
        {{{"lot/empty", 0},
          {"building/bookstore/4", 4},
          {"building/food/10", 10},
          {"building/mall/3", 3}}},
    }};
    const std::array<std::array<const char*, 4>, 4> names = {{
        {"Copy", "Shop", "Grocer", "TintedShop"},
        {"Cafe", "Books", "Mall", "Empty"},
        {"Lot8", "Lot9", "Lot10", "Lot11"},
        {"Lot12", "Lot13", "Lot14", "Lot15"},
    }};
    for (std::size_t r = 0; r < lots.size(); ++r) {
        for (std::size_t c = 0; c < 4; ++c) {
            lot(canvas, names[r][c], lots[r][c].first, {town_layout::kLotColumns[c], lot_y(r)},
                lots[r][c].second);
        }
    }
    // The loop above must have created the lot first. Only the colour differs from "Shop": where
    // that shows green 200, this one should show 200 × 0.6 = 120, with red unchanged.
    canvas.find_child("TintedShop")->get<engine::Image>()->color = {1, 0.6f, 0.6f, 1};
    picture(canvas, "Selection", "ui/selection", {town_layout::kLotColumns[2], lot_y(1)}, 214, 194);

    // Walkers stand on their feet on the pavement, each row's way.
    const std::array<std::tuple<int, float, int>, 7> walkers = {{{0, -300, 0},
                                                                 {5, -20, 0},
                                                                 {8, 250, 0},
                                                                 {11, 470, 1},
                                                                 {2, -460, 1},
                                                                 {7, 60, 1},
                                                                 {9, -200, 2}}};
    for (const auto& [kind, x, row] : walkers) {
        engine::GameObject& walker = place(canvas, "Shopper" + std::to_string(kind),
                                           {x, row_y(static_cast<std::size_t>(row))}, 60, 94);
        // The pivot at the bottom centre makes the position the feet: the walker at x -300 covers
        // -330 to -270 and rises 94 units from its row.
        walker.transform().pivot = {0.5f, 0};
        walker.add<engine::SpriteRenderer>().sprite = "shopper/" + std::to_string(kind);
    }
    picture(canvas, "Coin", "coin", {-130, 600}, 56, 56);
}

// Children are placed from the bar's centre at y 800, not the canvas's: the coin at y 80 lies at
// canvas y 880. The bar spans 640 to 960, the canvas's top edge.
void bars(engine::GameObject& canvas) {
    engine::GameObject& top =
        picture(canvas, "TopBar", "ui/topbar", {0, 800}, 1080, 320).game_object();
    picture(top, "MoneyIcon", "coin", {-470, 80}, 76, 76);
    label(top, "MoneyText", "12345", {-200, 80}, 440, 90, 60, kInk).alignment =
        engine::TextAlign::MiddleLeft;
    label(top, "SpeedUpText", "03:06", {250, 80}, 180, 70, 44, kInk);
    engine::GameObject& speed =
        pressable(top, "SpeedUpButton", "ui/button", {430, 80}, 150, 100).game_object();
    picture(speed, "SpeedUpIcon", "ui/icon/speedup", {0, 0}, 70, 70);
    const std::array<const char*, 6> goods = {"Paper",     "Food", "BottledWater",
                                              "BubbleTea", "Book", "Jewelry"};
    // Centres step by 180 from -450 to 450. Rows 168 wide leave gaps of 12, and the outer edges at
    // ±534 stay inside the canvas's ±540.
    for (std::size_t k = 0; k < goods.size(); ++k) {
        engine::GameObject& row = picture(top, std::string("Row") + goods[k], "ui/row",
                                          {-450.0f + 180 * static_cast<float>(k), -70}, 168, 84)
                                      .game_object();
        picture(row, std::string("Goods") + goods[k], std::string("goods/") + goods[k], {-45, 0},
                60, 60);
        label(row, std::string("Amount") + goods[k], std::to_string(3 * k + 1), {30, 0}, 96, 60, 38,
              kInk);
    }
}

void panel(engine::GameObject& canvas) {
    picture(canvas, "Panel", "ui/panel", {0, -670}, 1040, 520);
    label(canvas, "Caption", "Goods", kCaption, 400, 70, 48, kInk);
    // The two buttons differ only in name, place and interactable, so a difference in brightness
    // between them comes from the last.
    for (const auto& [name, at, interactable] :
         {std::tuple{"BuyBright", kBuyBright, true}, std::tuple{"BuyDim", kBuyDim, false}}) {
        engine::Image& buy = pressable(canvas, name, "ui/button/green", at, 300, 120);
        buy.game_object().get<engine::Button>()->interactable = interactable;
        label(buy.game_object(), std::string(name) + "Price", "Buy 150", {0, 8}, 280, 100, 44,
              kWhite);
    }
    engine::GameObject& demolish =
        pressable(canvas, "DemolishButton", "ui/button/red", {420, -700}, 130, 120).game_object();
    picture(demolish, "DemolishIcon", "ui/icon/demolish", {0, 6}, 84, 84);
    engine::GameObject& powerups =
        pressable(canvas, "PowerUpsButton", "ui/button", {-420, -700}, 130, 120).game_object();
    picture(powerups, "PowerUpsIcon", "ui/icon/powerups", {0, 6}, 84, 84);
    engine::GameObject& name =
        picture(canvas, "NameField", "ui/row", kNameField, 500, 70).game_object();
    auto& field = name.add<engine::InputField>();
    field.placeholder = "Your name";
    field.character_limit = 5;
    name.add<engine::Text>().font_size = 36;
    picture(canvas, "ProgressBack", "ui/row", kProgress, 620, 60);
    engine::Image& progress = picture(canvas, "Progress", "", kProgress, 600, 40);
    progress.color = {0, 0, 1, 1};
    // Half of 600 is 300, so blue covers x -300 to 0: the fill test finds it at -150 and expects
    // none at 150.
    progress.fill_amount = 0.5f;
    picture(canvas, "Close", "ui/icon/close", {470, -460}, 70, 70);
}

void build(engine::Scene& scene) {
    engine::GameObject& camera = scene.create("Main Camera");
    camera.add<engine::Camera>().projection = portrait_projection();
    engine::GameObject& canvas = scene.create("Canvas");
    // This scale alone turns the children's canvas units into world units. canvas_rect() divides
    // by the same constant and adds no offset, so the canvas must also stay at the origin.
    canvas.transform().local_scale = {kCanvasScale, kCanvasScale, 1};
    canvas.transform().size = {town_layout::kCanvasWidth, town_layout::kCanvasHeight};
    street(canvas);
    bars(canvas);
    panel(canvas);
}

}  // namespace

// The values go column by column, which puts the translation in the last four. x is scaled by 2 /
// 5.625 ≈ 0.356 and y by 2 / 10 = 0.2; both ranges are symmetric about zero, so neither is
// shifted.
engine::Matrix4 portrait_projection() {
    const float l = -2.8125f, r = 2.8125f, b = -5, t = 5, n = 0.3f, f = 1000;
    return {2 / (r - l),
            0,
            0,
            0,
            0,
            2 / (t - b),
            0,
            0,
            0,
            0,
            -2 / (f - n),
            0,
            -(r + l) / (r - l),
            -(t + b) / (t - b),
            -(f + n) / (f - n),
            1};
}

// A failed load throws, so a test stops here instead of going on without a street.
void load(engine::Engine& engine) {
    engine.register_scene("sample", build);
    if (!engine.load_scene_now("sample")) {
        throw std::runtime_error("the sample street does not load");
    }
}

// Needs a loaded scene. The position divided by the canvas scale is the pivot point; taking off
// the pivot's share of the size gives the lower left corner. "BuyBright" at (-170, -700), 300 ×
// 120 with a central pivot, yields left -320 and bottom -760. The size is used as it is, so the
// object must have no scale of its own.
CanvasRect canvas_rect(engine::Engine& engine, const std::string& name) {
    const engine::GameObject* o = engine.scene()->find(name);
    if (!o) {
        throw std::runtime_error("no object " + name);
    }
    const engine::Transform& t = o->transform();
    const engine::Vector3 p = t.position();
    const float x = p.x / kCanvasScale;
    const float y = p.y / kCanvasScale;
    return {x - t.size.x * t.pivot.x, y - t.size.y * t.pivot.y, t.size.x, t.size.y};
}

}  // namespace sample
