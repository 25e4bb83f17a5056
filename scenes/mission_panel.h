// The missions manager with its scene values, and the missions panel with its slot rows.
#pragma once

#include "platform/engine.h"
#include "scenes/town_data.h"

class Manager_Mission;

// The manager object, set up from missions.json; its awake restores the saved missions.
Manager_Mission& make_mission_manager(engine::Scene& scene, const MissionsData& data);
// The panel "MissionsPanel" (shut at start) under `canvas`, opened by `opener`, whose button
// also gets the badge counting the orders that can be claimed now.
void make_mission_panel(engine::Scene& scene, engine::GameObject& canvas, Manager_Mission& manager,
                        const MissionsData& data, engine::Button& opener);
