// Widget behaviour: button actions, sounds, and which object a finger on the screen presses.
#include <algorithm>
#include <exception>
#include <string>

#include "platform/engine.h"

namespace engine {

void Action::add(std::function<void()> call) {
    calls_.push_back(Call{nullptr, [call = std::move(call)](Component*) { call(); }});
}

void Action::invoke() const {
    // A call may rebind this very action (a button that changes its own handler), so the walk
    // runs over the calls as they were when the tap came.
    const std::vector<Call> calls = calls_;
    for (const Call& call : calls) {
        call.run(call.target);
    }
}

void Action::invoke(Log& log, std::string_view place) const {
    const std::vector<Call> calls = calls_;
    for (const Call& call : calls) {
        try {
            call.run(call.target);
        } catch (const std::exception& e) {
            log.fault(place, e.what());
        } catch (...) {
            log.fault(place, "unknown exception");
        }
    }
}

void Action::remap(const CloneMap& map) {
    for (Call& call : calls_) {
        if (call.target) {
            call.target = map.map(call.target);
        }
    }
}

void Button::click() {
    on_click.invoke(engine().log(), "tap on " + game_object().path());
}

void Button::refuse() {
    on_refused.invoke(engine().log(), "refused tap on " + game_object().path());
}

Button* greyed_button(GameObject& object) {
    Button* button = object.get<Button>();
    if (button == nullptr || button->interactable || !object.active_in_hierarchy() ||
        covered_by(object) != nullptr) {
        return nullptr;
    }
    const Image* image = object.get<Image>();
    return image && !image->accepts_taps ? nullptr : button;
}

void AudioSource::play() {
    engine().queue_sound(clip);
}

const char* tap_refusal(const GameObject& object) {
    if (!object.active_in_hierarchy()) {
        return "not active";
    }
    if (const Image* image = object.get<Image>(); image && !image->accepts_taps) {
        return "does not accept taps";
    }
    const Button* button = object.get<Button>();
    if (!button) {
        return "no button";
    }
    if (!button->interactable) {
        return "not interactable";
    }
    return nullptr;
}

namespace {

bool rect_holds(const GameObject& object, Vector2 point) {
    const Transform& t = object.transform();
    const Vector3 centre = t.position();
    const Vector3 scale = t.lossy_scale();
    const float width = t.size.x * scale.x;
    const float height = t.size.y * scale.y;
    const float x0 = centre.x - t.pivot.x * width;
    const float y0 = centre.y - t.pivot.y * height;
    // A negative scale mirrors the rect; its edges still bound the same area.
    const float left = std::min(x0, x0 + width);
    const float right = std::max(x0, x0 + width);
    const float bottom = std::min(y0, y0 + height);
    const float top = std::max(y0, y0 + height);
    return point.x >= left && point.x <= right && point.y >= bottom && point.y <= top;
}

// Drawing order: a parent before its children, children in order; what is drawn last is on top.
void hit_in(GameObject& object, Vector2 point, GameObject*& topmost) {
    if (!object.active_in_hierarchy()) {
        return;
    }
    if (object.get<Button>() && !tap_refusal(object) && rect_holds(object, point)) {
        topmost = &object;
    }
    for (std::size_t i = 0; i < object.child_count(); ++i) {
        hit_in(*object.child(i), point, topmost);
    }
}

}  // namespace

GameObject* hit_test(Scene& scene, Vector2 world_point) {
    GameObject* topmost = nullptr;
    for (std::size_t i = 0; i < scene.root_count(); ++i) {
        hit_in(*scene.root(i), world_point, topmost);
    }
    return topmost && !covered_by(*topmost) ? topmost : nullptr;
}

}  // namespace engine
