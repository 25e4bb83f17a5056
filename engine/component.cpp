// A component's way to its object, scene and engine, and the name the error log gives it.
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/guarded_call.h"
#include "platform/engine.h"

namespace engine {

// Everything here is reached through the owning object: a component asks its owner for the
// transform and the scene, and the scene for the engine, so GameObject::adopt must have set owner_
// first. The naming helpers build the "<component> <hook>" text that guarded_call's failures are
// logged under.
Transform& Component::transform() const {
    return owner_->transform();
}

Scene& Component::scene() const {
    return owner_->scene();
}

Engine& Component::engine() const {
    return scene().engine();
}

namespace detail {

std::string component_name(const Component& component) {
    if (!component.state_name().empty()) {
        return std::string(component.state_name());
    }
    const char* mangled = typeid(component).name();
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(mangled);
}

void log_hook_failure(Log& log, const Component& component, std::string_view hook,
                      std::string_view what) {
    std::string place = component_name(component);
    place += ' ';
    place += hook;
    log.fault(place, what);
}

}  // namespace detail
}  // namespace engine
