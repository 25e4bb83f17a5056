// The game's own pictures, painted by code for each sprite name the scenes use.
#pragma once

#include <string_view>

#include "desktop/fonts.h"
#include "desktop/paint.h"

namespace desktop {

// Raised whenever a painter draws differently, so pictures kept on disk by an older game are
// painted afresh.
inline constexpr int kArtVersion = 2;

// Paints the picture named `name` over the whole paint; `step` is the walking pose of shoppers.
// Unknown names get a neutral rounded card tinted by the name.
void paint_sprite(std::string_view name, int step, Paint& paint, Fonts& fonts);

// The families, each in a 100 × 100 design box of the current frame (ground at the bottom).
void paint_building(int kind, int level, Paint& paint, Fonts& fonts);
void paint_empty_lot(Paint& paint, Fonts& fonts);
void paint_goods(int kind, Paint& paint);
void paint_coin(Paint& paint);
void paint_shopper(int index, int step, Paint& paint);
// A townsperson who places orders, one of eight.
void paint_portrait(int index, Paint& paint);
// The order board of the missions button, in a 100 × 100 icon box.
void paint_order_icon(Paint& paint);

// Interface frames and icons over the whole paint in pixels; false for a name it does not know.
bool paint_interface(std::string_view name, Paint& paint, Fonts& fonts);
// The house adverts' banner strip and video backdrop; false for a name it does not know.
bool paint_advert(std::string_view name, Paint& paint, Fonts& fonts);
// The tutorial pages "tutorial/0" to "tutorial/3" over the whole paint; false for other names.
bool paint_tutorial(std::string_view name, Paint& paint, Fonts& fonts);
// The street behind the town, over the whole paint.
void paint_street(Paint& paint);
void paint_placeholder(std::string_view name, Paint& paint);

// A line of text centred on (cx, cy), `size` design units high; skipped when too small to read.
void paint_label(Paint& paint, Fonts& fonts, std::string_view text, float cx, float cy, float size,
                 bool bold, Rgba colour);

}  // namespace desktop
