// The tutorial's four pages and the game's icon, painted from the town's own pictures.
#include <algorithm>
#include <string_view>

#include "desktop/art.h"

namespace desktop {

namespace {

// Paints one tutorial page, picked by name, in units of a hundredth of the picture's width, so the
// layout is the same at any resolution. Each page puts down its heading, then light cards, then
// the pictures and signs on them, and its text at the bottom; later shapes cover earlier ones, so
// that order matters. Town pictures are painted by shared code inside a smaller frame, which is
// swapped in and then put back.
constexpr Rgba kInk = hex(0x4A3F55);
constexpr Rgba kWarm = hex(0xFFA12B);
// The viewer closes as it steps past its third page.
constexpr int kPagesShown = 3;

// A page is 100 design units wide and as tall as its picture allows.
float page_height(const Paint& p) {
    // A picture of 600 × 900 pixels is 150 units tall.
    return static_cast<float>(p.height()) * 100 / static_cast<float>(p.width());
}

// One picture of the town in a square box centred on (cx, cy), `size` units across.
void building(Paint& p, float cx, float cy, float size, int kind, int level, Fonts& fonts) {
    // The page's frame is kept and put back, or whatever the page draws next would land inside
    // this small box. The box is given by its top left corner, hence the half size taken off the
    // centre.
    const Frame page = p.frame();
    p.set_frame(p.sub_frame(cx - size / 2, cy - size / 2, size));
    paint_building(kind, level, p, fonts);
    p.set_frame(page);
}

void coin(Paint& p, float cx, float cy, float size) {
    const Frame page = p.frame();
    p.set_frame(p.sub_frame(cx - size / 2, cy - size / 2, size));
    paint_coin(p);
    p.set_frame(page);
}

void arrow(Paint& p, float cx, float cy) {
    const Ink ink = solid(kWarm);
    // The shaft runs one unit into the head, so no gap shows between them. The whole arrow reaches
    // from cx - 5 to cx + 7, a little right of its nominal centre.
    p.line({cx - 5, cy}, {cx + 3, cy}, 2.6f, ink);
    p.polygon({{cx + 2, cy - 4.5f}, {cx + 7, cy}, {cx + 2, cy + 4.5f}}, ink);
}

void plus(Paint& p, float cx, float cy) {
    const Ink ink = solid(kWarm);
    p.line({cx - 3.5f, cy}, {cx + 3.5f, cy}, 2.4f, ink);
    p.line({cx, cy - 3.5f}, {cx, cy + 3.5f}, 2.4f, ink);
}

// A light card behind each step, so the pictures read as one scene of the street.
void stage(Paint& p, float top, float bottom) {
    // The side margins are fixed at 4 units; callers choose just the height. It has to be painted
    // before what stands on it.
    p.round_rect(4, top, 96, bottom, 5, outlined(hex(0xFFFDF8), hex(0xE6D9C2), 0.5f));
}

void heading(Paint& p, Fonts& fonts, std::string_view title, int page) {
    paint_label(p, fonts, title, 50, 10, 8, true, kInk);
    // One dot a page the player turns through; the farewell page, past the last, lights none.
    for (int dot = 0; dot < kPagesShown; ++dot) {
        // Centres the row of dots on the page: with three of them they fall at 44, 50 and 56.
        const float x = 50 + 6 * (static_cast<float>(dot) - (kPagesShown - 1) / 2.0f);
        p.circle(x, 18, 1.3f, solid(dot == page ? kWarm : hex(0xE0C9A6)));
    }
}

void buy_page(Paint& p, Fonts& fonts) {
    heading(p, fonts, "Buy Shops", 0);
    stage(p, 24, 62);
    for (int kind = 0; kind < 3; ++kind) {
        // Three columns centred at 22, 50 and 78, each with a picture 24 units wide, which leaves
        // 4 units between neighbours.
        const float x = 22 + 28 * static_cast<float>(kind);
        building(p, x, 40, 24, kind, 1, fonts);
        coin(p, x - 5, 56, 5);
        paint_label(p, fonts, "Buy", x + 3, 56, 4, true, kInk);
    }
    stage(p, 66, 100);
    const Frame page = p.frame();
    // The empty lot has no helper of its own, so the frame is swapped here. Its box is centred at
    // (28, 82), as far left of the arrow at 50 as the shop at 72 is right of it.
    p.set_frame(p.sub_frame(16, 70, 24));
    paint_empty_lot(p, fonts);
    p.set_frame(page);
    arrow(p, 50, 83);
    building(p, 72, 82, 24, 2, 1, fonts);
    paint_label(
        p, fonts,
        "Tap a shop button to buy a shop.\nIt opens on an empty lot\nand sends you shoppers.", 50,
        115, 4.4f, false, kInk);
}

void merge_page(Paint& p, Fonts& fonts) {
    heading(p, fonts, "Merge Shops", 1);
    stage(p, 24, 62);
    // Both rows show the rule of the text below: two of one kind and level give that kind one
    // level up, here kind 0 from level 1 to 2 and, in the lower row, kind 1 from 2 to 3.
    building(p, 18, 42, 24, 0, 1, fonts);
    plus(p, 35, 44);
    building(p, 52, 42, 24, 0, 1, fonts);
    arrow(p, 69, 44);
    building(p, 85, 42, 24, 0, 2, fonts);
    stage(p, 66, 100);
    building(p, 18, 82, 24, 1, 2, fonts);
    plus(p, 35, 84);
    building(p, 52, 82, 24, 1, 2, fonts);
    arrow(p, 69, 84);
    building(p, 85, 82, 24, 1, 3, fonts);
    paint_label(p, fonts,
                "Tap a shop, then another of the\nsame kind and level: they merge\ninto one shop a "
                "level higher.",
                50, 115, 4.4f, false, kInk);
}

void combine_page(Paint& p, Fonts& fonts) {
    heading(p, fonts, "Combine Top Shops", 2);
    // Kinds of shop, two that go in and the one that comes out. They are written out here, so this
    // picture does not follow a change of the recipes by itself.
    const struct { int a, b, result; } rows[] = {{1, 2, 3}, {0, 1, 4}, {3, 4, 5}};
    for (int r = 0; r < 3; ++r) {
        // Cards of 23 units every 25: 24 to 47, 49 to 72 and 74 to 97, which ends clear of the
        // text at 115.
        const float y = 24 + 25 * static_cast<float>(r);
        stage(p, y, y + 23);
        // The ingredients are drawn at their top level, 5 for kinds 0 to 2 and 3 for the kinds
        // above; in the last row kinds 3 and 4 thus both appear at level 3. The result starts at
        // level 1.
        const int top_a = rows[r].a < 3 ? 5 : 3;
        const int top_b = rows[r].b < 3 ? 5 : 3;
        building(p, 18, y + 11, 20, rows[r].a, top_a, fonts);
        plus(p, 35, y + 12);
        building(p, 52, y + 11, 20, rows[r].b, top_b, fonts);
        arrow(p, 69, y + 12);
        building(p, 85, y + 11, 20, rows[r].result, 1, fonts);
    }
    paint_label(
        p, fonts,
        "Two different shops at their top\nlevel combine into a cafe,\na bookstore or a mall.", 50,
        115, 4.4f, false, kInk);
}

void farewell_page(Paint& p, Fonts& fonts) {
    heading(p, fonts, "Have fun!", 3);
    stage(p, 24, 100);
    building(p, 50, 58, 50, 5, 2, fonts);
    for (int c = 0; c < 5; ++c) {
        // Coins at 18, 34, 50, 66 and 82, every second one 4 units higher for a gentle zigzag.
        coin(p, 18 + 16 * static_cast<float>(c), 90 - (c % 2 == 0 ? 0 : 4), 8);
    }
    paint_label(p, fonts, "Your town keeps earning while\nyou are away. Come back to\ncollect it!",
                50, 115, 4.4f, false, kInk);
}

}  // namespace

bool paint_tutorial(std::string_view name, Paint& p, Fonts& fonts) {
    // The scale is pixels per unit, so a picture 600 pixels wide has 6 pixels to the unit. This
    // comes first, since all that follows is placed in these units.
    p.set_frame({0, 0, static_cast<float>(p.width()) / 100});
    // The card is at least 130 units tall, which keeps the text around 115 on it; in a shorter
    // picture its lower edge falls outside.
    const float bottom = std::max(page_height(p), 130.0f);
    p.round_rect(0.5f, 0.5f, 99.5f, bottom - 0.5f, 4, solid(hex(0xFFF8EC)));
    if (name == "tutorial/0") {
        buy_page(p, fonts);
    } else if (name == "tutorial/1") {
        merge_page(p, fonts);
    } else if (name == "tutorial/2") {
        combine_page(p, fonts);
    } else if (name == "tutorial/3") {
        farewell_page(p, fonts);
    } else {
        // An unknown name is reported after the background is painted and the frame set, so the
        // picture is not left as it was.
        return false;
    }
    return true;
}

}  // namespace desktop
