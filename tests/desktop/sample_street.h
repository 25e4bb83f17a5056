// A small street built by hand for the front end's tests, laid out as the town lays out its
// own: canvas, camera, shops on their rows, walkers, a panel with buttons and text.
#pragma once

#include <string>

#include "platform/engine.h"

namespace sample {

// A point in canvas units: 1080 × 1920, origin at the centre, y up.
struct Spot {
    float x, y;
};

// Objects the tests look at, all directly under "Canvas".
// "Shop": building/food/4, a 200 × 180 lot.
inline constexpr Spot kShop{-130, 531};
// "TintedShop": the same picture tinted (1, 0.6, 0.6), on the same row.
inline constexpr Spot kTintedShop{390, 531};
// "BuyBright" and "BuyDim": ui/button/green, 300 × 120, the second not interactable.
inline constexpr Spot kBuyBright{-170, -700};
inline constexpr Spot kBuyDim{170, -700};
// "Progress": a plain blue bar, 600 × 40, half filled.
inline constexpr Spot kProgress{0, -800};
// "Caption": dark text "Goods", 400 × 70.
inline constexpr Spot kCaption{0, -480};
// "NameField": a text field of at most 5 characters, 500 × 70, on a ui/row.
inline constexpr Spot kNameField{0, -585};
// "Empty": lot/empty with a button, the last lot of the second row.
inline constexpr Spot kEmpty{390, 297.25f};

// The projection glOrtho gives for world x from -2.8125 to 2.8125 and y from -5 to 5.
engine::Matrix4 portrait_projection();

// Registers the street as the scene "sample" and loads it.
void load(engine::Engine& engine);

// The canvas rect of an object directly under "Canvas": left, bottom, width, height.
struct CanvasRect {
    float x, y, width, height;
};
CanvasRect canvas_rect(engine::Engine& engine, const std::string& name);

}  // namespace sample
