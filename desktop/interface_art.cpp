// Interface frames (buttons, cards, bars, badges, rows, selection) and icons, sized in pixels.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "desktop/art.h"

namespace desktop {

namespace {

constexpr Rgba kInk = hex(0x4A3F55);

// Colours as 0xRRGGBB: `top` and `bottom` shade the face, `lip` fills the slab showing below it,
// and `line` outlines both.
struct ButtonLook {
    uint32_t top, bottom, lip, line;
};

constexpr ButtonLook kWarm{0xFFD25E, 0xFFA12B, 0xD9771A, 0xB0560F};
constexpr ButtonLook kGreen{0x8BE06A, 0x46B955, 0x2E8B3E, 0x23692F};
constexpr ButtonLook kRed{0xFF8A7A, 0xE5484D, 0xB3323A, 0x8A2430};

// Strokes, glows and most radii scale from the shorter side, so a long thin frame does not get
// strokes sized for its length.
float shortest(const Paint& p) {
    return static_cast<float>(std::min(p.width(), p.height()));
}

// A chunky pressable button: soft shadow, a darker lip below, a glossy top.
void button(Paint& p, const ButtonLook& look) {
    const float w = static_cast<float>(p.width());
    const float h = static_cast<float>(p.height());
    // The cap at half the width keeps the corners of a tall narrow button from overlapping: at 20
    // × 100 the radius is 10, not 32.
    const float r = std::min(h * 0.32f, w * 0.5f);
    const float lip = std::max(2.0f, h * 0.08f);
    const float line = std::max(1.5f, shortest(p) * 0.035f);
    // Painted back to front. On a 200 × 50 button the lip is 4 pixels: the slab ends at 48.5 and
    // the face at 44.5, which leaves those 4 pixels of slab visible under the face.
    p.round_rect(2, lip + 2, w - 2, h - 0.5f, r, blurred(Rgba{0, 0, 0, 0.25f}, lip));
    p.round_rect(1, lip, w - 1, h - 1.5f, r, outlined(hex(look.lip), hex(look.line), line));
    p.round_rect(1, 1, w - 1, h - 1.5f - lip, r,
                 gradient(hex(look.top), hex(look.bottom), hex(look.line), line));
    p.round_rect(r * 0.45f + line, line * 1.6f, w - r * 0.45f - line, (h - lip) * 0.46f, r * 0.6f,
                 solid(Rgba{1, 1, 1, 0.3f}));
}

// `radius_share` is a share of the shorter side, held between 3 and 48 pixels: 0.08 of a 100 pixel
// side gives 8, while a 20 pixel side would give 1.6 and gets 3. `shadow` is in pixels and both
// offsets the blur and shortens the card to make room for it; zero paints no shadow.
void card(Paint& p, uint32_t fill, uint32_t edge, float radius_share, float shadow) {
    const float w = static_cast<float>(p.width());
    const float h = static_cast<float>(p.height());
    const float r = std::clamp(shortest(p) * radius_share, 3.0f, 48.0f);
    const float line = std::max(1.5f, shortest(p) * 0.012f);
    if (shadow > 0) {
        p.round_rect(shadow, shadow * 1.8f, w - shadow, h - 0.5f, r,
                     blurred(Rgba{0, 0, 0, 0.22f}, shadow * 1.6f));
    }
    const float bottom = h - 1 - shadow;
    // Three passes: a darker slab, a shorter fill that leaves a strip of it at the bottom, then
    // the outline again, because the fill covers the inner part of the first one. With a height of
    // 200 and a shadow of 4 the slab ends at 195 and the fill at 191.
    p.round_rect(1, 1, w - 1, bottom, r, outlined(darker(hex(fill), 0.06f), hex(edge), line));
    p.round_rect(1, 1, w - 1, bottom - std::max(2.0f, h * 0.02f), r, solid(hex(fill)));
    p.round_rect(1, 1, w - 1, bottom, r, line_only(hex(edge), line));
}

// A full-width bar, top or bottom of the screen: warm cream so dark ink reads on it, a lit
// top edge and a darker bottom edge; opaque, as it hides the street behind it.
void topbar(Paint& p) {
    const float w = static_cast<float>(p.width());
    const float h = static_cast<float>(p.height());
    const float edge = std::max(2.0f, h * 0.025f);
    p.rect(0, 0, w, h, gradient(hex(0xFFF6DA), hex(0xFFE1A0)));
    // Faint diagonal stripes, like a shop's awning seen from below.
    for (float x = -h; x < w; x += h * 0.5f) {
        // Each stripe leans right by the bar's full height, so the loop starts at -h to reach the
        // top left corner. For a height of 80 the first runs from (-80, 80) to (0, 0) and the next
        // starts 40 pixels further on.
        p.line({x, h}, {x + h, 0}, h * 0.12f, solid(Rgba{1, 1, 1, 0.18f}));
    }
    // The edges come after the stripes, which would otherwise run across them.
    p.rect(0, 0, w, edge, solid(Rgba{1, 1, 1, 0.8f}));
    p.rect(0, h - edge * 1.5f, w, h, solid(hex(0xD9A55A)));
}

void badge(Paint& p) {
    const float w = static_cast<float>(p.width());
    const float h = static_cast<float>(p.height());
    // Half the height as radius gives a pill, or nearly a circle when the paint is square.
    const float r = h / 2;
    const float line = std::max(1.5f, h * 0.08f);
    p.round_rect(1, 2, w - 1, h - 0.5f, r, blurred(Rgba{0, 0, 0, 0.25f}, 2));
    p.round_rect(1, 1, w - 1, h - 2, r,
                 gradient(hex(0x9479F2), hex(0x5B3FC4), Rgba{1, 1, 1, 1}, line));
    p.round_rect(r * 0.6f, h * 0.16f, w - r * 0.6f, h * 0.42f, r * 0.4f,
                 solid(Rgba{1, 1, 1, 0.22f}));
}

void selection(Paint& p) {
    const float w = static_cast<float>(p.width());
    const float h = static_cast<float>(p.height());
    const float glow = std::max(3.0f, shortest(p) * 0.06f);
    const float r = std::clamp(shortest(p) * 0.12f, 4.0f, 40.0f);
    // Four rings step inwards and grow more opaque, from 0.16 to 0.46, towards the solid line at
    // `glow`. With a shorter side of 100, `glow` is 6 and the insets are 0, 1.5, 3 and 4.5.
    for (int i = 0; i < 4; ++i) {
        const float inset = glow * static_cast<float>(i) / 4;
        p.round_rect(
            inset, inset, w - inset, h - inset, r,
            line_only(Rgba{1, 0.9f, 0.35f, 0.16f + 0.1f * static_cast<float>(i)}, glow / 4 + 0.5f));
    }
    p.round_rect(glow, glow, w - glow, h - glow, r,
                 line_only(hex(0xFFE066), std::max(2.0f, glow * 0.5f)));
    // The fill is only 12% opaque, so whatever the selection frame is laid over still shows
    // through.
    p.round_rect(glow, glow, w - glow, h - glow, r, solid(Rgba{1, 0.95f, 0.6f, 0.12f}));
}

// Icons live in a 100 × 100 design box centred in the paint.
void icon_frame(Paint& p) {
    const float w = static_cast<float>(p.width());
    const float h = static_cast<float>(p.height());
    const float side = std::min(w, h);
    // The frame is an origin and a scale: a 200 × 100 paint gives origin (50, 0) and scale 1, so
    // the icon is centred and keeps its proportions.
    p.set_frame({(w - side) / 2, (h - side) / 2, side / 100});
}

void demolish_icon(Paint& p) {
    p.ellipse(50, 92, 34, 4, blurred(Rgba{0, 0, 0, 0.2f}, 3));
    // A hammer swung across a cracked brick.
    p.round_rect(14, 62, 60, 88, 4, outlined(hex(0xE07A5F), kInk, 3));
    p.line({14, 75}, {60, 75}, 2, solid(kInk));
    p.line({37, 62}, {37, 75}, 2, solid(kInk));
    p.polygon({{44, 62}, {40, 70}, {46, 74}, {42, 82}}, line_only(kInk, 2));
    p.line({44, 58}, {82, 18}, 9, outlined(hex(0xC98B4F), kInk, 2.5f));
    // The head is painted after the handle so that it covers the handle's upper end.
    p.polygon({{56, 16}, {74, -2}, {98, 22}, {80, 40}},
              gradient(hex(0xD5DCE4), hex(0x8E9AA8), kInk, 3));
    p.line({66, 10}, {84, 28}, 3, solid(Rgba{1, 1, 1, 0.5f}));
}

void lightning_icon(Paint& p) {
    p.circle(50, 50, 44, blurred(Rgba{1, 0.9f, 0.3f, 0.35f}, 14));
    p.polygon({{58, 4}, {22, 56}, {46, 56}, {38, 96}, {80, 38}, {54, 38}},
              gradient(hex(0xFFF07A), hex(0xFFC21A), hex(0xB07A00), 4));
    p.line({52, 16}, {36, 44}, 3, solid(Rgba{1, 1, 1, 0.6f}));
}

void fast_forward_icon(Paint& p) {
    const Ink ink = gradient(Rgba{1, 1, 1, 1}, hex(0xE6F2FF), kInk, 4);
    p.polygon({{10, 20}, {50, 50}, {10, 80}}, ink);
    // The second arrow starts at x = 46, before the first one's tip at 50, and overlaps it; the
    // order decides which lies on top.
    p.polygon({{46, 20}, {88, 50}, {46, 80}}, ink);
}

void close_icon(Paint& p) {
    p.circle(51, 53, 44, blurred(Rgba{0, 0, 0, 0.25f}, 5));
    p.circle(50, 50, 44, gradient(hex(0xFF8A7A), hex(0xE5484D), Rgba{1, 1, 1, 1}, 6));
    p.line({34, 34}, {66, 66}, 11, solid(Rgba{1, 1, 1, 1}));
    p.line({66, 34}, {34, 66}, 11, solid(Rgba{1, 1, 1, 1}));
}

// 32-bit FNV-1a: the multiplication wraps on purpose, and the cast keeps bytes above 127 from
// being sign-extended where char is signed. The result depends on the name alone, so a name keeps
// its tint from run to run.
uint32_t name_hash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (const char c : name) {
        h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    }
    return h;
}

Rgba pastel(float hue) {
    const float h = hue * 6;
    const float x = 1 - std::abs(std::fmod(h, 2.0f) - 1);
    Rgba c{1, 1, 1, 1};
    switch (static_cast<int>(h) % 6) {
        case 0:
            c = {1, x, 0, 1};
            break;
        case 1:
            c = {x, 1, 0, 1};
            break;
        case 2:
            c = {0, 1, x, 1};
            break;
        case 3:
            c = {0, x, 1, 1};
            break;
        case 4:
            c = {x, 0, 1, 1};
            break;
        default:
            c = {1, 0, x, 1};
            break;
    }
    return lighter(c, 0.6f);
}

}  // namespace

