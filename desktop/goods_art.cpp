// Icons of the six goods kinds and the coin, each in a 100 × 100 design box.
#include <cmath>
#include <vector>

#include "desktop/art.h"

namespace desktop {

namespace {

// Shared by the painters below. Each builds its picture from back to front, a later shape covering
// what lies under it, so the order of the calls is part of the drawing.
constexpr Rgba kInk = hex(0x4A3F55);
constexpr float kLine = 3;
constexpr Rgba kShine{1, 1, 1, 0.55f};

// Ten corners, alternately on the outer and inner radius, a tenth of a turn (0.6283 radians)
// apart. The start at -1.5708, a quarter turn back, puts the first tip straight above the centre:
// star(50, 48, 20, 8.5f) begins at (50, 28), and its sixth corner is the inner one at (50, 56.5).
std::vector<Point> star(float cx, float cy, float outer, float inner) {
    std::vector<Point> points;
    for (int i = 0; i < 10; ++i) {
        const float angle = -1.5708f + static_cast<float>(i) * 0.6283f;
        const float r = i % 2 == 0 ? outer : inner;
        points.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle)});
    }
    return points;
}

void paper(Paint& p) {
    p.polygon({{22, 20}, {70, 14}, {78, 82}, {30, 88}}, outlined(hex(0xDDE6F0), kInk, kLine));
    p.polygon({{26, 16}, {62, 16}, {76, 30}, {76, 88}, {26, 88}},
              outlined(Rgba{1, 1, 1, 1}, kInk, kLine));
    p.polygon({{62, 16}, {76, 30}, {62, 30}}, outlined(hex(0xE3EAF2), kInk, 2.2f));
    // Five lines, at y = 40, 49, 58, 67 and 76; the last two stop at x = 58 instead of 68, like
    // the short end of a paragraph.
    for (float y = 40; y < 82; y += 9) {
        p.line({34, y}, {y < 60 ? 68.0f : 58.0f, y}, 3, solid(hex(0x9DB4CC)));
    }
    p.line({38, 10}, {38, 30}, 4, solid(hex(0x3D7DCA)));
}

void burger(Paint& p) {
    const Rgba bun = hex(0xF2B25C);
    p.round_rect(18, 64, 82, 80, 7, outlined(bun, kInk, kLine));
    p.round_rect(14, 52, 86, 66, 7, outlined(hex(0x8B4A2B), kInk, kLine));
    p.polygon({{18, 52}, {82, 52}, {74, 62}, {62, 54}, {50, 63}, {38, 54}, {26, 62}},
              outlined(hex(0xFFD23F), kInk, 2.2f));
    // A zigzag of nine points from x = 14 to 86, closed by the two corners at y = 44 added after
    // the loop. Its low points hang to 52 over the layers already drawn, while the bun painted
    // next ends at y = 46 and hides the straight top edge.
    std::vector<Point> lettuce;
    for (int i = 0; i <= 8; ++i) {
        const float x = 14 + static_cast<float>(i) * 9;
        lettuce.push_back({x, i % 2 == 0 ? 52.0f : 46.0f});
    }
    lettuce.push_back({86, 44});
    lettuce.push_back({14, 44});
    p.polygon(lettuce, outlined(hex(0x6CC070), kInk, 2.2f));
    p.polygon({{18, 46}, {18, 38}, {26, 24}, {40, 17}, {60, 17}, {74, 24}, {82, 38}, {82, 46}},
              gradient(lighter(bun, 0.2f), bun, kInk, kLine));
    for (const Point& seed :
         {Point{36, 28}, Point{50, 24}, Point{63, 29}, Point{44, 36}, Point{58, 37}}) {
        p.ellipse(seed.x, seed.y, 2.6f, 1.6f, solid(hex(0xFFF4D6)));
    }
    p.line({30, 32}, {38, 24}, 3, solid(kShine));
}

void bottle(Paint& p) {
    const Rgba water = hex(0x8FD3F4);
    p.rect(40, 8, 60, 18, outlined(hex(0x3D7DCA), kInk, kLine));
    p.polygon({{42, 18}, {58, 18}, {58, 24}, {70, 34}, {70, 88}, {30, 88}, {30, 34}, {42, 24}},
              gradient(lighter(water, 0.35f), water, kInk, kLine));
    p.rect(32, 50, 68, 68, solid(hex(0x4F93E0)));
    p.polygon({{32, 60}, {40, 56}, {50, 60}, {60, 56}, {68, 60}, {68, 64}, {32, 64}},
              solid(Rgba{1, 1, 1, 0.7f}));
    // The body's outline again, without a fill, so that it lies over the label and the wave. These
    // eight points must stay the same as those of the filled body above.
    p.polygon({{42, 18}, {58, 18}, {58, 24}, {70, 34}, {70, 88}, {30, 88}, {30, 34}, {42, 24}},
              line_only(kInk, kLine));
    p.line({38, 38}, {38, 46}, 4, solid(kShine));
    p.line({38, 72}, {38, 82}, 4, solid(kShine));
}

