// Scene objects: the active flags, the ordered children, names and paths, components.
#include <algorithm>

#include "platform/engine.h"

namespace engine {

// Keeps a tree in which each parent owns its children, while the scene's lists own the roots and
// templates. active_self_ is an object's own switch; active_in_hierarchy_ caches that switch
// combined with its ancestors', and refresh_active recomputes it down the subtree. Outside a
// build, set_active and attach tell the scene, which runs the component hooks. During a build only
// the flags change, and Scene::finish_build enables what is active at the end.
GameObject::GameObject(Scene& scene, std::string name, GameObject* parent, bool is_template)
    : scene_(&scene), name_(std::move(name)), parent_(parent), template_(is_template) {
    transform_.owner_ = this;
    refresh_active(parent_ ? parent_->active_in_hierarchy_ : true);
}

GameObject::~GameObject() = default;

void GameObject::set_active(bool active) {
    if (active == active_self_) {
        return;
    }
    // Hooks depend on the combined state, not on the object's own switch: turning on a child of an
    // inactive parent leaves this false before and after, so no hook runs until the parent is
    // activated.
    const bool was_active = active_in_hierarchy_;
    active_self_ = active;
    refresh_active(parent_ ? parent_->active_in_hierarchy_ : true);
    if (scene_->building_ || was_active == active_in_hierarchy_) {
        return;
    }
    if (active_in_hierarchy_) {
        scene_->object_activated(*this);
    } else {
        scene_->object_deactivated(*this);
    }
}

void GameObject::refresh_active(bool parent_active) {
    // A template stays outside the running scene, so nothing in it is ever active there.
    active_in_hierarchy_ = !template_ && active_self_ && parent_active;
    for (const auto& child : children_) {
        child->refresh_active(active_in_hierarchy_);
    }
}

std::vector<std::unique_ptr<GameObject>>& GameObject::siblings() const {
    if (parent_) {
        return parent_->children_;
    }
    return template_ ? scene_->templates_ : scene_->roots_;
}

int GameObject::sibling_index() const {
    const auto& list = siblings();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void GameObject::set_as_last_sibling() {
    auto& list = siblings();
    auto it = std::find_if(list.begin(), list.end(), [this](const std::unique_ptr<GameObject>& o) {
        return o.get() == this;
    });
    // Only this object changes place; the rest keep their order. With A moved, [A, B, C] becomes
    // [B, C, A].
    std::rotate(it, it + 1, list.end());
}

GameObject& GameObject::create_child(std::string name) {
    children_.push_back(
        std::unique_ptr<GameObject>(new GameObject(*scene_, std::move(name), this, template_)));
    return *children_.back();
}

// Follows one name per level, so "a/b" is child b of the first child named a. If that a has no b,
// a second a is not tried. Inactive children are found too.
GameObject* GameObject::find_child(std::string_view path) const {
    const std::vector<std::unique_ptr<GameObject>>* level = &children_;
    while (true) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        GameObject* next = nullptr;
        for (const auto& child : *level) {
            if (child->name_ == name) {
                next = child.get();
                break;
            }
        }
        if (!next || slash == std::string_view::npos) {
            return next;
        }
        level = &next->children_;
        path.remove_prefix(slash + 1);
    }
}

std::string GameObject::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

Component& GameObject::adopt(std::unique_ptr<Component> component) {
    Component& ref = *component;
    ref.owner_ = this;
    // A clone may arrive carrying its original's flags; resetting them makes the copy go through
    // awake, on_enable and start itself.
    ref.awoken_ = false;
    ref.started_ = false;
    ref.enabled_ = false;
    components_.push_back(std::move(component));
    // Components of a template stay off the scene's list, so the frame walks and finish_build
    // never reach them.
    if (!template_) {
        scene_->register_component(ref);
    }
    return ref;
}

void GameObject::attach(std::unique_ptr<Component> component) {
    Component& ref = adopt(std::move(component));
    if (!scene_->building_ && active_in_hierarchy_) {
        scene_->enable({&ref});
    }
}

}  // namespace engine
