// Runs a component's hook so that an exception escaping it is logged and the game goes on.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "platform/engine.h"

namespace engine::detail {

// The component's `state` name, or its class name when it has none.
std::string component_name(const Component& component);

// Writes "<component> <hook>: <what>" once, then counts its repeats (see Log::fault).
void log_hook_failure(Log& log, const Component& component, std::string_view hook,
                      std::string_view what);

template <class F>
void guarded_call(Log& log, const Component& component, std::string_view hook, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        log_hook_failure(log, component, hook, e.what());
    } catch (...) {
        log_hook_failure(log, component, hook, "unknown exception");
    }
}

}  // namespace engine::detail
