// The engine the game runs on: scene objects, components, frame loop, routines, time, random, logs.
#pragma once

#include <array>
#include <charconv>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

class Ads;
class Http;
class Notify;
class Backend;
class Prefs;
class Share;

namespace engine {

class Component;
class Engine;
class GameObject;
class Log;
class Scene;

struct Vector2 {
    float x = 0;
    float y = 0;
};

struct Vector3 {
    float x = 0;
    float y = 0;
    float z = 0;
};

struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;
    bool operator==(const Color&) const = default;
};

// A column-major 4x4 matrix, as the projection of a camera.
using Matrix4 = std::array<float, 16>;

// A picture is a name such as "building/grocery/3"; the front end's art resolves it.
using Sprite = std::string;

// Position, scale and interface rect of one object; world values follow the parents.
class Transform {
  public:
    Vector3 local_position;
    Vector3 local_scale{1, 1, 1};
    // Interface rect in local units, drawn and hit-tested around the position by the pivot.
    Vector2 size;
    Vector2 pivot{0.5f, 0.5f};

    // World position derived through the parents' positions and scales.
    Vector3 position() const;
    // Sets the local position so that the world position becomes `world`.
    void set_position(Vector3 world);
    // The product of the scales of this object and its parents.
    Vector3 lossy_scale() const;
    // Moves by a distance in world units along the object's own axes.
    void translate(float dx, float dy, float dz = 0);

  private:
    friend class GameObject;
    GameObject* owner_ = nullptr;
};

// Maps the objects and components of an original tree to those of its copy during instantiate.
class CloneMap {
  public:
    GameObject* map(GameObject* original) const;
    template <class T>
    T* map(T* original) const requires std::is_base_of_v<Component, T> {
        return static_cast<T*>(map_component(original));
    }
    void add(const GameObject* original, GameObject* copy);
    void add(const Component* original, Component* copy);

  private:
    Component* map_component(Component* original) const;
    std::unordered_map<const GameObject*, GameObject*> objects_;
    std::unordered_map<const Component*, Component*> components_;
};

// Receives the data fields of a component for the driver's `state` line.
class StateWriter {
  public:
    virtual ~StateWriter() = default;
    virtual void field(std::string_view name, bool value) = 0;
    virtual void field(std::string_view name, int64_t value) = 0;
    virtual void field(std::string_view name, double value) = 0;
    virtual void field(std::string_view name, std::string_view value) = 0;
    void field(std::string_view name, int value) { field(name, static_cast<int64_t>(value)); }
    // A float is written as the double with its shortest digits, so 2.9f reads 2.9, not
    // 2.9000000953674316.
    void field(std::string_view name, float value) {
        char digits[32];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        double widened = 0;
        std::from_chars(digits, end, widened);
        field(name, widened);
    }
    void field(std::string_view name, const char* value) { field(name, std::string_view(value)); }
    void field(std::string_view name, const std::string& value) {
        field(name, std::string_view(value));
    }
    // Nested records and lists: begin, write fields (names are ignored inside lists), end.
    virtual void begin_object(std::string_view name) = 0;
    virtual void end_object() = 0;
    virtual void begin_list(std::string_view name) = 0;
    virtual void end_list() = 0;
};

// ---------------------------------------------------------------------------------------------
// Routines: C++20 coroutines run by the engine between frames.

// What a routine yields to wait for the next frame.
struct NextFrame {};
inline constexpr NextFrame next_frame{};

// The result of an asynchronous call; completed on the frame loop through the main-thread queue.
template <class T>
class Pending {
  public:
    Pending() : state_(std::make_shared<State>()) {}
    bool done() const { return state_->done; }
    const T& value() const { return state_->value; }
    // Completes the result; called on the frame loop only.
    void complete(T value) const {
        state_->value = std::move(value);
        state_->done = true;
    }

  private:
    struct State {
        bool done = false;
        T value{};
    };
    std::shared_ptr<State> state_;
};

