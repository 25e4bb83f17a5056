// The correspondence between an original tree and its copy, used while instantiating.
#include "platform/engine.h"

namespace engine {

GameObject* CloneMap::map(GameObject* original) const {
    auto it = objects_.find(original);
    return it == objects_.end() ? original : it->second;
}

Component* CloneMap::map_component(Component* original) const {
    auto it = components_.find(original);
    return it == components_.end() ? original : it->second;
}

void CloneMap::add(const GameObject* original, GameObject* copy) {
    objects_[original] = copy;
}

void CloneMap::add(const Component* original, Component* copy) {
    components_[original] = copy;
}

}  // namespace engine
