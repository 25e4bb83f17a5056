// Pixel to world through the camera's inverse, the engine's hit test, then the button's action.
#include "desktop/tap_router.h"

#include <algorithm>

namespace desktop {

bool rect_holds(const engine::GameObject& object, engine::Vector2 p) {
    const engine::Transform& t = object.transform();
    const engine::Vector3 centre = t.position();
    const engine::Vector3 scale = t.lossy_scale();
    const float w = t.size.x * scale.x;
    const float h = t.size.y * scale.y;
    // The position is where the pivot lies, not the middle: at x 0, width 100 and pivot 0.25 the
    // rect runs from -25 to 75. A negative scale swaps the edges, hence the min and max below;
    // points on an edge count as inside.
    const float x0 = centre.x - t.pivot.x * w;
    const float y0 = centre.y - t.pivot.y * h;
    return p.x >= std::min(x0, x0 + w) && p.x <= std::max(x0, x0 + w) &&
           p.y >= std::min(y0, y0 + h) && p.y <= std::max(y0, y0 + h);
}

namespace {

// In drawing order, so the field found last is the one on top.
void field_in(engine::GameObject& object, engine::Vector2 p, engine::InputField*& topmost) {
    // A hidden object hides its whole subtree, so its children are not visited.
    if (!object.active_self()) {
        return;
    }
    if (auto* field = object.get<engine::InputField>(); field && rect_holds(object, p)) {
        topmost = field;
    }
    // Children come after their parent and later siblings after earlier ones, each match
    // overwriting the last. A child is searched even when the point lies outside its parent's
    // rect.
    for (std::size_t i = 0; i < object.child_count(); ++i) {
        field_in(*object.child(i), p, topmost);
    }
}

// The topmost shown button of any state whose rect holds the point, in drawing order.
void button_in(engine::GameObject& object, engine::Vector2 p, engine::GameObject*& topmost) {
    if (!object.active_self()) {
        return;
    }
    if (object.get<engine::Button>() && rect_holds(object, p)) {
        topmost = &object;
    }
    for (std::size_t i = 0; i < object.child_count(); ++i) {
        button_in(*object.child(i), p, topmost);
    }
}

}  // namespace

engine::Button* greyed_under_pixel(engine::Scene& scene, const ViewMapping& mapping,
                                   engine::Vector2 pixel) {
    const std::optional<engine::Vector2> world = pixel_to_world(mapping, pixel);
    engine::GameObject* topmost = nullptr;
    // Without a world point the loop never runs and the result is null.
    for (std::size_t i = 0; world && i < scene.root_count(); ++i) {
        button_in(*scene.root(i), *world, topmost);
    }
    // The topmost button is chosen first and only then asked whether it is greyed, so a greyed
    // button lying under an ordinary one is not reported.
    return topmost ? engine::greyed_button(*topmost) : nullptr;
}

engine::GameObject* object_under_pixel(engine::Scene& scene, const ViewMapping& mapping,
                                       engine::Vector2 pixel) {
    const std::optional<engine::Vector2> world = pixel_to_world(mapping, pixel);
    if (!world) {
        return nullptr;
    }
    return engine::hit_test(scene, *world);
}

engine::InputField* field_under_pixel(engine::Scene& scene, const ViewMapping& mapping,
                                      engine::Vector2 pixel) {
    const std::optional<engine::Vector2> world = pixel_to_world(mapping, pixel);
    engine::InputField* topmost = nullptr;
    for (std::size_t i = 0; world && i < scene.root_count(); ++i) {
        field_in(*scene.root(i), *world, topmost);
    }
    return topmost;
}

void TapRouter::press(engine::Scene& scene, const ViewMapping& mapping, int64_t pointer,
                      engine::Vector2 pixel) {
    // A greyed-out button on top stops the finger: nothing beneath it is pressed.
    greyed_[pointer] = greyed_under_pixel(scene, mapping, pixel);
    // Both maps get an entry even when nothing was hit, so a new press by the same pointer
    // replaces whatever an earlier one left.
    pressed_[pointer] = greyed_[pointer] ? nullptr : object_under_pixel(scene, mapping, pixel);
}

bool TapRouter::release(engine::Scene& scene, const ViewMapping& mapping, int64_t pointer,
                        engine::Vector2 pixel) {
    const auto it = pressed_.find(pointer);
    // No press is on record for this pointer, for instance after cancel_all, so lifting it does
    // nothing.
    if (it == pressed_.end()) {
        return false;
    }
    const engine::GameObject* pressed = it->second;
    // The press is forgotten before any action runs, so an action that calls cancel_all cannot
    // disturb this release, which works from its local copies.
    pressed_.erase(it);
    const engine::Button* greyed = greyed_[pointer];
    greyed_.erase(pointer);
    if (pressed == nullptr && greyed != nullptr) {
        // A press on a greyed-out button tells the player why nothing happens.
        if (engine::Button* still = greyed_under_pixel(scene, mapping, pixel); still == greyed) {
            // The call goes through the pointer just found in the scene, since the remembered one
            // may no longer point at a live button.
            still->refuse();
        }
        return false;
    }
    engine::GameObject* object = object_under_pixel(scene, mapping, pixel);
    // The scene may have changed while the pointer was down, so the hit test and the refusal check
    // run afresh. The null test comes first because a press on empty space also remembers null,
    // and two nulls would otherwise match.
    if (!object || object != pressed || engine::tap_refusal(*object)) {
        return false;
    }
    object->get<engine::Button>()->click();
    return true;
}

}  // namespace desktop