class Routine {
  public:
    struct promise_type {
        // Asked by the scheduler before each resume; null when the routine only waits a frame.
        std::function<bool()> ready;
        uint64_t yielded_frame = 0;
        Engine* engine = nullptr;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        std::suspend_always yield_value(NextFrame);
        std::suspend_always yield_value(int) { return yield_value(next_frame); }
        template <class T>
        auto await_transform(const Pending<T>& pending) {
            struct Awaiter {
                Pending<T> pending;
                promise_type* promise;
                bool await_ready() const { return pending.done(); }
                void await_suspend(std::coroutine_handle<>) {
                    Pending<T> p = pending;
                    promise->ready = [p] { return p.done(); };
                }
                const T& await_resume() const { return pending.value(); }
            };
            return Awaiter{pending, this};
        }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool done() const { return !handle_ || handle_.done(); }
    std::coroutine_handle<promise_type> release() { return std::exchange(handle_, {}); }

  private:
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    std::coroutine_handle<promise_type> handle_;
};

// ---------------------------------------------------------------------------------------------
// Components.

class Component {
  public:
    Component() = default;
    Component(const Component&) = default;
    Component& operator=(const Component&) = default;
    virtual ~Component() = default;

    // Once, when the object is first active in the hierarchy (at the end of a scene build for
    // objects built active, in creation order).
    virtual void awake() {}
    // Each time the object becomes active in the hierarchy; right after awake the first time.
    virtual void on_enable() {}
    // Once, before the first update; after every awake of the scene build.
    virtual void start() {}
    // Every frame while active, in creation order; scaled time in engine().time().
    virtual void update() {}
    // When the object stops being active in the hierarchy, and when its scene unloads; its
    // routines are already stopped.
    virtual void on_disable() {}
    // Application events, delivered between frames to every active component.
    virtual void on_application_pause(bool paused) { (void)paused; }
    virtual void on_application_focus(bool focused) { (void)focused; }
    virtual void on_application_quit() {}
    // After the frame's routines, to draw immediate-mode labels.
    virtual void on_gui() {}
    // When the scene that holds the object is unloaded, after every on_disable; only for
    // components that had their awake.
    virtual void on_destroy() {}

    // A copy of this component for instantiate; the CRTP base below provides it.
    virtual std::unique_ptr<Component> clone() const = 0;
    // After a tree is copied: points references into the original tree at the copy.
    virtual void remap(const CloneMap& map) { (void)map; }
    // The class name under which `state` lists the component; empty for components it skips.
    virtual std::string_view state_name() const { return {}; }
    // Writes the component's data fields for `state`.
    virtual void write_state(StateWriter& out) const { (void)out; }

    GameObject& game_object() const { return *owner_; }
    Transform& transform() const;
    Scene& scene() const;
    Engine& engine() const;

    // Starts a routine on this component: its first step runs before this call returns.
    void start_routine(Routine routine);
    // Stops every routine started on this component.
    void stop_all_routines();

  private:
    friend class GameObject;
    friend class Scene;
    GameObject* owner_ = nullptr;
    uint64_t order_ = 0;
    bool awoken_ = false;
    bool started_ = false;
    bool enabled_ = false;
};

// Gives each component type its clone.
template <class Derived>
class ComponentBase : public Component {
  public:
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

// ---------------------------------------------------------------------------------------------
// Scene objects.

class GameObject {
  public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }

    // Runs on_enable (and awake the first time) of every component that becomes active in the
    // hierarchy, or on_disable of every one that stops, before it returns.
    void set_active(bool active);
    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }

