// The driver's `state` line: every manager's data fields as one line of JSON.
#pragma once

#include <string>

#include "platform/engine.h"

// One JSON object keyed by component class name, plus "Time" and the shoppers out per template.
std::string scene_state_json(engine::Engine& engine);
