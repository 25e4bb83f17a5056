// One frame of the town built from given tuning data and a given saved game, as a start plays it.
#pragma once

#include "platform/engine.h"
#include "platform/prefs.h"
#include "scenes/town_data.h"
#include "scenes/town_scene.h"

inline void play_one_town_frame(const TownData& data, Prefs& prefs) {
    engine::Engine engine;
    engine.services().prefs = &prefs;
    engine.random().seed(7);
    register_town_scene(engine, data, TownOptions{});
    engine.load_scene_now("town");
    engine.step(1.0f / 60.0f);
}
