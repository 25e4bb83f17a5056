// Keys and the wheel, turned into the taps and scrolls a finger would make.
#include "desktop/shortcuts.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "desktop/tap_router.h"

namespace desktop {

namespace {

// A control pressed by a key: by the tap's own rules, and never through an overlay on top of it.
bool tap(engine::Scene& scene, const std::string& name) {
    engine::GameObject* object = scene.find(name);
    if (object == nullptr) {
        return false;
    }
    if (engine::Button* greyed = engine::greyed_button(*object)) {
        greyed->refuse();
        return false;
    }
    if (engine::tap_refusal(*object) != nullptr || engine::covered_by(*object) != nullptr) {
        return false;
    }
    object->get<engine::Button>()->click();
    return true;
}

// Esc closes or skips what is on top, by the button a player would press for it; a panel the
// player must answer has none and stays. With nothing up, Esc opens the menu.
bool escape(engine::Scene& scene) {
    engine::GameObject* top = engine::topmost_overlay(scene);
    if (top == nullptr) {
        return tap(scene, "MenuButton");
    }
    engine::Button* dismiss = top->get<engine::Overlay>()->dismiss;
    if (dismiss == nullptr || engine::tap_refusal(dismiss->game_object()) != nullptr ||
        engine::covered_by(dismiss->game_object()) != nullptr) {
        return false;
    }
    dismiss->click();
    return true;
}

// The frame-time display only shows or hides a label, so it answers under every overlay.
bool toggle_frame_time(engine::Scene& scene) {
    const std::vector<engine::GameObject*> found = scene.find_by_path("FPSCounter", true);
    if (found.empty()) {
        return false;
    }
    found.front()->set_active(!found.front()->active_self());
    return true;
}

// A control the focus may rest on: one a finger could press now, under no overlay, that does
// something (a panel's backing only swallows taps).
bool focusable(const engine::GameObject& object) {
    const engine::Button* button = object.get<engine::Button>();
    return button && !button->on_click.empty() && !object.get<engine::Overlay>() &&
           engine::tap_refusal(object) == nullptr && engine::covered_by(object) == nullptr;
}

// In drawing order, the order a player reads the panel in.
void controls_in(engine::GameObject& object, std::vector<engine::Button*>& out) {
    if (!object.active_self()) {
        return;
    }
    if (engine::Button* button = object.get<engine::Button>(); button && focusable(object)) {
        out.push_back(button);
    }
    for (std::size_t i = 0; i < object.child_count(); ++i) {
        controls_in(*object.child(i), out);
    }
}

// Hidden ones too: a ring left on a control that was hidden must not come back with it.
void focused_in(engine::GameObject& object, std::vector<engine::Button*>& out) {
    if (engine::Button* button = object.get<engine::Button>(); button && button->focused) {
        out.push_back(button);
    }
    for (std::size_t i = 0; i < object.child_count(); ++i) {
        focused_in(*object.child(i), out);
    }
}

std::vector<engine::Button*> focused_buttons(engine::Scene& scene) {
    std::vector<engine::Button*> focused;
    for (std::size_t i = 0; i < scene.root_count(); ++i) {
        focused_in(*scene.root(i), focused);
    }
    return focused;
}

bool focus_next(engine::Scene& scene) {
    std::vector<engine::Button*> controls;
    if (engine::GameObject* top = engine::topmost_overlay(scene)) {
        controls_in(*top, controls);
    } else {
        for (std::size_t i = 0; i < scene.root_count(); ++i) {
            controls_in(*scene.root(i), controls);
        }
    }
    std::size_t next = 0;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (controls[i]->focused) {
            next = i + 1;
        }
    }
    for (engine::Button* b : focused_buttons(scene)) {
        b->focused = false;
    }
    if (controls.empty()) {
        return false;
    }
    controls[next % controls.size()]->focused = true;
    return true;
}

bool press_focused(engine::Scene& scene) {
    for (engine::Button* b : focused_buttons(scene)) {
        if (focusable(b->game_object())) {
            b->click();
            return true;
        }
    }
    return false;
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
        case Shortcut::FrameTime:
            return toggle_frame_time(scene);
        case Shortcut::FocusNext:
            return focus_next(scene);
        case Shortcut::PressFocused:
            return press_focused(scene);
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
