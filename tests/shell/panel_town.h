// The real town built from the game's data for the menu and prompt tests, with taps as a finger
// makes them and restarts on the same store.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "scenes/town_data.h"
#include "scenes/town_scene.h"
#include "services/memory_prefs.h"

class PanelTown {
  public:
    PanelTown() {
        std::string error;
        EXPECT_TRUE(load_town_data(SHOPSTREET_SOURCE_DIR "/data", data, error)) << error;
        start();
    }

    // A fresh engine on the same store, as after the game was killed: no saves on the way out.
    void start() {
        engine = std::make_unique<engine::Engine>();
        engine->services().prefs = &prefs;
        engine->random().seed(7);
        register_town_scene(*engine, data, options);
        engine->load_scene_now("town");
        frames(1);
    }

    engine::GameObject* find(const std::string& path) const {
        const std::vector<engine::GameObject*> found = engine->scene()->find_by_path(path, true);
        EXPECT_LE(found.size(), 1u) << path << " names several objects";
        return found.empty() ? nullptr : found.front();
    }
    engine::GameObject& must(const std::string& path) const {
        engine::GameObject* o = find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    template <class T>
    T& component(const std::string& path) const {
        T* c = must(path).get<T>();
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }
    bool shown(const std::string& path) const { return must(path).active_in_hierarchy(); }
    std::string text(const std::string& path) const { return component<engine::Text>(path).text; }
    // Taps as a player would: only an active, tappable, interactable object that no overlay
    // covers takes it.
    bool tap(const std::string& path) {
        engine::GameObject* o = find(path);
        if (o == nullptr || engine::tap_refusal(*o) != nullptr ||
            engine::covered_by(*o) != nullptr) {
            return false;
        }
        o->get<engine::Button>()->click();
        return true;
    }
    void frames(int n, float seconds = 1 / 60.f) {
        for (int i = 0; i < n; ++i) {
            engine->step(seconds);
        }
    }

    TownData data;
    TownOptions options;
    MemoryPrefs prefs;
    std::unique_ptr<engine::Engine> engine;
};
