// The street behind the town: sky and rooftops up top, then six walks of pavement and kerb
// along the lot rows, lawns with trees and lamps between them.
#include <algorithm>
#include <array>
#include <cmath>

#include "desktop/art.h"

namespace desktop {

namespace {

constexpr Rgba kInk = hex(0x4A5A4A);
// The walks run along the shoppers' rows of the town: the people container stands at canvas
// y 60 scaled 0.85, its rows at 460, 185, -70, -340, -610 and -880; counted here in canvas
// units from the top of the 1920-unit canvas. Lots stand on the walk, 170 units tall.
constexpr std::array<float, 6> kWalks = {509, 742.75f, 959.5f, 1189, 1418.5f, 1648};
// Between the lots of a row (200 wide at canvas x -390, -130, 130 and 390) the lawn shows.
constexpr std::array<float, 3> kGaps = {280, 540, 800};

void sky(Paint& p) {
    p.rect(0, 0, 1080, 330, gradient(hex(0xA8DEFA), hex(0xE2F5FF)));
    for (const Point& c : {Point{170, 200}, Point{640, 150}, Point{930, 230}}) {
        p.ellipse(c.x, c.y, 70, 24, solid(Rgba{1, 1, 1, 0.85f}));
        p.circle(c.x - 25, c.y - 16, 28, solid(Rgba{1, 1, 1, 0.85f}));
        p.circle(c.x + 22, c.y - 22, 34, solid(Rgba{1, 1, 1, 0.85f}));
    }
    // Far-off rooftops in soft lilac.
    const std::array<float, 12> heights = {60, 95, 70, 120, 80, 55, 105, 75, 90, 62, 110, 70};
    for (std::size_t i = 0; i < heights.size(); ++i) {
        const float x = static_cast<float>(i) * 92 - 10;
        p.rect(x, 330 - heights[i], x + 84, 335, solid(hex(i % 2 ? 0xC7C3E6 : 0xB9B4DD)));
        for (float wy = 330 - heights[i] + 14; wy < 320; wy += 22) {
            p.rect(x + 14, wy, x + 26, wy + 10, solid(Rgba{1, 1, 1, 0.4f}));
            p.rect(x + 52, wy, x + 64, wy + 10, solid(Rgba{1, 1, 1, 0.4f}));
        }
    }
    p.rect(0, 318, 1080, 345, solid(hex(0x7DBF62)));
    for (float x = 10; x < 1080; x += 36) {
        p.circle(x, 322, 20, solid(hex(0x72B558)));
    }
}

void tree(Paint& p, float x, float base) {
    p.ellipse(x + 8, base, 34, 9, blurred(Rgba{0, 0, 0, 0.22f}, 8));
    p.rect(x - 7, base - 50, x + 7, base, outlined(hex(0x9C6B4A), kInk, 3));
    p.circle(x, base - 78, 40, outlined(hex(0x5DAF4E), kInk, 3));
    p.circle(x - 22, base - 60, 26, outlined(hex(0x67BA57), kInk, 3));
    p.circle(x + 22, base - 62, 26, outlined(hex(0x67BA57), kInk, 3));
    p.circle(x - 10, base - 92, 14, solid(Rgba{1, 1, 1, 0.18f}));
}

void lamp(Paint& p, float x, float base) {
    p.circle(x, base - 96, 22, blurred(Rgba{1, 0.93f, 0.55f, 0.45f}, 18));
    p.rect(x - 4, base - 90, x + 4, base, outlined(hex(0x5B6470), hex(0x3A4048), 2));
    p.round_rect(x - 12, base - 110, x + 12, base - 86, 6,
                 outlined(hex(0xFFE9A0), hex(0x3A4048), 3));
    p.rect(x - 14, base - 114, x + 14, base - 108, solid(hex(0x3A4048)));
}

// The pavement the shoppers walk on, then a kerb and a lane of road before the next lawn.
void walk(Paint& p, float y) {
    const Rgba pavement = hex(0xEDE5D5);
    const Rgba kerb = hex(0xC9C0AE);
    p.rect(0, y - 18, 1080, y - 14, solid(hex(0xB9AE98)));
    p.rect(0, y - 14, 1080, y + 22, gradient(lighter(pavement, 0.2f), pavement));
    for (float x = 0; x < 1080; x += 48) {
        p.line({x, y - 14}, {x, y + 22}, 2, solid(darker(pavement, 0.08f)));
    }
    p.rect(0, y + 22, 1080, y + 28, solid(kerb));
    p.rect(0, y + 28, 1080, y + 60, gradient(hex(0x6B7480), hex(0x5B6470)));
    for (float x = 16; x < 1080; x += 80) {
        p.round_rect(x, y + 42, x + 44, y + 46, 2, solid(Rgba{1, 1, 1, 0.8f}));
    }
    p.rect(0, y + 60, 1080, y + 65, solid(kerb));
}

void lawn_details(Paint& p, float top, float bottom, int row) {
    const std::array<uint32_t, 4> flowers = {0xFF8FA3, 0xFFE066, 0xFFFFFF, 0xB99CFF};
    for (int i = 0; i < 14; ++i) {
        const float x = static_cast<float>((i * 149 + row * 61) % 1060) + 10;
        const float y =
            top + static_cast<float>((i * 53 + row * 29) % 1000) / 1000 * (bottom - top);
        p.circle(x, y, 5, solid(hex(flowers[static_cast<std::size_t>((i + row) % 4)])));
        p.circle(x, y, 2, solid(hex(0xF2B632)));
    }
    for (int i = 0; i < 10; ++i) {
        const float x = static_cast<float>((i * 211 + row * 97) % 1060) + 10;
        const float y =
            top + static_cast<float>((i * 71 + row * 43) % 1000) / 1000 * (bottom - top);
        p.line({x, y}, {x - 4, y - 10}, 3, solid(hex(0x6FB257)));
        p.line({x + 5, y}, {x + 7, y - 11}, 3, solid(hex(0x6FB257)));
    }
}

}  // namespace

void paint_street(Paint& p) {
    const float w = static_cast<float>(p.width());
    const float h = static_cast<float>(p.height());
    p.set_frame({});
    p.fill_all(hex(0x93CE76));
    const float scale = std::min(w / 1080, h / 1920);
    p.set_frame({(w - 1080 * scale) / 2, (h - 1920 * scale) / 2, scale});
    p.rect(0, 330, 1080, 1920, gradient(hex(0x9FD982), hex(0x86C56C)));
    sky(p);
    float lawn_top = 345;
    for (std::size_t i = 0; i < kWalks.size(); ++i) {
        lawn_details(p, lawn_top + 10, kWalks[i] - 30, static_cast<int>(i));
        lawn_top = kWalks[i] + 65;
    }
    lawn_details(p, lawn_top + 10, 1910, 6);
    // Trees stand on the lawns between shops; lamps light the walks.
    for (std::size_t i = 0; i < kWalks.size(); ++i) {
        const float base = kWalks[i] - 18;
        tree(p, kGaps[i % 3], base);
        tree(p, i % 2 == 0 ? 30 : 1050, base);
        walk(p, kWalks[i]);
        lamp(p, kGaps[(i + 1) % 3], kWalks[i] + 4);
    }
}

}  // namespace desktop
