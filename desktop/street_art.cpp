// The street behind the town: sky and rooftops up top, then six walks of pavement and kerb
// along the lot rows, lawns with trees and lamps between them.
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/town_layout.h"
#include "desktop/art.h"

namespace desktop {

namespace {

constexpr Rgba kInk = hex(0x4A5A4A);
constexpr float kWidth = town_layout::kCanvasWidth;
constexpr float kHeight = town_layout::kCanvasHeight;

// Walks and lawn gaps in canvas units counted from the top-left corner, as the painter draws.
constexpr float from_top(float canvas_y) {
    return kHeight / 2 - canvas_y;
}
constexpr float from_left(float canvas_x) {
    return kWidth / 2 + canvas_x;
}

// The walks run along the shoppers' rows of the town, so shoppers tread the pavement.
constexpr std::array<float, town_layout::kLotRows> walks() {
    std::array<float, town_layout::kLotRows> y{};
    for (int row = 0; row < town_layout::kLotRows; ++row) {
        y[static_cast<std::size_t>(row)] = from_top(town_layout::row_canvas_y(row));
    }
    return y;
}
constexpr std::array<float, town_layout::kLotRows> kWalks = walks();

// Between the lots of a row the lawn shows, with a tree or a lamp in each gap.
constexpr std::array<float, town_layout::kLotsPerRow - 1> gaps() {
    std::array<float, town_layout::kLotsPerRow - 1> x{};
    for (std::size_t i = 0; i < x.size(); ++i) {
        x[i] = from_left((town_layout::kLotColumns[i] + town_layout::kLotColumns[i + 1]) / 2);
    }
    return x;
}
constexpr std::array<float, town_layout::kLotsPerRow - 1> kGaps = gaps();

void sky(Paint& p) {
    p.rect(0, 0, kWidth, 330, gradient(hex(0xA8DEFA), hex(0xE2F5FF)));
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
    p.rect(0, 318, kWidth, 345, solid(hex(0x7DBF62)));
    for (float x = 10; x < kWidth; x += 36) {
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
    p.rect(0, y - 18, kWidth, y - 14, solid(hex(0xB9AE98)));
    p.rect(0, y - 14, kWidth, y + 22, gradient(lighter(pavement, 0.2f), pavement));
    for (float x = 0; x < kWidth; x += 48) {
        p.line({x, y - 14}, {x, y + 22}, 2, solid(darker(pavement, 0.08f)));
    }
    p.rect(0, y + 22, kWidth, y + 28, solid(kerb));
    p.rect(0, y + 28, kWidth, y + 60, gradient(hex(0x6B7480), hex(0x5B6470)));
    for (float x = 16; x < kWidth; x += 80) {
        p.round_rect(x, y + 42, x + 44, y + 46, 2, solid(Rgba{1, 1, 1, 0.8f}));
    }
    p.rect(0, y + 60, kWidth, y + 65, solid(kerb));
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
    const float scale = std::min(w / kWidth, h / kHeight);
    p.set_frame({(w - kWidth * scale) / 2, (h - kHeight * scale) / 2, scale});
    p.rect(0, 330, kWidth, kHeight, gradient(hex(0x9FD982), hex(0x86C56C)));
    sky(p);
    float lawn_top = 345;
    for (std::size_t i = 0; i < kWalks.size(); ++i) {
        lawn_details(p, lawn_top + 10, kWalks[i] - 30, static_cast<int>(i));
        lawn_top = kWalks[i] + 65;
    }
    lawn_details(p, lawn_top + 10, kHeight - 10, 6);
    // Trees stand on the lawns between shops; lamps light the walks.
    for (std::size_t i = 0; i < kWalks.size(); ++i) {
        const float base = kWalks[i] - 18;
        tree(p, kGaps[i % kGaps.size()], base);
        tree(p, i % 2 == 0 ? 30 : 1050, base);
        walk(p, kWalks[i]);
        lamp(p, kGaps[(i + 1) % kGaps.size()], kWalks[i] + 4);
    }
}

}  // namespace desktop