// The frame is first reset so that the button, card and bar painters work in pixels; only the icon
// branch replaces it with the design box. An unknown icon name returns false with that box still
// set, though nothing has been painted.
bool paint_interface(std::string_view name, Paint& p, Fonts&) {
    p.set_frame({});
    if (name == "ui/button") {
        button(p, kWarm);
    } else if (name == "ui/button/green") {
        button(p, kGreen);
    } else if (name == "ui/button/red") {
        button(p, kRed);
    } else if (name == "ui/panel") {
        card(p, 0xFFF8EC, 0xE0C9A6, 0.08f, std::max(2.0f, shortest(p) * 0.02f));
    } else if (name == "ui/note") {
        card(p, 0x2F6E4A, 0x22543A, 0.25f, std::max(2.0f, shortest(p) * 0.05f));
    } else if (name == "ui/banner") {
        card(p, 0xB3323A, 0x8A2430, 0.25f, std::max(2.0f, shortest(p) * 0.05f));
    } else if (name == "ui/row") {
        card(p, 0xFFFDF8, 0xE6D9C2, 0.2f, std::max(1.5f, shortest(p) * 0.04f));
    } else if (name == "ui/topbar") {
        topbar(p);
    } else if (name == "ui/badge") {
        badge(p);
    } else if (name == "ui/selection") {
        selection(p);
    } else if (name.starts_with("ui/icon/")) {
        icon_frame(p);
        // 8 is the length of "ui/icon/", so "ui/icon/close" leaves "close".
        const std::string_view icon = name.substr(8);
        if (icon == "demolish") {
            demolish_icon(p);
        } else if (icon == "powerups") {
            lightning_icon(p);
        } else if (icon == "speedup") {
            fast_forward_icon(p);
        } else if (icon == "close") {
            close_icon(p);
        } else if (icon == "missions") {
            // Painted by a function shared through art.h, which relies on the 100 × 100 box set by
            // icon_frame above.
            paint_order_icon(p);
        } else {
            return false;
        }
    } else {
        return false;
    }
    return true;
}

void paint_placeholder(std::string_view name, Paint& p) {
    const float w = static_cast<float>(p.width());
    const float h = static_cast<float>(p.height());
    // The remainder picks one of 360 hues and keeps the value below 1, as `pastel` needs; a
    // remainder of 90 becomes 0.25. Different names may share a tint.
    const Rgba tint = pastel(static_cast<float>(name_hash(name) % 360) / 360.0f);
    const float r = std::clamp(shortest(p) * 0.15f, 2.0f, 32.0f);
    p.round_rect(1, 1, w - 1, h - 1, r,
                 gradient(lighter(tint, 0.3f), tint, darker(tint, 0.4f),
                          std::max(1.5f, shortest(p) * 0.03f)));
}

}  // namespace desktop
