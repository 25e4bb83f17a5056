// Where the town's street sits: the canvas, the shopper rows and the lots along them.
#pragma once

#include <array>

namespace town_layout {

// The portrait canvas, in canvas units, with its origin at the centre and y up.
inline constexpr float kCanvasWidth = 1080;
inline constexpr float kCanvasHeight = 1920;
// World units per canvas unit: the canvas is 5.625 by 10 world units, so world x 3 (canvas x
// 576) lies just past its right edge, where shoppers leave the street.
inline constexpr float kCanvasScale = 1.0f / 192;
// The camera shows exactly the canvas.
inline constexpr float kOrthographicSize = 5;
inline constexpr float kAspect = 0.5625f;

// The people container, in canvas units.
inline constexpr float kPeopleY = 60;
inline constexpr float kPeopleScale = 0.85f;
// Local y of the six shopper rows inside the people container, top row first; the lots'
// spawning puts shoppers of lots 4r to 4r + 3 on row r.
inline constexpr std::array<float, 6> kShopperRows{460, 185, -70, -340, -610, -880};
// Local x inside the people container where shoppers set out, off the street's left edge.
inline constexpr float kShopperStartX = -760;

// Four lots per row, their centres in canvas units.
inline constexpr std::array<float, 4> kLotColumns{-390, -130, 130, 390};
// A lot stands this far above its row, so shoppers walk along its front.
inline constexpr float kLotAboveRow = 80;
inline constexpr float kLotWidth = 200;
inline constexpr float kLotHeight = 180;

// Canvas y of shopper row r.
constexpr float row_canvas_y(int row) {
    return kPeopleY + kPeopleScale * kShopperRows[static_cast<std::size_t>(row)];
}

}  // namespace town_layout
