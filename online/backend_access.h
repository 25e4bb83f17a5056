// How the online components reach the account service, and what they log when there is none.
#pragma once

#include <string>

#include "platform/backend.h"
#include "platform/engine.h"

// The error report of a call made while the game runs without a server.
inline constexpr const char* kNoServerReport = "Offline: the game runs without a server";

inline Backend* backend_of(const engine::Component& component) {
    return component.engine().services().backend;
}

// Writes "Log In Error : " and the report to the debug log, the line every failed call leaves.
inline void log_backend_error(const engine::Component& component, const std::string& report) {
    component.engine().log().debug("Log In Error : " + report);
}
