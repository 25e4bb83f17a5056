// Scene objects: a name, an active flag, children, a transform and components.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/geometry.h"

namespace engine {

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

}  // namespace engine
