// The townspeople who place orders, as round portraits, and the order-board icon of the
// missions button.
#include <array>
#include <cstdint>

#include "desktop/art.h"

namespace desktop {

namespace {

// Paints round portraits and a clipboard icon in a 100-unit design box; no frame is set here, so
// the caller must have one in place. paint_portrait picks a row of the table, whose colours, hair
// style and glasses flag steer the helpers. Layers go back to front: disc, back hair, shirt, neck,
// face, front hair, rim. Moving a call changes what covers what.
constexpr Rgba kInk = hex(0x3B3346);

// hair_behind and hair_on_top both switch on this, and Bald also trades the mouth for a moustache
// in face. A new style needs a case in hair_on_top, or nothing is drawn over the head.
enum class Hair { Short, Long, Bun, Cap, Bald, Curly, Ponytail, Spiky };

struct Townsperson {
    uint32_t backdrop;
    uint32_t skin;
    uint32_t hair;
    uint32_t shirt;
    Hair style;
    bool glasses;
};

// Eight neighbours of the street: a student, a chef, a granny, a courier, a grocer with a
// moustache, an artist, a jogger and a shop clerk.
constexpr std::array<Townsperson, 8> kTownspeople{{
    {0xBFE3FF, 0xF6D2B5, 0x3B2A20, 0x4F93E0, Hair::Short, true},
    {0xFFD9C7, 0xE0AC84, 0x6B4226, 0xEF6A4F, Hair::Long, false},
    {0xE6DCFF, 0xF6D2B5, 0xD8D4DE, 0x8D6CD9, Hair::Bun, true},
    {0xD6F2D0, 0xB97A56, 0x2B2B2B, 0x52B95E, Hair::Cap, false},
    {0xFFF0B8, 0xE0AC84, 0x5A3A26, 0xF2B632, Hair::Bald, false},
    {0xFFD6E6, 0x8D5A3B, 0x2B2B2B, 0xF28DB2, Hair::Curly, false},
    {0xCDEFF2, 0xF6D2B5, 0xE1B45A, 0x3FB5C4, Hair::Ponytail, false},
    {0xF2E2CF, 0xB97A56, 0xB5542D, 0x6A7B93, Hair::Spiky, true},
}};

void hair_behind(Paint& p, const Townsperson& t) {
    const Ink ink = outlined(hex(t.hair), kInk, 1.8f);
    switch (t.style) {
        case Hair::Long:
            // Three units wider than the head on both sides, so a strip shows beside the face. The
            // shirt, painted later from 68 down, covers part of the lower end.
            p.round_rect(29, 30, 71, 78, 16, ink);
            break;
        case Hair::Curly:
            for (const Point c : {Point{32, 36}, Point{40, 25}, Point{52, 21}, Point{63, 26},
                                  Point{69, 37}, Point{30, 49}, Point{70, 50}}) {
                p.circle(c.x, c.y, 10, ink);
            }
            break;
        case Hair::Ponytail:
            p.ellipse(72, 50, 7, 15, ink);
            break;
        default:
            break;
    }
}

void hair_on_top(Paint& p, const Townsperson& t) {
    const Rgba hair = hex(t.hair);
    const Ink ink = outlined(hair, kInk, 1.8f);
    switch (t.style) {
        case Hair::Short:
            p.ellipse(50, 31, 20, 11, ink);
            p.ellipse(46, 36, 12, 5, solid(hair));
            break;
        case Hair::Long:
            p.ellipse(50, 31, 21, 12, ink);
            break;
        case Hair::Bun:
            p.circle(50, 18, 8, ink);
            p.ellipse(50, 32, 20, 10, ink);
            break;
        case Hair::Cap: {
            // The cap takes the shirt's colour, and a Cap townsperson's own hair colour is not
            // painted. The peak goes first and reaches to x 78, past the crown's 69, so the crown
            // hides its inner part.
            const Rgba cap = hex(t.shirt);
            p.ellipse(58, 36, 20, 4, outlined(darker(cap, 0.2f), kInk, 1.6f));
            p.round_rect(31, 20, 69, 37, 12, outlined(cap, kInk, 1.8f));
            p.circle(50, 21, 2.5f, solid(lighter(cap, 0.4f)));
            break;
        }
        case Hair::Bald:
            p.ellipse(31, 46, 4, 8, ink);
            p.ellipse(69, 46, 4, 8, ink);
            p.ellipse(44, 30, 6, 3, solid(Rgba{1, 1, 1, 0.35f}));
            break;
        case Hair::Curly:
            p.circle(42, 30, 8, solid(hair));
            p.circle(56, 29, 8, solid(hair));
            break;
        case Hair::Ponytail:
            p.ellipse(50, 31, 20, 11, ink);
            p.circle(66, 40, 3, solid(hex(0xEF6A4F)));
            break;
        case Hair::Spiky:
            p.polygon({{30, 40},
                       {34, 20},
                       {42, 28},
                       {48, 14},
                       {54, 27},
                       {62, 16},
                       {64, 29},
                       {72, 24},
                       {70, 40}},
                      ink);
            break;
    }
}

void face(Paint& p, const Townsperson& t) {
    const Rgba skin = hex(t.skin);
    p.ellipse(50, 46, 18, 19, outlined(skin, kInk, 1.8f));
    p.circle(41, 46, 2.2f, solid(kInk));
    p.circle(59, 46, 2.2f, solid(kInk));
    p.circle(37, 53, 3, solid(Rgba{1, 0.45f, 0.5f, 0.35f}));
    p.circle(63, 53, 3, solid(Rgba{1, 0.45f, 0.5f, 0.35f}));
    if (t.style == Hair::Bald) {
        p.polygon({{38, 56}, {50, 52}, {62, 56}, {58, 59}, {50, 56}, {42, 59}},
                  outlined(hex(t.hair), kInk, 1.2f));
    } else {
        p.line({44, 56}, {50, 59}, 1.6f, solid(kInk));
        p.line({50, 59}, {56, 56}, 1.6f, solid(kInk));
    }
    if (t.glasses) {
        // Centred on the eyes. The inner edge is at 5.5 - 0.8 = 4.7, clear of the 2.2 dots, and
        // the bridge runs from 41 + 5.5 to 59 - 5.5.
        p.ring(41, 46, 5.5f, 1.6f, solid(kInk));
        p.ring(59, 46, 5.5f, 1.6f, solid(kInk));
        p.line({46.5f, 46}, {53.5f, 46}, 1.4f, solid(kInk));
    }
}

}  // namespace

void paint_portrait(int index, Paint& p) {
    // The remainder keeps the index inside the table: 8 wraps to 0 and 10 to 2. A negative index
    // turns into a huge unsigned number first, and with eight rows -1 lands on 7.
    const Townsperson& t = kTownspeople[static_cast<std::size_t>(index) % kTownspeople.size()];
    const Rgba backdrop = hex(t.backdrop);
    p.circle(50, 51, 47, blurred(Rgba{0, 0, 0, 0.22f}, 3));
    p.circle(50, 50, 46, gradient(lighter(backdrop, 0.3f), backdrop, Rgba{1, 1, 1, 1}, 3.5f));
    hair_behind(p, t);
    // Shoulders and collar, cut by the round frame's lower edge.
    const Rgba shirt = hex(t.shirt);
    p.round_rect(24, 68, 76, 100, 18, gradient(lighter(shirt, 0.15f), shirt, kInk, 1.8f));
    p.polygon({{43, 68}, {50, 78}, {57, 68}}, outlined(lighter(shirt, 0.5f), kInk, 1.4f));
    // Over the collar but under the face, whose chin reaches 65 and hides the neck's top.
    p.round_rect(45, 60, 55, 70, 3, outlined(hex(t.skin), kInk, 1.4f));
    face(p, t);
    hair_on_top(p, t);
    // Painted last to cover hair or shirt that crosses the rim; centred on 46, it spans 44.25 to
    // 47.75.
    p.ring(50, 50, 46, 3.5f, solid(Rgba{1, 1, 1, 1}));
}

// A clipboard with an order list and a tick, the sign of the townspeople's orders.
void paint_order_icon(Paint& p) {
    p.ellipse(50, 94, 30, 4, blurred(Rgba{0, 0, 0, 0.2f}, 3));
    p.round_rect(18, 10, 82, 92, 8, gradient(hex(0xD9A55A), hex(0xB0803E), kInk, 3));
    p.round_rect(25, 18, 75, 86, 4, outlined(hex(0xFFFDF4), kInk, 2));
    p.round_rect(36, 4, 64, 18, 4, gradient(hex(0xD5DCE4), hex(0x8E9AA8), kInk, 2.5f));
    for (int i = 0; i < 3; ++i) {
        const float y = 36 + 16 * static_cast<float>(i);
        p.circle(34, y, 3, solid(hex(0x8D6CD9)));
        p.line({42, y}, {66, y}, 3, solid(hex(0xB9AFC4)));
    }
    // Drawn after the rows, so the tick lies over the last one; the round stroke ends close the
    // corner at (56, 80).
    p.line({48, 72}, {56, 80}, 6, solid(hex(0x46B955)));
    p.line({56, 80}, {76, 58}, 6, solid(hex(0x46B955)));
}

}  // namespace desktop
