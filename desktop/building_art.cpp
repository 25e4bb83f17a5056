// The six shop kinds at levels 1 to 10, and the empty plot with its "for sale" sign.
#include <algorithm>
#include <array>
#include <cmath>

#include "desktop/art.h"

namespace desktop {

namespace {

// How one shop kind looks. The row's index in kLooks is the kind, and the same number picks the
// goods picture on the sign. The colours pass through hex() when used; `word` is lettered on the
// wide signs only.
struct KindLook {
    uint32_t wall;
    uint32_t trim;
    uint32_t awning;
    uint32_t awning_stripe;
    uint32_t roof;
    const char* word;
};

// Photocopy blue, food-stall red, grocer green, cafe pink, bookshop purple, mall gold.
constexpr std::array<KindLook, 6> kLooks = {{
    {0xE3EEF9, 0x3D7DCA, 0x4F93E0, 0xFFFFFF, 0x9DB4CC, "COPY"},
    {0xFFEBD2, 0xE5533D, 0xEF6A4F, 0xFFF4E6, 0xC98B6B, "FOOD"},
    {0xEAF6DC, 0x3E9F4A, 0x52B95E, 0xFFFFFF, 0x8DB77A, "MARKET"},
    {0xFBE1E8, 0xB0643F, 0xF28DB2, 0xFFF3E4, 0xC9929F, "CAFE"},
    {0xE9E0F5, 0x6C4DB3, 0x8D6CD9, 0xF4C542, 0xA294C2, "BOOKS"},
    {0xFFF7E6, 0xD9A521, 0xE9B83A, 0xFFFFFF, 0xCFC2A3, "MALL"},
}};

// Heights in the 100 × 100 design box, where y grows downwards. The shop front spans y 58 to 92
// and each upper floor of a street shop takes 14 more, so three floors put the top at 92 - 34 - 42
// = 16.
constexpr float kGround = 92;
constexpr float kShopFront = 34;
constexpr float kFloor = 14;
constexpr Rgba kGlass = hex(0xA9DDF7);
constexpr Rgba kLitWindow = hex(0xFFE59A);
constexpr Rgba kShadow{0.1f, 0.12f, 0.2f, 0.28f};

// The front face alone, without the side and roof that block adds to its right. Since y grows
// downwards, `top` is a smaller number than the ground line.
struct Body {
    float left, right, top;
};

// Goods are painted in a 100 × 100 box of their own, so the frame is narrowed to the square of
// side `size` whose top left corner is (x, y). The old frame must be put back, or whatever is
// painted next would land inside that small square.
void draw_with_frame(Paint& p, float x, float y, float size, int goods) {
    const Frame saved = p.frame();
    p.set_frame(p.sub_frame(x, y, size));
    paint_goods(goods, p);
    p.set_frame(saved);
}

void plot_base(Paint& p) {
    const Rgba paving = hex(0xE6DDCB);
    p.ellipse(50, 95, 48, 4, blurred(kShadow, 3));
    p.round_rect(3, 86, 97, 98, 3, outlined(paving, darker(paving, 0.3f), 0.8f));
    // Seven joints, from x 15 to 87, each leaning two units to the left at its foot.
    for (float x = 15; x < 95; x += 12) {
        p.line({x, 87.5f}, {x - 2, 96.5f}, 0.5f, solid(darker(paving, 0.12f)));
    }
}

// A box in gentle three-quarter view: a lit front, a shaded side and a roof top.
void block(Paint& p, const Body& b, float bottom, Rgba wall, Rgba roof, Rgba ink) {
    // The side and roof reach 4 units to the right and 2.8 up from the front face. Callers must
    // leave that room: the picture ends at b.right + 4.
    const float depth = 4;
    p.ellipse((b.left + b.right) / 2 + 4, bottom + 1, (b.right - b.left) / 2 + 6, 3.5f,
              blurred(kShadow, 4));
    p.polygon({{b.right, b.top},
               {b.right + depth, b.top - depth * 0.7f},
               {b.right + depth, bottom - depth * 0.7f},
               {b.right, bottom}},
              outlined(darker(wall, 0.22f), ink, 0.7f));
    p.polygon({{b.left, b.top},
               {b.left + depth, b.top - depth * 0.7f},
               {b.right + depth, b.top - depth * 0.7f},
               {b.right, b.top}},
              outlined(roof, ink, 0.7f));
    // The front is painted last, so its outline closes the edges it shares with the side and the
    // roof.
    p.rect(b.left, b.top, b.right, bottom,
           gradient(lighter(wall, 0.3f), darker(wall, 0.05f), ink, 0.8f));
}

void window_pane(Paint& p, float x0, float y0, float x1, float y1, bool lit, Rgba frame) {
    const Rgba glass = lit ? kLitWindow : kGlass;
    p.round_rect(x0, y0, x1, y1, 1, gradient(lighter(glass, 0.25f), glass, frame, 0.8f));
    // Only an unlit pane gets the slanting glint, which runs from the lower left to the upper
    // right of the glass.
    if (!lit) {
        p.line({x0 + (x1 - x0) * 0.25f, y1 - 1.5f}, {x0 + (x1 - x0) * 0.65f, y0 + 1.5f}, 0.9f,
               solid(Rgba{1, 1, 1, 0.55f}));
    }
    p.line({(x0 + x1) / 2, y0 + 0.6f}, {(x0 + x1) / 2, y1 - 0.6f}, 0.5f, solid(frame));
    // The sill hangs below y1 and sticks out 0.8 to each side, so a window takes 1.2 units more
    // height than its arguments say.
    p.rect(x0 - 0.8f, y1, x1 + 0.8f, y1 + 1.2f, solid(darker(frame, 0.1f)));
}

// A striped awning with a scalloped edge; stripes about five units wide.
void awning(Paint& p, float x0, float x1, float y, const KindLook& look, Rgba ink) {
    const Rgba a = hex(look.awning);
    const Rgba b = hex(look.awning_stripe);
    const float drop = 5;
    const float flare = 1.5f;
    // The whole cloth is laid in the first colour, so the loop needs to add just the odd stripes.
    p.polygon({{x0, y}, {x1, y}, {x1 + flare, y + drop}, {x0 - flare, y + drop}}, solid(a));
    // The count is rounded down, so stripes are five units wide or a little more: an awning 56
    // units wide gets 11 stripes of about 5.1. At least two are kept so that both colours show.
    const int stripes = std::max(2, static_cast<int>((x1 - x0) / 5));
    const float step = (x1 - x0) / static_cast<float>(stripes);
    // The lower edge is 3 units wider than the upper one. Its larger step makes the last stripe
    // end at the flared corner; for 56 units and 11 stripes it is 59 / 11, about 5.4.
    const float flared_step = (x1 - x0 + 2 * flare) / static_cast<float>(stripes);
    for (int i = 0; i < stripes; ++i) {
        const float t0 = x0 + step * static_cast<float>(i);
        const float b0 = x0 - flare + flared_step * static_cast<float>(i);
        if (i % 2 == 1) {
            p.polygon({{t0, y}, {t0 + step, y}, {b0 + flared_step, y + drop}, {b0, y + drop}},
                      solid(b));
        }
        // A radius of half the lower step makes neighbouring scallops touch without a gap. Their
        // upper halves sink into the cloth, as each has its stripe's colour.
        p.circle(b0 + flared_step / 2, y + drop, flared_step / 2, solid(i % 2 == 1 ? b : a));
    }
    p.line({x0, y}, {x1, y}, 0.8f, solid(ink));
    p.polygon({{x0, y}, {x1, y}, {x1 + flare, y + drop}, {x0 - flare, y + drop}},
              line_only(with_alpha(ink, 0.7f), 0.6f));
}

void string_lights(Paint& p, float x0, float x1, float y) {
    const std::array<uint32_t, 4> bulbs = {0xFFE066, 0xFF8FA3, 0x8FE3FF, 0xB8F28F};
    int i = 0;
    // Bulbs hang 4 units apart, and `i` advances with x so that the four colours take turns.
    for (float x = x0 + 2; x < x1 - 1; x += 4, ++i) {
        // Half a sine wave over the width: no sag at the ends and 1.2 units in the middle.
        const float sag = 1.2f * std::sin((x - x0) / (x1 - x0) * 3.14159f);
        p.circle(x, y + sag, 1.6f, blurred(with_alpha(hex(bulbs[i % 4]), 0.5f), 1.5f));
        p.circle(x, y + sag, 0.9f, solid(hex(bulbs[i % 4])));
    }
}

void shop_sign(Paint& p, Fonts& fonts, const Body& b, float y, int kind, const KindLook& look,
               Rgba ink, bool wide) {
    const Rgba trim = hex(look.trim);
    // The narrow sign is a round plate with the goods picture and no word. The picture's corner at
    // (cx - 4, y) with side 8 centres it on the plate at (cx, y + 4).
    if (!wide) {
        const float cx = (b.left + b.right) / 2;
        p.circle(cx, y + 4, 5, outlined(Rgba{1, 1, 1, 1}, darker(trim, 0.3f), 1));
        draw_with_frame(p, cx - 4, y, 8, kind);
        return;
    }
    p.round_rect(b.left + 2.5f, y, b.right - 2.5f, y + 8.5f, 2,
                 gradient(lighter(trim, 0.15f), darker(trim, 0.1f), ink, 0.7f));
    p.circle(b.left + 7.5f, y + 4.25f, 3.8f, solid(Rgba{1, 1, 1, 1}));
    draw_with_frame(p, b.left + 4.5f, y + 1.25f, 6, kind);
    // The word is centred 3 units right of the middle to leave room for the goods disc at the left
    // end.
    paint_label(p, fonts, look.word, (b.left + b.right) / 2 + 3, y + 4.4f, 5.6f, true,
                Rgba{1, 1, 1, 1});
}

// Things in front of the shop that say what it sells.
void street_props(Paint& p, int kind, float x, Rgba ink) {
    // Each kind's props stand on or near y 90, just above the ground line. A kind without a case
    // gets none; the mall does not come through here.
    switch (kind) {
        case 0:
            p.round_rect(x - 2.5f, 84, x + 2.5f, 90, 1, outlined(hex(0xC9774A), ink, 0.6f));
            p.circle(x, 82, 3.5f, outlined(hex(0x6CC070), ink, 0.6f));
            break;
        case 1:
            p.polygon({{x - 3, 90}, {x, 79}, {x + 3, 90}}, outlined(hex(0x5A4636), ink, 0.6f));
            p.rect(x - 2, 82, x + 2, 86, solid(Rgba{1, 1, 1, 0.9f}));
            break;
        case 2:
            for (int i = 0; i < 2; ++i) {
                const float cx = x + static_cast<float>(i) * 6.5f;
                p.rect(cx - 3, 85, cx + 3, 90, outlined(hex(0xD9A066), ink, 0.6f));
                for (int k = 0; k < 3; ++k) {
                    p.circle(cx - 2 + static_cast<float>(k) * 2, 84.5f, 1.3f,
                             solid(hex(i == 0 ? 0xE5533D : 0xF2B632)));
                }
            }
            break;
        case 3:
            p.line({x, 78}, {x, 90}, 0.7f, solid(ink));
            p.polygon({{x - 6, 80}, {x, 75}, {x + 6, 80}}, outlined(hex(0xF28DB2), ink, 0.6f));
            p.round_rect(x - 3.5f, 86, x + 3.5f, 87.2f, 0.5f, solid(hex(0x8B5A3C)));
            p.line({x - 2.5f, 87}, {x - 3, 90}, 0.6f, solid(hex(0x8B5A3C)));
            p.line({x + 2.5f, 87}, {x + 3, 90}, 0.6f, solid(hex(0x8B5A3C)));
            break;
        case 4:
            for (int i = 0; i < 3; ++i) {
                const std::array<uint32_t, 3> covers = {0xE5533D, 0x3D7DCA, 0xF2B632};
                // Each book lies 1.8 higher than the one before, at y 89, 87.2 and 85.4, and
                // starts 0.4 further right, which makes the pile look uneven.
                const float y = 89 - static_cast<float>(i) * 1.8f;
                p.rect(x - 3 + static_cast<float>(i) * 0.4f, y - 1.8f, x + 3, y,
                       outlined(hex(covers[static_cast<std::size_t>(i)]), ink, 0.4f));
            }
            break;
        default:
            break;
    }
}

void roof_items(Paint& p, int kind, int level, const Body& b, Rgba ink) {
    // The upper edge of the cornice, which street_shop paints 2 units above the wall. Everything
    // here stands on that edge.
    const float top = b.top - 2;
    if (level >= 6) {
        // The kind's own item stands at a quarter of the width and the box on legs below at 0.72
        // of it. At level 10 that is x 25.75 and about 67.6, which leaves the middle free for the
        // star at 50.
        const float x = b.left + (b.right - b.left) * 0.25f;
        switch (kind) {
            case 0:
                p.line({x, top}, {x, top - 5}, 0.8f, solid(ink));
                p.ellipse(x, top - 7, 4, 2.5f, outlined(hex(0xF2F4F8), ink, 0.7f));
                break;
            case 1:
                p.rect(x - 2, top - 7, x + 2, top, outlined(hex(0xB5654A), ink, 0.7f));
                p.circle(x + 1, top - 9, 1.8f, blurred(Rgba{1, 1, 1, 0.8f}, 1));
                p.circle(x + 3, top - 12, 2.3f, blurred(Rgba{1, 1, 1, 0.6f}, 1));
                break;
            case 2:
                for (int i = 0; i < 3; ++i) {
                    p.circle(x - 3 + static_cast<float>(i) * 4, top - 2.5f, 3,
                             outlined(hex(i == 1 ? 0x4E9E4F : 0x6CC070), ink, 0.6f));
                }
                break;
            case 3:
                p.line({x, top}, {x, top - 6}, 0.7f, solid(ink));
                p.polygon({{x - 6, top - 5}, {x, top - 9}, {x + 6, top - 5}},
                          outlined(hex(0xFFF3E4), ink, 0.6f));
                break;
            case 4:
                p.rect(x - 3.5f, top - 9, x + 3.5f, top, outlined(hex(0xE9E0F5), ink, 0.7f));
                p.polygon({{x - 4.5f, top - 9}, {x, top - 13}, {x + 4.5f, top - 9}},
                          outlined(hex(0x6C4DB3), ink, 0.6f));
                p.circle(x, top - 5, 2.2f, outlined(Rgba{1, 1, 1, 1}, ink, 0.5f));
                break;
            default:
                break;
        }
    }
    // The same for each street kind, and added to the item above rather than replacing it.
    if (level >= 8) {
        const float x = b.left + (b.right - b.left) * 0.72f;
        p.rect(x - 3.5f, top - 6, x + 3.5f, top - 1, outlined(hex(0xB8A58C), ink, 0.7f));
        p.polygon({{x - 4, top - 6}, {x, top - 8.5f}, {x + 4, top - 6}},
                  outlined(hex(0x9C8A73), ink, 0.6f));
        p.line({x - 2.5f, top - 1}, {x - 2.5f, top + 1}, 0.6f, solid(ink));
        p.line({x + 2.5f, top - 1}, {x + 2.5f, top + 1}, 0.6f, solid(ink));
    }
}

void top_star(Paint& p, float x, float y, Rgba ink) {
    p.line({x, y}, {x, y - 4}, 0.7f, solid(ink));
    std::vector<Point> star;
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees (0.6283 radians) apart, starting straight up because y grows
        // downwards. Radii of 3.4 and 1.5 take turns, which makes five points.
        const float angle = -1.5708f + static_cast<float>(i) * 0.6283f;
        const float r = i % 2 == 0 ? 3.4f : 1.5f;
        star.push_back({x + r * std::cos(angle), y - 6.5f + r * std::sin(angle)});
    }
    // The glow goes under the star; painted after it, it would veil the outline.
    p.circle(x, y - 6.5f, 4.5f, blurred(with_alpha(hex(0xFFE066), 0.6f), 3));
    p.polygon(star, outlined(hex(0xFFD23F), darker(hex(0xD9A521), 0.3f), 0.5f));
}

void street_shop(int kind, int level, Paint& p, Fonts& fonts) {
    // The index is not checked here: paint_building has already limited `kind` to 0 to 4 and
    // `level` to 1 to 10.
    const KindLook& look = kLooks[static_cast<std::size_t>(kind)];
    const Rgba wall = hex(look.wall);
    const Rgba trim = hex(look.trim);
    const Rgba ink = darker(trim, 0.55f);
    // None at levels 1 to 3, one at 4 to 6, two at 7 to 9 and three at 10.
    const int upper_floors = level >= 10 ? 3 : level >= 7 ? 2 : level >= 4 ? 1 : 0;
    const float width = 44 + 5 * static_cast<float>(level - 1);
    // The front sits 2 units left of centre to balance the 4 units of side wall that block adds.
    // At level 10 the width is 89, so the front runs from 3.5 to 92.5 and the side ends at 96.5,
    // still on the paving that spans 3 to 97.
    const Body b{50 - width / 2 - 2, 50 + width / 2 - 2,
                 kGround - kShopFront - kFloor * static_cast<float>(upper_floors)};
    block(p, b, kGround, wall, hex(look.roof), ink);

    for (int floor = 0; floor < upper_floors; ++floor) {
        // Floors count upwards from the shop front: floor 0 spans y 44 to 58, floor 1 spans 30 to
        // 44.
        const float y0 = kGround - kShopFront - kFloor * static_cast<float>(floor + 1);
        p.line({b.left + 0.5f, y0 + kFloor}, {b.right - 0.5f, y0 + kFloor}, 0.8f,
               solid(darker(wall, 0.25f)));
        // Wider shops get more windows: the 59 units of level 4 give 3, the 89 of level 10 give 5.
        const int windows = std::max(2, static_cast<int>(width / 15));
        const float gap = (b.right - b.left) / static_cast<float>(windows);
        for (int i = 0; i < windows; ++i) {
            const float cx = b.left + gap * (static_cast<float>(i) + 0.5f);
            // A fixed pattern instead of chance, so a shop looks the same each time it is painted.
            // For kind 0 the first and fifth windows are lit on floor 0 and the second on floor 1.
            const bool lit = (floor * 3 + i + kind) % 4 == 0;
            // Shutters are for the cafe and the bookshop only. They go in before the pane, whose
            // frame and sill lie over them.
            if (level >= 6 && (kind == 3 || kind == 4)) {
                p.rect(cx - 6.2f, y0 + 3, cx - 4.5f, y0 + 11, solid(trim));
                p.rect(cx + 4.5f, y0 + 3, cx + 6.2f, y0 + 11, solid(trim));
            }
            window_pane(p, cx - 4, y0 + 3, cx + 4, y0 + 11, lit, ink);
            if (level >= 5) {
                // The flower box begins at y0 + 12, right where the window's sill ends, and stays
                // inside the 14 units of its floor.
                p.rect(cx - 4.5f, y0 + 12, cx + 4.5f, y0 + 13.5f, solid(hex(0x9C6B4A)));
                for (int k = 0; k < 3; ++k) {
                    p.circle(cx - 3 + static_cast<float>(k) * 3, y0 + 11.6f, 1.1f,
                             solid(hex(k == 1 ? 0xFF8FA3 : 0x6CC070)));
                }
            }
        }
    }

    // The cornice along the top, with dentils on the finer shops.
    p.rect(b.left - 1.5f, b.top - 2, b.right + 1.5f, b.top + 1.5f, outlined(trim, ink, 0.7f));
    if (level >= 5) {
        for (float x = b.left + 1; x < b.right - 1; x += 3) {
            p.rect(x, b.top + 1.5f, x + 1.5f, b.top + 2.7f, solid(darker(wall, 0.2f)));
        }
    }

    // The shop front: sign, awning, display window and door.
    const float front = kGround - kShopFront;
    // The front is stacked from y 58 down: a wide sign from 59.5 to 68, the awning from 69 to 74
    // with its scallops below, and the display window from 75 to 88. Moving one of these means
    // moving its neighbours.
    shop_sign(p, fonts, b, front + 1.5f, kind, look, ink, level >= 3);
    const float door_w = 9;
    // Door and window are placed from the right wall, so the door keeps its size and the window
    // takes up the width gained with each level.
    const float door_x = b.right - 6 - door_w;
    const float window_x1 = door_x - 3;
    window_pane(p, b.left + 3.5f, front + 17, window_x1, kGround - 4, false, ink);
    if (level >= 3) {
        // One item for each 8 units of window, from one to four. Level 3 already has room for
        // four: its window ends at 57 and its wall starts at 21, so 32 / 8 = 4. Wider windows
        // spread the four further apart.
        const int shown = std::clamp(static_cast<int>((window_x1 - b.left - 4) / 8), 1, 4);
        const float span = (window_x1 - b.left - 4.5f) / static_cast<float>(shown);
        for (int i = 0; i < shown; ++i) {
            // Half of the 6.4 side is taken off to centre each item in its share of the window.
            // Its foot comes to y 87.9, just above the window's lower edge at 88.
            draw_with_frame(p, b.left + 4 + span * static_cast<float>(i) + span / 2 - 3.2f,
                            kGround - 10.5f, 6.4f, kind);
        }
    }
    p.round_rect(door_x, front + 15, door_x + door_w, kGround, 1.2f,
                 outlined(darker(trim, 0.15f), ink, 0.8f));
    p.round_rect(door_x + 1.8f, front + 17, door_x + door_w - 1.8f, front + 25, 0.8f,
                 solid(lighter(kGlass, 0.2f)));
    p.circle(door_x + door_w - 2, front + 28, 0.8f, solid(hex(0xFFD23F)));
    if (level >= 2) {
        // At levels 2 and 3 the awning covers the display window only; from level 4 it spans the
        // door as well.
        const float x0 = level >= 4 ? b.left + 1.5f : b.left + 2.5f;
        const float x1 = level >= 4 ? b.right - 1.5f : window_x1 + 1;
        awning(p, x0, x1, front + 11, look, ink);
        if (level >= 8) {
            // Uses the awning's own ends and comes after it, so the sagging bulbs lie over the
            // cloth.
            string_lights(p, x0, x1, front + 10.5f);
        }
    }
    if (level >= 3) {
        // Centred a unit left of the wall and painted after the front, so the props stand before
        // the shop.
        street_props(p, kind, b.left - 1, ink);
    }
    roof_items(p, kind, level, b, ink);
    if (level >= 10) {
        // The 2 units to the right are half of block's depth, which centres the star on the whole
        // building instead of the front face.
        top_star(p, (b.left + b.right) / 2 + 2, b.top - 2.5f, ink);
    }
}

// The grandest shop: glass front, columns, banners of every shop kind, flags and a dome.
void mall(int level, Paint& p, Fonts& fonts) {
    const KindLook& look = kLooks[5];
    const Rgba wall = hex(look.wall);
    const Rgba gold = hex(look.trim);
    const Rgba ink = hex(0x6B5320);
    // Two at levels 1 to 3, three at 4 to 6 and four from 7. These floors are 10 units high
    // instead of 14, so four of them put the top at y 18.
    const int upper_floors = level >= 7 ? 4 : level >= 4 ? 3 : 2;
    const float floor_h = 10;
    // Starts wider than a street shop but grows more slowly: 68 at level 1 and 91.4 at level 10,
    // where the front runs from 2.3 to 93.7 and the side wall ends at 97.7.
    const float width = 68 + 2.6f * static_cast<float>(level - 1);
    const Body b{50 - width / 2 - 2, 50 + width / 2 - 2,
                 kGround - kShopFront - floor_h * static_cast<float>(upper_floors)};
    block(p, b, kGround, wall, hex(look.roof), ink);

    // The glass curtain wall between two stone wings.
    const float wing = width * 0.18f;
    const float g0 = b.left + wing;
    const float g1 = b.right - wing;
    p.rect(g0, b.top + 2, g1, kGround - kShopFront,
           gradient(lighter(kGlass, 0.35f), hex(0x6FC3EA), ink, 0.7f));
    // Starts at 1 because the lines mark the joints between floors; the lower and upper edges of
    // the glass already have an outline.
    for (int f = 1; f < upper_floors; ++f) {
        const float y = kGround - kShopFront - floor_h * static_cast<float>(f);
        p.line({g0, y}, {g1, y}, 0.7f, solid(Rgba{1, 1, 1, 0.9f}));
    }
    for (float x = g0 + 6; x < g1 - 2; x += 6) {
        p.line({x, b.top + 2}, {x, kGround - kShopFront}, 0.6f, solid(Rgba{1, 1, 1, 0.8f}));
    }
    p.line({g0 + 3, kGround - kShopFront - 2}, {g0 + 14, b.top + 4}, 2,
           solid(Rgba{1, 1, 1, 0.35f}));
    for (int f = 0; f < upper_floors; ++f) {
        const float y0 = kGround - kShopFront - floor_h * static_cast<float>(f + 1);
        for (const float cx : {b.left + wing / 2, b.right - wing / 2}) {
            // One window per wing on each floor, both lit or both dark. With the level in the sum,
            // the lit floors change as the mall grows.
            window_pane(p, cx - 3, y0 + 2, cx + 3, y0 + 8, (f + level) % 3 == 0, ink);
        }
    }
    if (level >= 3) {
        // Three banners at level 3, rising to six at level 8. Six is also the number of rows in
        // kLooks, which `i` indexes below, so the cap must not exceed the table.
        const int banners = std::min(6, 2 + level / 2);
        const float span = (g1 - g0) / static_cast<float>(banners);
        for (int i = 0; i < banners; ++i) {
            const float cx = g0 + span * (static_cast<float>(i) + 0.5f);
            const float y0 = b.top + 4;
            const Rgba c = hex(kLooks[static_cast<std::size_t>(i)].trim);
            // The middle of the lower edge is 1.5 units shorter than the corners, which gives the
            // cloth its notch.
            p.polygon(
                {{cx - 2, y0}, {cx + 2, y0}, {cx + 2, y0 + 9}, {cx, y0 + 7.5f}, {cx - 2, y0 + 9}},
                outlined(c, darker(c, 0.4f), 0.5f));
        }
    }

    // Ground floor: a gold sign band, columns and the wide entrance.
    const float front = kGround - kShopFront;
    p.rect(b.left - 1, front, b.right + 1, front + 9,
           gradient(lighter(gold, 0.25f), gold, ink, 0.8f));
    p.circle(50 - 16, front + 4.5f, 3.6f, solid(Rgba{1, 1, 1, 1}));
    draw_with_frame(p, 50 - 19, front + 1.5f, 6, 5);
    paint_label(p, fonts, look.word, 50 + 1, front + 4.6f, 6.5f, true, Rgba{1, 1, 1, 1});
    p.rect(g0, front + 12, g1, kGround, gradient(lighter(kGlass, 0.3f), kGlass, ink, 0.7f));
    // The entrance runs from 42 to 54, around x 48. That is the middle of the front at every
    // level, since the body sits 2 units left of 50; the door's split and the awning's span of 39
    // to 57 share it.
    p.round_rect(50 - 8, front + 14, 50 + 4, kGround, 1, outlined(hex(0x4F93B5), ink, 0.7f));
    p.line({50 - 2, front + 14}, {50 - 2, kGround}, 0.6f, solid(Rgba{1, 1, 1, 0.9f}));
    const int columns = level >= 5 ? 6 : 4;
    for (int i = 0; i < columns; ++i) {
        // The outer columns stand 2 units inside the walls and the others divide the space evenly.
        // At level 5 six columns leave five gaps of 74.4 / 5, about 14.9. The count is never below
        // 4, so the divisor cannot be zero.
        const float x =
            b.left + 2 +
            (b.right - b.left - 4) * static_cast<float>(i) / static_cast<float>(columns - 1);
        p.rect(x - 1.6f, front + 10, x + 1.6f, kGround,
               gradient(Rgba{1, 1, 1, 1}, hex(0xE8DCC0), ink, 0.5f));
    }
    if (level >= 2) {
        // Painted after the columns, because it hangs in front of them.
        awning(p, 50 - 11, 50 + 7, front + 10, look, ink);
    }
    p.rect(b.left - 1.5f, b.top - 2, b.right + 1.5f, b.top + 1.5f, outlined(gold, ink, 0.7f));

    if (level >= 5) {
        const std::array<uint32_t, 3> flags = {0xE5533D, 0x3D7DCA, 0x3E9F4A};
        for (int i = 0; i < 3; ++i) {
            const float x = b.left + 3 + static_cast<float>(i) * (b.right - b.left - 6) / 2;
            // From level 8 the dome takes the middle of the roof, so the middle flag makes way and
            // the outer two stay.
            if (level >= 8 && i == 1) {
                continue;
            }
            p.line({x, b.top - 2}, {x, b.top - 10}, 0.6f, solid(ink));
            p.polygon({{x, b.top - 10}, {x + 5, b.top - 8.5f}, {x, b.top - 7}},
                      solid(hex(flags[static_cast<std::size_t>(i)])));
        }
    }
    if (level >= 8) {
        const float cx = (b.left + b.right) / 2 + 2;
        p.rect(cx - 9, b.top - 4, cx + 9, b.top - 1, outlined(wall, ink, 0.6f));
        p.ellipse(cx, b.top - 4, 8, 7, outlined(hex(0x7FD1C7), ink, 0.7f));
        // Painted a second time, now over the dome, the base hides the three units of the ellipse
        // just under its centre line, so the dome seems to rise from behind it.
        p.rect(cx - 9, b.top - 4, cx + 9, b.top - 1, outlined(wall, ink, 0.6f));
        p.line({cx - 4, b.top - 8}, {cx - 1, b.top - 10}, 1, solid(Rgba{1, 1, 1, 0.6f}));
        if (level >= 10) {
            // The star's pole starts inside the dome and ends at its crown, b.top - 11, so the
            // star sits right above it.
            top_star(p, cx, b.top - 7, ink);
        }
    }
}

}  // namespace