void bubble_tea(Paint& p) {
    const Rgba tea = hex(0xE8C59E);
    // Drawn first, so that the cup and the lid cover its lower end.
    p.line({54, 30}, {66, 4}, 6, outlined(hex(0xF28DB2), kInk, 2));
    p.polygon({{26, 32}, {74, 32}, {66, 92}, {34, 92}},
              gradient(lighter(tea, 0.3f), tea, kInk, kLine));
    for (const Point& pearl : {Point{40, 82}, Point{50, 84}, Point{60, 82}, Point{45, 76},
                               Point{56, 76}, Point{50, 70}}) {
        p.circle(pearl.x, pearl.y, 4, solid(hex(0x4A2E22)));
        p.circle(pearl.x - 1.2f, pearl.y - 1.2f, 1.2f, solid(Rgba{1, 1, 1, 0.5f}));
    }
    // Kept just inside the slanting walls: at y = 52 the left wall has come in to 26 + 8 * 20 /
    // 60, about 28.7, so a band much lower at this width would stick out.
    p.rect(29, 44, 71, 52, solid(hex(0xF28DB2)));
    p.polygon({{26, 32}, {74, 32}, {66, 92}, {34, 92}}, line_only(kInk, kLine));
    p.round_rect(20, 24, 80, 34, 4, outlined(Rgba{1, 1, 1, 0.95f}, kInk, kLine));
    p.line({34, 40}, {38, 70}, 3.5f, solid(kShine));
}

void book(Paint& p) {
    const Rgba cover = hex(0x8D6CD9);
    p.polygon({{30, 20}, {80, 14}, {82, 78}, {32, 86}}, outlined(hex(0xFFF8EC), kInk, kLine));
    p.polygon({{20, 24}, {72, 18}, {74, 82}, {22, 90}},
              gradient(lighter(cover, 0.2f), cover, kInk, kLine));
    // The strip along the cover's left edge follows the cover's slant: the top edge falls 6 over
    // 52 units, so 8 units in it is at about y = 23.
    p.polygon({{20, 24}, {28, 23}, {30, 89}, {22, 90}}, solid(darker(cover, 0.25f)));
    p.polygon({{36, 36}, {64, 33}, {64, 43}, {36, 46}},
              outlined(hex(0xF4C542), darker(hex(0xF4C542), 0.3f), 1.5f));
    p.polygon({{56, 84}, {64, 83}, {64, 96}, {60, 92}, {56, 97}}, solid(hex(0xE5533D)));
    p.line({38, 60}, {62, 57}, 2.5f, solid(lighter(cover, 0.4f)));
}

void jewel(Paint& p) {
    const Rgba gold = hex(0xF2B632);
    p.ring(50, 66, 22, 9, outlined(gold, kInk, 2.5f));
    p.ring(50, 66, 22, 3, solid(lighter(gold, 0.45f)));
    // Painted after both rings, so the stone hides the top of the band.
    p.polygon({{34, 26}, {66, 26}, {76, 38}, {50, 64}, {24, 38}},
              gradient(hex(0xE6FAFF), hex(0x7FD1E8), kInk, kLine));
    p.line({24, 38}, {76, 38}, 2, solid(kInk));
    p.line({42, 26}, {38, 38}, 1.6f, solid(with_alpha(kInk, 0.6f)));
    p.line({58, 26}, {62, 38}, 1.6f, solid(with_alpha(kInk, 0.6f)));
    p.line({38, 38}, {50, 62}, 1.6f, solid(with_alpha(kInk, 0.6f)));
    p.line({62, 38}, {50, 62}, 1.6f, solid(with_alpha(kInk, 0.6f)));
    p.polygon(star(78, 18, 9, 3), solid(Rgba{1, 1, 1, 0.95f}));
    p.polygon(star(20, 52, 5, 1.8f), solid(Rgba{1, 1, 1, 0.9f}));
}

}  // namespace

// Draws in the frame the caller has set on p. Any kind outside 0 to 4, negative ones included, is
// drawn as the jewel.
void paint_goods(int kind, Paint& p) {
    p.ellipse(50, 94, 30, 4, blurred(Rgba{0, 0, 0, 0.18f}, 4));
    switch (kind) {
        case 0:
            paper(p);
            break;
        case 1:
            burger(p);
            break;
        case 2:
            bottle(p);
            break;
        case 3:
            bubble_tea(p);
            break;
        case 4:
            book(p);
            break;
        default:
            jewel(p);
            break;
    }
}

void paint_coin(Paint& p) {
    const Rgba gold = hex(0xFFC83D);
    const Rgba rim = hex(0xC98A0A);
    p.circle(52, 53, 44, blurred(Rgba{0, 0, 0, 0.22f}, 5));
    p.circle(50, 50, 45, outlined(rim, darker(rim, 0.35f), 3));
    // The face is centred 3 units above the rim and is 5 smaller in radius, so the rim shows 2
    // units at the top and 8 at the bottom, which gives the coin its thickness.
    p.circle(50, 47, 40, gradient(lighter(gold, 0.35f), gold));
    p.ring(50, 47, 31, 3, solid(darker(gold, 0.12f)));
    p.polygon(star(50, 48, 20, 8.5f), outlined(hex(0xFFE27A), darker(rim, 0.1f), 2.5f));
    p.line({24, 34}, {34, 20}, 5, solid(Rgba{1, 1, 1, 0.6f}));
}

}  // namespace desktop
