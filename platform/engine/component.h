// Components: the hooks the engine calls on a scene object's behaviours, and their copies for
// instantiate.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "platform/engine/routine.h"
#include "platform/engine/state_writer.h"

namespace engine {

class Component;
class Engine;
class GameObject;
class Scene;
class Transform;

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

}  // namespace engine