void paint_building(int kind, int level, Paint& p, Fonts& fonts) {
    // The paving and its shadow come first, as the building is painted over them.
    plot_base(p);
    if (kind == 5) {
        mall(level, p, fonts);
    } else {
        // A kind outside 0 to 4 is drawn as the nearest street shop, which keeps the index into
        // kLooks valid; kind 5 has already gone to the mall. Level 0 looks like level 1, and 12
        // like 10.
        street_shop(std::clamp(kind, 0, 4), std::clamp(level, 1, 10), p, fonts);
    }
}

void paint_empty_lot(Paint& p, Fonts& fonts) {
    // Light paving: an empty plot cannot be tapped, so it is drawn dimmed, and must stay
    // friendly even so.
    const Rgba paving = hex(0xF1EBDF);
    const Rgba ink = hex(0xA39780);
    p.ellipse(50, 95, 48, 4, blurred(kShadow, 3));
    p.round_rect(3, 40, 97, 98, 4, outlined(paving, ink, 0.9f));
    // Paving slabs with a few tufts of grass between them.
    for (float y = 50; y < 96; y += 11) {
        p.line({5, y}, {95, y}, 0.5f, solid(darker(paving, 0.1f)));
    }
    for (float x = 17; x < 95; x += 14) {
        p.line({x, 41}, {x, 97}, 0.5f, solid(darker(paving, 0.1f)));
    }
    // Each tuft's y is that of a horizontal joint (50, 61, 83 or 94), so the grass grows out of a
    // gap. Moving the joints means moving the tufts.
    for (const Point& tuft : {Point{12, 61}, Point{74, 83}, Point{40, 94}, Point{88, 50}}) {
        p.ellipse(tuft.x, tuft.y, 3, 1.6f, solid(hex(0x8CCB6A)));
    }
    p.round_rect(3, 40, 97, 98, 4, line_only(with_alpha(ink, 0.9f), 0.9f));

    // The sign on its post.
    p.ellipse(64, 86, 8, 2, blurred(kShadow, 2));
    // The post is centred on x 64, like the board and both lines of text. It is painted before the
    // board, which covers its top from y 62 to 68.
    p.rect(62.8f, 62, 65.2f, 86, outlined(hex(0xB07D4F), hex(0x6B4A2D), 0.5f));
    p.round_rect(46, 50, 82, 68, 2, outlined(Rgba{1, 1, 1, 1}, hex(0xD0463A), 1.4f));
    p.rect(48.5f, 52.5f, 79.5f, 56.5f, solid(hex(0xE5533D)));
    paint_label(p, fonts, "FOR", 64, 54.7f, 3.8f, true, Rgba{1, 1, 1, 1});
    paint_label(p, fonts, "SALE", 64, 62, 6.2f, true, hex(0xD0463A));
}

}  // namespace desktop
