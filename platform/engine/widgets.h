// Widgets: state only, drawn by the front end and read by tests; and how a finger meets them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/geometry.h"

namespace engine {

class Log;
class Scene;

class Text : public ComponentBase<Text> {
  public:
    std::string text;
    float font_size = 40;
    Color color{0, 0, 0, 1};
    TextAlign alignment = TextAlign::Center;
    bool bold = false;
};

class Image : public ComponentBase<Image> {
  public:
    Sprite sprite;
    Color color;
    // Share of the picture drawn from the left, 0 to 1.
    float fill_amount = 1;
    bool accepts_taps = true;
};

class SpriteRenderer : public ComponentBase<SpriteRenderer> {
  public:
    Sprite sprite;
    Color color;
    bool flip_x = false;
};

// A list of calls configured by the scene builder; invoke() runs them in order.
class Action {
  public:
    // A call of an operation on a component; instantiate points it at the copy's component.
    template <class T, class F>
    void add(T& target, F operation) {
        calls_.push_back(
            Call{&target, [operation](Component* c) { operation(static_cast<T&>(*c)); }});
    }
    // A call that needs no scene object.
    void add(std::function<void()> call);
    void invoke() const;
    // Runs the calls in order; an exception escaping one is a fault of `place` in the log (see
    // Log::fault), and the calls after it still run.
    void invoke(Log& log, std::string_view place) const;
    bool empty() const { return calls_.empty(); }
    void remap(const CloneMap& map);

  private:
    // A call that needs no scene object has no target and ignores the pointer it is given.
    struct Call {
        Component* target;
        std::function<void(Component*)> run;
    };
    std::vector<Call> calls_;
};

class Button : public ComponentBase<Button> {
  public:
    bool interactable = true;
    Action on_click;
    // Presses the button as a finger does, for the driver and the window: a handler that
    // throws is logged as "tap on <object path>: <what>" and the game goes on, as after a
    // failing update.
    void click();
    void remap(const CloneMap& map) override { on_click.remap(map); }
};

class InputField : public ComponentBase<InputField> {
  public:
    std::string text;
    std::string placeholder;
    // Most characters the field takes; 0 for no limit.
    int character_limit = 0;
};

class AudioSource : public ComponentBase<AudioSource> {
  public:
    // Name of the sound; the front end synthesises it.
    std::string clip;
    float volume = 1;
    // Asks the front end to play the clip at the end of this frame.
    void play();
};

// A list the player scrolls: the front end adds the steps of the wheel and of drags, and the
// list's own component takes them in its next update.
class ScrollArea : public ComponentBase<ScrollArea> {
  public:
    // Rows asked for since the list last took them; positive moves further down the list.
    int pending_rows = 0;
    // One row's height in the object's own units, for turning a drag into rows.
    float row_height = 100;
};

class Camera : public ComponentBase<Camera> {
  public:
    float near_clip = 0.3f;
    float far_clip = 1000;
    bool is_main = true;
    Matrix4 projection{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// Why a finger on this object would not press its button, or null when it would.
const char* tap_refusal(const GameObject& object);
// The topmost tappable object whose rect holds the world point (x, y), in drawing order.
GameObject* hit_test(Scene& scene, Vector2 world_point);

}  // namespace engine
