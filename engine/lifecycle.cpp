// The hooks a component gets as its object is built, switched on and off, and unloaded.
#include <algorithm>

#include "engine/guarded_call.h"
#include "platform/engine.h"

namespace engine {

namespace {

void collect(GameObject& object, std::vector<Component*>& out) {
    for (const auto& component : object.components()) {
        out.push_back(component.get());
    }
    for (std::size_t i = 0; i < object.child_count(); ++i) {
        collect(*object.child(i), out);
    }
}

}  // namespace

void Scene::object_activated(GameObject& object) {
    std::vector<Component*> components;
    collect(object, components);
    enable(components);
}

void Scene::object_deactivated(GameObject& object) {
    std::vector<Component*> components;
    collect(object, components);
    disable(components);
}

// Every awake runs before any on_enable, so an on_enable may rely on the whole batch being awake.
// A hook may switch objects of the batch on or off; each check reads the state at that moment.
void Scene::enable(const std::vector<Component*>& components) {
    Log& log = engine_.log();
    for (Component* c : components) {
        if (!c->awoken_ && c->owner_->active_in_hierarchy_) {
            c->awoken_ = true;
            detail::guarded_call(log, *c, "awake", [c] { c->awake(); });
        }
    }
    for (Component* c : components) {
        if (!c->enabled_ && c->owner_->active_in_hierarchy_) {
            c->enabled_ = true;
            if (!c->started_) {
                pending_start_.push_back(c);
            }
            detail::guarded_call(log, *c, "on_enable", [c] { c->on_enable(); });
        }
    }
}

void Scene::disable(const std::vector<Component*>& components) {
    for (Component* c : components) {
        if (c->enabled_ && !c->owner_->active_in_hierarchy_) {
            stop_routines(*c);
        }
    }
    for (Component* c : components) {
        if (c->enabled_ && !c->owner_->active_in_hierarchy_) {
            c->enabled_ = false;
            detail::guarded_call(engine_.log(), *c, "on_disable", [c] { c->on_disable(); });
        }
    }
}

void Scene::finish_build() {
    building_ = false;
    // A copy, because an awake that instantiates adds to the list being walked.
    const std::vector<Component*> built = components_;
    enable(built);
    deliver_start();
}

void Scene::deliver_start() {
    std::vector<Component*> batch = std::exchange(pending_start_, {});
    std::stable_sort(batch.begin(), batch.end(),
                     [](const Component* a, const Component* b) { return a->order_ < b->order_; });
    for (Component* c : batch) {
        // One switched off meanwhile waits for its next on_enable, which queues it again.
        if (!c->started_ && c->enabled_ && c->owner_->active_in_hierarchy_) {
            c->started_ = true;
            detail::guarded_call(engine_.log(), *c, "start", [c] { c->start(); });
        }
    }
}

void Scene::destroy_all() {
    building_ = true;
    clear_routines();
    const std::vector<Component*> components = components_;
    for (Component* c : components) {
        if (c->enabled_) {
            c->enabled_ = false;
            detail::guarded_call(engine_.log(), *c, "on_disable", [c] { c->on_disable(); });
        }
    }
    for (Component* c : components) {
        if (c->awoken_) {
            detail::guarded_call(engine_.log(), *c, "on_destroy", [c] { c->on_destroy(); });
        }
    }
    // Routines started by the hooks above die with the scene as well.
    clear_routines();
    pending_start_.clear();
    components_.clear();
    roots_.clear();
    templates_.clear();
}

}  // namespace engine