    GameObject* parent() const { return parent_; }
    std::size_t child_count() const { return children_.size(); }
    GameObject* child(std::size_t i) const { return children_.at(i).get(); }
    // Position among the parent's children (or among the scene's roots).
    int sibling_index() const;
    void set_as_last_sibling();
    // A new empty child, last in order.
    GameObject& create_child(std::string name);
    // A descendant by slash path of names ("Panel/Buy"), or null.
    GameObject* find_child(std::string_view path) const;
    // Slash path of names from the root to this object.
    std::string path() const;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    // Adds a component; on a running scene's active object its awake and on_enable run at once.
    template <class T>
    T& add() {
        auto component = std::make_unique<T>();
        T& ref = *component;
        attach(std::move(component));
        return ref;
    }
    template <class T>
    T* get() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    Scene& scene() const { return *scene_; }
    // A template lives outside the running scene: never updated nor found.
    bool is_template() const { return template_; }

    // Deep-copies `original` with its components as the last child of `parent`, named
    // "<name>(Clone)"; an active copy gets its awake and on_enable before this returns.
    static GameObject& instantiate(const GameObject& original, GameObject& parent);

  private:
    friend class Scene;
    friend class Transform;
    GameObject(Scene& scene, std::string name, GameObject* parent, bool is_template);
    // Takes the component in without running any hook; attach adds the hooks a running scene owes.
    Component& adopt(std::unique_ptr<Component> component);
    void attach(std::unique_ptr<Component> component);
    void refresh_active(bool parent_active);
    std::vector<std::unique_ptr<GameObject>>& siblings() const;
    static std::unique_ptr<GameObject> copy_tree(const GameObject& original, GameObject& parent,
                                                 CloneMap& map);

    Scene* scene_;
    std::string name_;
    GameObject* parent_;
    bool template_;
    bool active_self_ = true;
    bool active_in_hierarchy_ = false;
    Transform transform_;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

// ---------------------------------------------------------------------------------------------
// Widgets: state only, drawn by the front end and read by tests.

enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, Center, MiddleRight };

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

// ---------------------------------------------------------------------------------------------
// Scenes.

class Scene {
  public:
    explicit Scene(Engine& engine, std::string name);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return name_; }
    Engine& engine() const { return engine_; }

    // A new root object of the running scene.
    GameObject& create(std::string name);
    // A new template: kept with the scene, never updated nor found.
    GameObject& create_template(std::string name);
    std::size_t root_count() const { return roots_.size(); }
    GameObject* root(std::size_t i) const { return roots_.at(i).get(); }

    // The active object of the running scene with exactly this name, or null.
    GameObject* find(std::string_view name) const;
    // Active objects whose slash path ends with `path` ("PowerUpSpawn/Buy"); with
    // `include_inactive`, switched-off objects of the running scene as well.
    std::vector<GameObject*> find_by_path(std::string_view path,
                                          bool include_inactive = false) const;
    // The camera marked main, or null.
    Camera* main_camera() const;
    // Every live component, in creation order (the update order).
    std::vector<Component*> components_in_order() const;

  private:
    friend class Engine;
    friend class GameObject;
    friend class Component;
    // A routine started on a component; a running one is only marked stopped, and its frame is
    // destroyed when it next suspends.
    struct RoutineSlot {
        Component* owner = nullptr;
        std::coroutine_handle<Routine::promise_type> handle;
        bool running = false;
        bool stopped = false;
    };

    void register_component(Component& component);
    void object_activated(GameObject& object);
    void object_deactivated(GameObject& object);
    void enable(const std::vector<Component*>& components);
    void disable(const std::vector<Component*>& components);
    void finish_build();
    void deliver_start();
    void run_updates();
    void run_routines();
    void run_gui();
    void broadcast(std::string_view hook, const std::function<void(Component&)>& event);
    std::vector<Component*> live_components() const;
    void add_routine(Component& owner, Routine routine);
    void resume(RoutineSlot& slot);
    void stop_routines(Component& owner);
    void clear_routines();
    void destroy_all();

    Engine& engine_;
    std::string name_;
    // True while the builder runs and while the scene unloads: objects change without hooks.
    bool building_ = true;
    uint64_t next_order_ = 0;
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<std::unique_ptr<GameObject>> templates_;
    std::vector<Component*> components_;
    std::vector<Component*> pending_start_;
    std::vector<std::unique_ptr<RoutineSlot>> routines_;
};

