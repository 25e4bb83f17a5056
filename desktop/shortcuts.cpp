// Keys and the wheel, turned into the taps and scrolls a finger would make.
#include "desktop/shortcuts.h"

#include <cmath>
#include <optional>
#include <string>

#include "desktop/tap_router.h"

namespace desktop {

namespace {

// Turns keys and pointer positions into actions on scene objects. Most keys become a button name
// that goes through tap, which honours the same refusals as a finger; Escape first searches the
// tree for an open panel. The scroll lookup takes an output pixel into world space and searches
// the same tree, while row_pixels goes the other way, from world size to pixels. Both searches
// skip an inactive object with its whole subtree and take later siblings as drawn over earlier
// ones.
struct Panel {
    const char* name;
    const char* close;
};

// The panels Esc closes, each by the button a player would press to close it. A panel of a
// later build that is not listed is hidden directly.
constexpr Panel kPanels[] = {
    {"DeleteConfirm", "DeleteNo"},
    {"RatePanel", "RateLater"},
    {"MenuPanel", "MenuClose"},
    {"PowerUpsPanel", "PowerUpsClose"},
    {"LeaderboardPanel", "LeaderboardClose"},
    {"MissionsPanel", "MissionsClose"},
};

bool tap(engine::Scene& scene, const std::string& name) {
    engine::GameObject* object = scene.find(name);
    if (object == nullptr || engine::tap_refusal(*object) != nullptr) {
        return false;
    }
    // The button is not checked for null, so this relies on tap_refusal turning away objects
    // without one.
    object->get<engine::Button>()->click();
    return true;
}

// A listed panel sets close to its button's name. Any other name that ends in Panel, with
// something before it, also counts but leaves close null, which tells escape to hide it directly.
bool is_panel(const engine::GameObject& object, const char*& close) {
    for (const Panel& p : kPanels) {
        if (object.name() == p.name) {
            close = p.close;
            return true;
        }
    }
    close = nullptr;
    const std::string& n = object.name();
    return n.size() > 5 && n.compare(n.size() - 5, 5, "Panel") == 0;
}

// The topmost shown panel in drawing order: later children are drawn over earlier ones.
engine::GameObject* topmost_panel(engine::GameObject& object, const char*& close) {
    // The index is unsigned, so it is tested before it is decremented: three children are visited
    // as 2, 1, 0, and none ends the loop at once.
    for (std::size_t i = object.child_count(); i-- > 0;) {
        engine::GameObject& child = *object.child(i);
        if (!child.active_self()) {
            continue;
        }
        // Descendants are asked before the child itself, because a nested panel is drawn over the
        // one that holds it.
        if (engine::GameObject* inner = topmost_panel(child, close)) {
            return inner;
        }
        if (is_panel(child, close)) {
            return &child;
        }
    }
    return nullptr;
}

// Roots are searched from last to first, and only their descendants can count as panels, not the
// roots themselves.
bool escape(engine::Scene& scene) {
    for (std::size_t i = scene.root_count(); i-- > 0;) {
        engine::GameObject& root = *scene.root(i);
        if (!root.active_self()) {
            continue;
        }
        const char* close = nullptr;
        if (engine::GameObject* panel = topmost_panel(root, close)) {
            // When the close button is missing or refuses the tap, the panel is hidden instead, so
            // Escape still dismisses it.
            if (close != nullptr && tap(scene, close)) {
                return true;
            }
            panel->set_active(false);
            return true;
        }
    }
    // Reached only when no active root holds a shown panel.
    return tap(scene, "MenuButton");
}

void area_in(engine::GameObject& object, engine::Vector2 p, engine::ScrollArea*& topmost) {
    if (!object.active_self()) {
        return;
    }
    if (auto* area = object.get<engine::ScrollArea>(); area && rect_holds(object, p)) {
        // Each later match overwrites the earlier one, so after the full walk the area drawn last
        // remains. Children are searched even when their parent does not hold the point.
        topmost = area;
    }
    for (std::size_t i = 0; i < object.child_count(); ++i) {
        area_in(*object.child(i), p, topmost);
    }
}

}  // namespace

bool press_shortcut(engine::Scene& scene, Shortcut key) {
    switch (key) {
        case Shortcut::Escape:
            return escape(scene);
        case Shortcut::BuyShop0:
            return tap(scene, "ShopButton0");
        case Shortcut::BuyShop1:
            return tap(scene, "ShopButton1");
        case Shortcut::BuyShop2:
            return tap(scene, "ShopButton2");
        case Shortcut::Demolish:
            return tap(scene, "DemolishButton");
        case Shortcut::SpeedUp:
            return tap(scene, "SpeedUpButton");
        case Shortcut::PowerUps:
            return tap(scene, "PowerUpsButton");
        case Shortcut::Missions:
            return tap(scene, "MissionsButton");
        case Shortcut::Leaderboard:
            return tap(scene, "LeaderboardButton");
    }
    return false;
}

engine::ScrollArea* scroll_area_under_pixel(engine::Scene& scene, const ViewMapping& mapping,
                                            engine::Vector2 pixel) {
    const std::optional<engine::Vector2> world = pixel_to_world(mapping, pixel);
    engine::ScrollArea* topmost = nullptr;
    // A pixel with no world position skips the loop, and the result stays null.
    for (std::size_t i = 0; world && i < scene.root_count(); ++i) {
        area_in(*scene.root(i), *world, topmost);
    }
    return topmost;
}

float row_pixels(const engine::ScrollArea& area, const ViewMapping& mapping) {
    const engine::Transform& t = area.game_object().transform();
    const engine::Vector3 p = t.position();
    // The row height is in the list's local units, so its scale applies: a height of 0.5 at scale
    // 2 spans 1 world unit.
    const float h = area.row_height * t.lossy_scale().y;
    const engine::Vector2 a = world_to_pixel(mapping, {p.x, p.y});
    const engine::Vector2 b = world_to_pixel(mapping, {p.x, p.y + h});
    // Only the distance matters; the absolute value keeps it positive whichever way pixel y runs
    // against world y.
    return std::fabs(b.y - a.y);
}

}  // namespace desktop
