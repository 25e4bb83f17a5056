// The per-frame walks over a scene's components: update, on_gui and the application events.
#include "engine/guarded_call.h"
#include "platform/engine.h"

namespace engine {

// The walks take this list when they begin, so an object created or switched on during the
// walk joins from the next frame, while one switched off during it is skipped at its turn.
std::vector<Component*> Scene::live_components() const {
    std::vector<Component*> out;
    out.reserve(components_.size());
    for (Component* c : components_) {
        if (c->enabled_ && c->owner_->active_in_hierarchy_) {
            out.push_back(c);
        }
    }
    return out;
}

void Scene::run_updates() {
    Log& log = engine_.log();
    for (Component* c : live_components()) {
        if (c->started_ && c->enabled_ && c->owner_->active_in_hierarchy_) {
            detail::guarded_call(log, *c, "update", [c] { c->update(); });
        }
    }
}

void Scene::run_gui() {
    Log& log = engine_.log();
    for (Component* c : live_components()) {
        if (c->started_ && c->enabled_ && c->owner_->active_in_hierarchy_) {
            detail::guarded_call(log, *c, "on_gui", [c] { c->on_gui(); });
        }
    }
}

void Scene::broadcast(std::string_view hook, const std::function<void(Component&)>& event) {
    Log& log = engine_.log();
    for (Component* c : live_components()) {
        if (c->enabled_ && c->owner_->active_in_hierarchy_) {
            detail::guarded_call(log, *c, hook, [c, &event] { event(*c); });
        }
    }
}

}  // namespace engine