// ---------------------------------------------------------------------------------------------
// Time, random numbers, logs.

class Time {
  public:
    // Scaled seconds of the current frame: unscaled × time scale.
    float delta_time() const { return unscaled_delta_time_ * time_scale; }
    // Real seconds of the current frame.
    float unscaled_delta_time() const { return unscaled_delta_time_; }
    double time() const { return time_; }
    double unscaled_time() const { return unscaled_time_; }
    uint64_t frame_count() const { return frame_count_; }

    float time_scale = 1;
    float fixed_delta_time = 0.02f;
    // Frames per second the front end aims at; -1 for as fast as it can.
    int target_frame_rate = 60;

  private:
    friend class Engine;
    float unscaled_delta_time_ = 0;
    double time_ = 0;
    double unscaled_time_ = 0;
    uint64_t frame_count_ = 0;
};

class Random {
  public:
    void seed(uint64_t seed) { generator_.seed(seed); }
    // A whole number from [lo, hi); lo when hi <= lo.
    int range(int lo, int hi);
    // A fractional number from [lo, hi], both ends included.
    float range(float lo, float hi);

  private:
    std::mt19937_64 generator_{1};
};

enum class LogLevel { Debug, Error };

class Log {
  public:
    using Sink = std::function<void(LogLevel, std::string_view)>;
    void debug(std::string_view line);
    void error(std::string_view line);
    // An error from a place that may fail again every frame (a component's hook, a tap): the
    // first "<place>: <what>" is written, the same one again is only counted until
    // write_repeat_counts.
    void fault(std::string_view place, std::string_view what);
    // Writes "<line> … repeated N times" for each fault counted since it was written, and
    // forgets them, so the next one is written in full again.
    void write_repeat_counts();
    // Every later line goes to the sink as well; returns an id for remove_sink. A sink may log:
    // its line reaches every sink before the call returns.
    int add_sink(Sink sink);
    void remove_sink(int id);

  private:
    void write(LogLevel level, std::string_view line);
    // Held while the sinks run, so a sink is never removed under another thread's line; the same
    // thread may come back in through a sink that logs.
    std::recursive_mutex mutex_;
    // How many lines are being delivered on the thread holding the lock: a sink that logs on
    // every line would otherwise never return.
    int depth_ = 0;
    int next_id_ = 0;
    std::vector<std::pair<int, std::shared_ptr<const Sink>>> sinks_;
    // Faults written since the last count, with how often each came again, in first-seen order.
    std::vector<std::pair<std::string, uint64_t>> repeats_;
    std::unordered_map<std::string, std::size_t> repeat_index_;
};

// Collects log lines for tests while it lives.
class LogCapture {
  public:
    explicit LogCapture(Log& log);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::vector<std::string> debug_lines() const;
    std::vector<std::string> error_lines() const;
    // Whether any captured line, debug or error, holds this text.
    bool contains(std::string_view text) const;

  private:
    Log& log_;
    int id_;
    mutable std::mutex mutex_;
    std::vector<std::pair<LogLevel, std::string>> lines_;
};

// Completions posted from other threads, delivered on the frame loop at the start of a frame.
class MainThreadQueue {
  public:
    void post(std::function<void()> work);
    // Runs everything posted so far; called by the frame loop. When one throws, the exception
    // goes on to the caller and the work after it waits for the next drain.
    void drain();
    // Whether anything waits for the next drain; safe from any thread.
    bool has_work() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> work_;
};

// An immediate-mode label drawn this frame from on_gui.
struct GuiLabel {
    float x, y, width, height;
    std::string text;
    int font_size;
    Color color;
    TextAlign alignment;
    bool bold;
};

