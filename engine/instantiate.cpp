// Copies of object trees: deep copy with cloned components, then references pointed at the copy.
#include "platform/engine.h"

namespace engine {

namespace {

void remap_tree(GameObject& object, const CloneMap& map) {
    for (const auto& component : object.components()) {
        component->remap(map);
    }
    for (std::size_t i = 0; i < object.child_count(); ++i) {
        remap_tree(*object.child(i), map);
    }
}

}  // namespace

std::unique_ptr<GameObject> GameObject::copy_tree(const GameObject& original, GameObject& parent,
                                                  CloneMap& map) {
    std::unique_ptr<GameObject> copy(
        new GameObject(*parent.scene_, original.name_, &parent, parent.template_));
    map.add(&original, copy.get());
    copy->active_self_ = original.active_self_;
    copy->transform_ = original.transform_;
    copy->transform_.owner_ = copy.get();
    for (const auto& component : original.components_) {
        map.add(component.get(), &copy->adopt(component->clone()));
    }
    for (const auto& child : original.children_) {
        copy->children_.push_back(copy_tree(*child, *copy, map));
    }
    return copy;
}

GameObject& GameObject::instantiate(const GameObject& original, GameObject& parent) {
    CloneMap map;
    std::unique_ptr<GameObject> root = copy_tree(original, parent, map);
    root->name_ += "(Clone)";
    GameObject& copy = *root;
    parent.children_.push_back(std::move(root));
    copy.refresh_active(parent.active_in_hierarchy_);
    // Every reference must point into the copy before any hook of the copy can use it.
    remap_tree(copy, map);
    if (!copy.scene_->building_ && copy.active_in_hierarchy_) {
        copy.scene_->object_activated(copy);
    }
    return copy;
}

}  // namespace engine
