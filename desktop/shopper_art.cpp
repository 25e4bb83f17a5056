// Walking shoppers: twelve colourings, two per shop kind, in two strides.
#include <array>

#include "desktop/art.h"

namespace desktop {

namespace {

// Draws one walking shopper from simple shapes: the index picks colours and clothing, the step
// picks how far the limbs swing. Later shapes cover earlier ones, so the order runs from the
// ground shadow through legs, back arm, body and front arm to the head. The figure stands around x
// 50 with y growing downwards, the hat's top at 5 and the feet near 92.
constexpr Rgba kInk = hex(0x3B3346);
// Shirts follow the colour of the shop kind the pair of shoppers belongs to.
constexpr std::array<uint32_t, 6> kShirts = {0x4F93E0, 0xEF6A4F, 0x52B95E,
                                             0xF28DB2, 0x8D6CD9, 0xF2B632};
constexpr std::array<uint32_t, 4> kSkins = {0xF6D2B5, 0xE0AC84, 0xB97A56, 0x8D5A3B};
constexpr std::array<uint32_t, 5> kHair = {0x3B2A20, 0x6B4226, 0xE1B45A, 0x2B2B2B, 0xB5542D};
constexpr std::array<uint32_t, 3> kTrousers = {0x3C4A6B, 0x5A4A3A, 0x4E5D4A};

}  // namespace

void paint_shopper(int index, int step, Paint& p) {
    // Neighbouring indexes share a kind: 0 and 1 give 0, 10 and 11 give 5, and 12 starts again at
    // 0. The index must not be negative, or the table lookups leave their arrays.
    const int kind = (index / 2) % 6;
    const bool second = index % 2 == 1;
    const Rgba shirt = second ? lighter(hex(kShirts[static_cast<std::size_t>(kind)]), 0.3f)
                              : hex(kShirts[static_cast<std::size_t>(kind)]);
    // Stepping by 3 through four skins visits each one: indexes 0 to 3 pick entries 1, 0, 3 and 2.
    const Rgba skin = hex(kSkins[static_cast<std::size_t>((index * 3 + 1) % 4)]);
    const Rgba hair = hex(kHair[static_cast<std::size_t>((index * 2 + kind) % 5)]);
    const Rgba trousers = hex(kTrousers[static_cast<std::size_t>(index % 3)]);
    const bool striding = step % 2 == 0;
    // Offset of each foot from x 50: 42 and 58 on even steps, 47.5 and 52.5 on odd ones.
    const float leg = striding ? 8 : 2.5f;
    const float arm = striding ? 7 : 2;

    p.ellipse(50, 95, 17, 3.5f, blurred(Rgba{0, 0, 0, 0.25f}, 3));
    // Legs and shoes.
    p.line({46, 66}, {50 - leg, 92}, 7.5f, outlined(trousers, kInk, 1.6f));
    p.line({54, 66}, {50 + leg, 92}, 7.5f, outlined(darker(trousers, 0.1f), kInk, 1.6f));
    p.ellipse(50 - leg + 1.5f, 93, 5, 3, outlined(hex(0x3A3A3A), kInk, 1.2f));
    p.ellipse(50 + leg + 1.5f, 93, 5, 3, outlined(hex(0x3A3A3A), kInk, 1.2f));
    // The back arm, the body, then the front arm.
    p.line({43, 45}, {43 - arm, 64}, 6, outlined(darker(shirt, 0.15f), kInk, 1.6f));
    p.round_rect(36, 39, 64, 71, 8, gradient(lighter(shirt, 0.15f), shirt, kInk, 1.8f));
    // Clothing tells the pair apart as well as shade: a dark centre line for the second, a light
    // patch for the first.
    if (second) {
        p.line({50, 41}, {50, 69}, 1.2f, solid(darker(shirt, 0.25f)));
    } else {
        p.round_rect(44, 52, 56, 60, 2, solid(lighter(shirt, 0.45f)));
    }
    p.line({57, 45}, {57 + arm, 64}, 6, outlined(shirt, kInk, 1.6f));
    p.circle(57 + arm, 65, 3.2f, outlined(skin, kInk, 1.2f));
    if (!second) {
        // The bag hangs from the front hand and swings with it: its left edge is at 60 when
        // striding, 55 otherwise.
        p.rect(57 + arm - 4, 66, 57 + arm + 4, 76, outlined(hex(0xFFF4D6), kInk, 1.4f));
        p.line({57 + arm - 2, 66}, {57 + arm, 64}, 1.2f, solid(kInk));
    }
    // Head, hair and face.
    p.circle(50, 24, 14, outlined(hair, kInk, 1.8f));
    // Smaller than the hair circle and set lower, so a rim of hair stays visible above the face.
    p.ellipse(51, 28, 11.5f, 11, outlined(skin, kInk, 1.6f));
    if (second) {
        p.ellipse(50, 15.5f, 16, 3.5f, outlined(darker(shirt, 0.2f), kInk, 1.4f));
        // Drawn after the brim so that the crown overlaps it.
        p.round_rect(40, 5, 60, 16, 5, outlined(darker(shirt, 0.2f), kInk, 1.4f));
    } else {
        p.ellipse(47, 17.5f, 10, 4.5f, solid(hair));
    }
    p.circle(47, 27, 1.7f, solid(kInk));
    p.circle(56, 27, 1.7f, solid(kInk));
    p.circle(45, 32, 2.2f, solid(Rgba{1, 0.45f, 0.5f, 0.35f}));
    p.circle(58, 32, 2.2f, solid(Rgba{1, 0.45f, 0.5f, 0.35f}));
    p.line({49, 33.5f}, {54, 33.5f}, 1.4f, solid(kInk));
}

}  // namespace desktop