// What the application gives the game: web addresses, device identifier, screen, quitting.
struct Application {
    std::string device_unique_identifier = "headless-device-0001";
    int screen_width = 1080;
    int screen_height = 1920;
    // Opens a web address; the desktop hands it to the system's browser. False when no browser
    // could be asked to open it (the desktop then puts the address on the clipboard).
    std::function<bool(const std::string&)> open_url;
    // Base address of the game's web server ("http://127.0.0.1:PORT"); empty when offline.
    std::string server_url;
    bool quit_requested = false;
    // The player's sound switch; while off, no sound reaches the front end.
    bool sound_on = true;
    // The player's text size in percent (100, 125 or 150): the front end draws every label that
    // much larger, still no larger than its box allows.
    int text_percent = 100;
};

// Services of the platform that the game reaches through the engine.
struct Services {
    Prefs* prefs = nullptr;
    // Null when the game runs without them (offline, or a test that gives none).
    Http* http = nullptr;
    Notify* notify = nullptr;
    // The game's account and leaderboard service; null when the game runs offline.
    Backend* backend = nullptr;
    // The advertising client; null when the game shows no adverts at all.
    Ads* ads = nullptr;
    // Whether an asynchronous request is still on its way; the driver's `settle` waits on it.
    std::function<bool()> requests_pending;
    // Saves and shares a picture of the screen; null where the platform has no way to.
    Share* share = nullptr;
};

// ---------------------------------------------------------------------------------------------
// The engine: scene registry and the frame loop.

class Engine {
  public:
    using SceneBuilder = std::function<void(Scene&)>;

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void register_scene(std::string name, SceneBuilder builder);
    bool has_scene(std::string_view name) const;
    // Builds the scene now, replacing the current one: awake of all, then start of all. Asked
    // from inside a frame, a build or an event, it waits for the end of the frame like load_scene.
    bool load_scene_now(std::string_view name);
    // Swaps to the scene at the end of the current frame; false for an unknown name.
    bool load_scene(std::string_view name);
    Scene* scene() const { return scene_.get(); }

    // Runs one frame of `unscaled_seconds` real time, in the documented order.
    void step(float unscaled_seconds);
    void send_pause(bool paused);
    void send_focus(bool focused);
    void send_quit();
    // Unloads the scene (every on_disable, then every on_destroy) and writes the counts of
    // repeated faults. The application calls it while the store the scene saves to and the
    // log's sinks still live; the destructor only does what is left.
    void shutdown();

    Time& time() { return time_; }
    Random& random() { return random_; }
    Log& log() { return log_; }
    MainThreadQueue& main_thread() { return main_thread_; }
    Application& application() { return application_; }
    Services& services() { return services_; }
    Prefs& prefs() const;

    // Labels drawn by on_gui during the last frame.
    const std::vector<GuiLabel>& gui_labels() const { return gui_labels_; }
    void draw_label(GuiLabel label) { gui_labels_.push_back(std::move(label)); }
    // Sounds asked for since the front end last took them.
    std::vector<std::string> take_sounds();
    void queue_sound(std::string clip) {
        if (application_.sound_on) {
            sounds_.push_back(std::move(clip));
        }
    }

  private:
    std::unordered_map<std::string, SceneBuilder> builders_;
    std::unique_ptr<Scene> scene_;
    std::string pending_scene_;
    Time time_;
    Random random_;
    Log log_;
    MainThreadQueue main_thread_;
    Application application_;
    Services services_;
    std::vector<GuiLabel> gui_labels_;
    std::vector<std::string> sounds_;
    // Depth of frames, builds and events in progress: a scene swap asked for inside waits for the
    // end of the frame, so the scene never disappears under its own running code.
    int dispatching_ = 0;
    // Unscaled time at which the counts of repeated faults are next written.
    double next_repeat_count_ = 0;
};

}  // namespace engine
