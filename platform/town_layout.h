// Where the town's street sits: the canvas, the shopper rows and the lots along them. The scene,
// the lots' spawning, the front end's street art and the test town all place things by these
// numbers, so they sit where both sides of the game may read them.
#pragma once

#include <array>
#include <cstddef>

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

// The top bar's centre, and the row inside it between the money and the goods that holds the
// menu button, the advert strip and the share button.
inline constexpr float kTopBarY = 800;
inline constexpr float kBannerRowY = 1;

// The people container, in canvas units.
inline constexpr float kPeopleY = 60;
inline constexpr float kPeopleScale = 0.85f;
// Local y of the six shopper rows inside the people container, top row first; shoppers of lots
// 4r to 4r + 3 walk on row r.
inline constexpr std::array<float, 6> kShopperRows{460, 185, -70, -340, -610, -880};
// Local x inside the people container where shoppers set out, off the street's left edge.
inline constexpr float kShopperStartX = -760;

// Four lots per row, their centres in canvas units.
inline constexpr std::array<float, 4> kLotColumns{-390, -130, 130, 390};
inline constexpr int kLotsPerRow = static_cast<int>(kLotColumns.size());
inline constexpr int kLotRows = static_cast<int>(kShopperRows.size());
inline constexpr int kLotCount = kLotsPerRow * kLotRows;
// A lot stands this far above its row, so shoppers walk along its front.
inline constexpr float kLotAboveRow = 80;
inline constexpr float kLotWidth = 200;
inline constexpr float kLotHeight = 180;

// The row whose shoppers serve lot `lot`; rows past the street's last are not on the map.
constexpr int row_of_lot(int lot) {
    return lot / kLotsPerRow;
}

constexpr bool is_street_row(int row) {
    return row >= 0 && row < kLotRows;
}

// Canvas y of shopper row r.
constexpr float row_canvas_y(int row) {
    return kPeopleY + kPeopleScale * kShopperRows[static_cast<std::size_t>(row)];
}

// Canvas centre of lot `lot`, one of the street's kLotCount.
constexpr float lot_canvas_x(int lot) {
    return kLotColumns[static_cast<std::size_t>(lot % kLotsPerRow)];
}
constexpr float lot_canvas_y(int lot) {
    return row_canvas_y(row_of_lot(lot)) + kLotAboveRow;
}

}  // namespace town_layout
