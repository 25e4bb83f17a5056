// Reads a sprite name ("building/cafe/3", "shopper/7", "ui/panel") and picks the painter.
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "desktop/art.h"

namespace desktop {

namespace {

// Turns a sprite name into a call to one painter. paint_sprite hands the name to paint_picture,
// which tries prefixes and exact names in turn, parses what follows the prefix into an index or
// level, fits a drawing frame for most pictures and calls the painter. When that returns false,
// paint_sprite resets the frame and paints a placeholder instead. paint_label stands apart and
// draws text in whatever frame the paint has at that moment.
constexpr std::array<std::string_view, 6> kBuildingKinds = {"photocopy", "food",      "grocery",
                                                            "cafe",      "bookstore", "mall"};
// A name's position is the number handed to paint_goods, so "Food" is 1 and reordering the list
// changes the pictures.
constexpr std::array<std::string_view, 6> kGoods = {"Paper",     "Food", "BottledWater",
                                                    "BubbleTea", "Book", "Jewelry"};

// Accepts the text only when from_chars consumes all of it: "12" gives 12, while "", "3a", "+3"
// and a number too large for int give nothing. "-3" passes, so callers check the range themselves.
std::optional<int> whole_number(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

template <std::size_t N>
std::optional<int> index_of(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == name) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

// A 100 × 100 design box as large as fits, centred across, standing on the bottom or centred.
void fit_design_box(Paint& paint, bool stand_on_bottom) {
    const float w = static_cast<float>(paint.width());
    const float h = static_cast<float>(paint.height());
    const float side = std::min(w, h);
    // A 200 × 300 paint gives side 200 and scale 2, with the box starting at y 100 when standing
    // and y 50 when centred.
    paint.set_frame({(w - side) / 2, stand_on_bottom ? h - side : (h - side) / 2, side / 100});
}

bool paint_building_name(std::string_view rest, Paint& paint, Fonts& fonts) {
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) {
        return false;
    }
    // "cafe/3" splits into kind 3 and level 3; a second slash would land in the level part and
    // make whole_number refuse it.
    const std::optional<int> kind = index_of(kBuildingKinds, rest.substr(0, slash));
    const std::optional<int> level = whole_number(rest.substr(slash + 1));
    if (!kind || !level || *level < 1) {
        return false;
    }
    fit_design_box(paint, true);
    // Levels above 10 share the picture of level 10.
    paint_building(*kind, std::min(*level, 10), paint, fonts);
    return true;
}

bool paint_picture(std::string_view name, int step, Paint& paint, Fonts& fonts) {
    constexpr std::string_view building = "building/";
    constexpr std::string_view goods = "goods/";
    constexpr std::string_view shopper = "shopper/";
    if (name.starts_with(building)) {
        return paint_building_name(name.substr(building.size()), paint, fonts);
    }
    if (name == "lot/empty") {
        fit_design_box(paint, true);
        paint_empty_lot(paint, fonts);
        return true;
    }
    if (name.starts_with(goods)) {
        const std::optional<int> kind = index_of(kGoods, name.substr(goods.size()));
        if (!kind) {
            return false;
        }
        fit_design_box(paint, false);
        paint_goods(*kind, paint);
        return true;
    }
    if (name.starts_with(shopper)) {
        const std::optional<int> index = whole_number(name.substr(shopper.size()));
        if (!index || *index < 0) {
            return false;
        }
        fit_design_box(paint, true);
        // Shopper 14 is painted as 14 % 12 = 2. The remainder of a negative number would be
        // negative, hence the refusal above.
        paint_shopper(*index % 12, step, paint);
        return true;
    }
    constexpr std::string_view portrait = "portrait/";
    if (name.starts_with(portrait)) {
        const std::optional<int> index = whole_number(name.substr(portrait.size()));
        if (!index || *index < 0) {
            return false;
        }
        fit_design_box(paint, false);
        paint_portrait(*index, paint);
        return true;
    }
    if (name == "coin") {
        fit_design_box(paint, false);
        paint_coin(paint);
        return true;
    }
    if (name.starts_with("tutorial/")) {
        // The painter gets the full name, prefix included, and no frame is set for it here.
        return paint_tutorial(name, paint, fonts);
    }
    if (name == "ui/street") {
        paint_street(paint);
        return true;
    }
    if (name.starts_with("advert/")) {
        return paint_advert(name, paint, fonts);
    }
    // Only names that matched no branch above get here; an unknown "goods/" name has already
    // returned false.
    return paint_interface(name, paint, fonts);
}

}  // namespace

void paint_sprite(std::string_view name, int step, Paint& paint, Fonts& fonts) {
    if (!paint_picture(name, step, paint, fonts)) {
        paint.set_frame({});
        paint_placeholder(name, paint);
    }
}

void paint_label(Paint& paint, Fonts& fonts, std::string_view text, float cx, float cy, float size,
                 bool bold, Rgba colour) {
    // The text is rendered at its final pixel size: size 8 at scale 2 asks for 16 pixels, and size
    // 10 at scale 0.5 gives 5 and draws nothing.
    const int pixels = static_cast<int>(std::lround(size * paint.frame().scale));
    if (pixels < 6) {
        return;
    }
    if (SurfaceHandle surface = fonts.render(text, pixels, bold, 0, TTF_WRAPPED_ALIGN_CENTER)) {
        // The typeface's line box sits a little low; lift it to centre the capitals.
        paint.text(*surface, cx, cy - size * 0.04f, colour);
    }
}

}  // namespace desktop
