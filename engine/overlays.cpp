// Which overlay is on top, and what it covers: the one rule the window, the driver and keys ask.
#include "platform/engine.h"

namespace engine {

namespace {

// Drawing order: a parent before its children, children in order. Once `after` has been passed
// (or from the start when it is null), the last shown overlay met is the one on top.
void overlays_in(GameObject& object, const GameObject* after, bool& passed, GameObject*& topmost) {
    if (!object.active_self()) {
        if (&object == after) {
            passed = true;
        }
        return;
    }
    if (passed && object.get<Overlay>()) {
        topmost = &object;
    }
    if (&object == after) {
        passed = true;
    }
    for (std::size_t i = 0; i < object.child_count(); ++i) {
        overlays_in(*object.child(i), after, passed, topmost);
    }
}

GameObject* topmost_after(const Scene& scene, const GameObject* after) {
    bool passed = after == nullptr;
    GameObject* topmost = nullptr;
    for (std::size_t i = 0; i < scene.root_count(); ++i) {
        overlays_in(*scene.root(i), after, passed, topmost);
    }
    return topmost;
}

}  // namespace

GameObject* topmost_overlay(const Scene& scene) {
    return topmost_after(scene, nullptr);
}

GameObject* covered_by(const GameObject& object) {
    return topmost_after(object.scene(), &object);
}

}  // namespace engine
