// Turns presses of the mouse and fingers into button presses, by the rule the headless tap uses.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "desktop/view_mapping.h"
#include "platform/engine.h"

namespace desktop {

// Whether the object's rect, carried into the world, holds the world point.
bool rect_holds(const engine::GameObject& object, engine::Vector2 world_point);

// The object a finger on this output pixel would press, or null.
engine::GameObject* object_under_pixel(engine::Scene& scene, const ViewMapping& mapping,
                                       engine::Vector2 pixel);

// The topmost active text field whose rect holds the pixel, or null; fields take a tap to start
// typing whether or not they carry a button.
engine::InputField* field_under_pixel(engine::Scene& scene, const ViewMapping& mapping,
                                      engine::Vector2 pixel);

// The greyed-out button a finger on this pixel meets (see engine::greyed_button), or null.
engine::Button* greyed_under_pixel(engine::Scene& scene, const ViewMapping& mapping,
                                   engine::Vector2 pixel);

// A press becomes a click when the same pointer is lifted over the same object, as a player
// expects from a button: sliding off it cancels.
class TapRouter {
  public:
    void press(engine::Scene& scene, const ViewMapping& mapping, int64_t pointer,
               engine::Vector2 pixel);
    // Whether the release clicked a button (its action has run by then).
    bool release(engine::Scene& scene, const ViewMapping& mapping, int64_t pointer,
                 engine::Vector2 pixel);
    // Forgets presses in progress, when the scene they began on is gone.
    void cancel_all() {
        pressed_.clear();
        greyed_.clear();
    }

  private:
    // Compared by address only, never followed: the object may be gone by the release.
    std::unordered_map<int64_t, const engine::GameObject*> pressed_;
    // A press that met only a greyed-out button; compared by address as well.
    std::unordered_map<int64_t, const engine::Button*> greyed_;
};

}  // namespace desktop
