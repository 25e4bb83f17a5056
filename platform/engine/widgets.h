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
    // Rows the box is cut into, one a line of the text, each laid out on its own and centred in
    // its row, so that one long line moves no other (0: the text is laid out as one block). A
    // line too wide for its row is drawn smaller, or with `elide` cut short with "…" at the
    // asked size.
    int rows = 0;
    bool elide = false;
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
    // The control the keyboard's focus is on: drawn with a ring, pressed by Return.
    bool focused = false;
    Action on_click;
    // What a press does while the button is greyed out (not interactable): a sign that it
    // cannot act now, never the act itself.
    Action on_refused;
    // Presses the button as a finger does, for the driver and the window: a handler that
    // throws is logged as "tap on <object path>: <what>" and the game goes on, as after a
    // failing update.
    void click();
    // A finger's or key's press on the greyed-out button: runs on_refused, logged as click is.
    void refuse();
    void remap(const CloneMap& map) override {
        on_click.remap(map);
        on_refused.remap(map);
    }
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

// A line plot across the object's rect: runs of points in the plot's own units, the line
// broken between runs, and spans of x shaded (time the town was away). The front end draws it;
// the labels of its axes are Text objects of their own.
class LinePlot : public ComponentBase<LinePlot> {
  public:
    struct Point {
        double x = 0;
        double y = 0;
        bool operator==(const Point&) const = default;
    };
    struct Span {
        double from = 0;
        double to = 0;
        bool operator==(const Span&) const = default;
    };
    std::vector<std::vector<Point>> runs;
    std::vector<Span> shaded;
    // The window of the plot's units the rect shows: x from left to right, y from bottom up.
    double x_min = 0;
    double x_max = 1;
    double y_min = 0;
    double y_max = 1;
    Color line{0.25f, 0.16f, 0.09f, 1};
    // Under the line, down to y_min.
    Color fill{1, 0.84f, 0.16f, 0.55f};
    Color shade{0.45f, 0.42f, 0.4f, 0.35f};
    // The line's thickness as a share of the rect's height.
    float thickness = 0.012f;
};

class Camera : public ComponentBase<Camera> {
  public:
    float near_clip = 0.3f;
    float far_clip = 1000;
    bool is_main = true;
    Matrix4 projection{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// A panel, dialog or full-screen layer that stands over everything drawn before it while it is
// shown: a finger or a key meant for anything beneath it does nothing. Among the overlays shown,
// the one drawn last is on top. `dismiss` is the button Esc presses to close or skip it; null
// for a panel the player must answer.
class Overlay : public ComponentBase<Overlay> {
  public:
    Button* dismiss = nullptr;
    void remap(const CloneMap& map) override { dismiss = map.map(dismiss); }
};

// Why a finger on this object would not press its button, or null when it would.
const char* tap_refusal(const GameObject& object);
// The button a press on this object meets although it cannot act: shown, taking taps, under no
// overlay, but greyed out; null otherwise.
Button* greyed_button(GameObject& object);
// The shown overlay drawn last, or null when none is up.
GameObject* topmost_overlay(const Scene& scene);
// The topmost shown overlay drawn after `object` (over it, or inside it), or null: a finger on
// the object meets that overlay first.
GameObject* covered_by(const GameObject& object);
// The topmost tappable object whose rect holds the world point (x, y), in drawing order; null
// when an overlay covers it, since the finger meets the overlay first.
GameObject* hit_test(Scene& scene, Vector2 world_point);

}  // namespace engine
