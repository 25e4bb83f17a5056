// A scene: its root objects and templates, and the searches the game and the driver make in it.
#include "platform/engine.h"

namespace engine {

namespace {

// Owns the scene's roots and templates and answers lookups over them. Templates sit in their own
// list, which the searches do not walk. Searches go depth first, a parent before its children;
// find skips inactive branches, while find_by_path can include them. Components are listed
// separately in registration order, and main_camera searches that list.
bool path_ends_with(std::string_view full, std::string_view tail) {
    if (full.size() < tail.size() || full.substr(full.size() - tail.size()) != tail) {
        return false;
    }
    // The tail must start at a whole name: "Play" matches "Menu/Play" but not "Menu/RePlay", where
    // the character before it is 'e'.
    return full.size() == tail.size() || full[full.size() - tail.size() - 1] == '/';
}

GameObject* find_in(GameObject& object, std::string_view name) {
    // Nothing below an inactive object is active, so the whole branch can be dropped.
    if (!object.active_in_hierarchy()) {
        return nullptr;
    }
    if (object.name() == name) {
        return &object;
    }
    for (std::size_t i = 0; i < object.child_count(); ++i) {
        if (GameObject* found = find_in(*object.child(i), name)) {
            return found;
        }
    }
    return nullptr;
}

void collect_by_path(GameObject& object, const std::string& path, std::string_view tail,
                     bool include_inactive, std::vector<GameObject*>& out) {
    if (!include_inactive && !object.active_in_hierarchy()) {
        return;
    }
    if (path_ends_with(path, tail)) {
        out.push_back(&object);
    }
    for (std::size_t i = 0; i < object.child_count(); ++i) {
        GameObject& child = *object.child(i);
        // The path is extended on the way down, which spares a climb to the root for each object.
        collect_by_path(child, path + "/" + child.name(), tail, include_inactive, out);
    }
}

}  // namespace

Scene::Scene(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

// After an earlier destroy_all the lists are empty, so this repeats no hook.
Scene::~Scene() {
    destroy_all();
}

GameObject& Scene::create(std::string name) {
    roots_.push_back(
        std::unique_ptr<GameObject>(new GameObject(*this, std::move(name), nullptr, false)));
    return *roots_.back();
}

GameObject& Scene::create_template(std::string name) {
    templates_.push_back(
        std::unique_ptr<GameObject>(new GameObject(*this, std::move(name), nullptr, true)));
    return *templates_.back();
}

GameObject* Scene::find(std::string_view name) const {
    for (const auto& root : roots_) {
        if (GameObject* found = find_in(*root, name)) {
            return found;
        }
    }
    return nullptr;
}

std::vector<GameObject*> Scene::find_by_path(std::string_view path, bool include_inactive) const {
    std::vector<GameObject*> found;
    if (path.empty()) {
        return found;
    }
    for (const auto& root : roots_) {
        collect_by_path(*root, root->name(), path, include_inactive, found);
    }
    return found;
}

Camera* Scene::main_camera() const {
    for (Component* component : components_) {
        auto* camera = dynamic_cast<Camera*>(component);
        // If several active cameras are marked main, the one registered first wins.
        if (camera && camera->is_main && camera->game_object().active_in_hierarchy()) {
            return camera;
        }
    }
    return nullptr;
}

std::vector<Component*> Scene::components_in_order() const {
    return components_;
}

void Scene::register_component(Component& component) {
    // deliver_start sorts by this number, so components waiting together start in registration
    // order, whatever order they were enabled in.
    component.order_ = next_order_++;
    components_.push_back(&component);
}

}  // namespace engine
