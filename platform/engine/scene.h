// Scenes: the tree of running objects, its templates, and the routines started on its components.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"

namespace engine {

class Camera;
class Engine;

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
    std::size_t template_count() const { return templates_.size(); }
    GameObject* template_root(std::size_t i) const { return templates_.at(i).get(); }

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

}  // namespace engine
