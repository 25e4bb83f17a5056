// Builds the town scene: the street, its lots and shoppers, the managers and the interface.
#pragma once

#include <string>

#include "platform/engine.h"
#include "scenes/advert_data.h"
#include "scenes/online_objects.h"
#include "scenes/town_data.h"

struct TownOptions {
    // Shows the cheat money control; a shipped game has none.
    bool cheats = false;
    // Shows the frame-time display from the start (F3 toggles it in the window).
    bool show_fps = false;
    OnlineOptions online;
    // The house adverts' identifiers; the lines go to the advertising client.
    AdvertsData adverts;
    // The store page the settings' rate button opens, and the rating prompt's store host and
    // the game's identifier there.
    std::string store_url = "https://play.google.com/store/apps/details?id=com.shopstreet.game";
    std::string store_host = "https://play.google.com";
    std::string store_app_id = "com.shopstreet.game";
    // Shown on the menu's about page.
    std::string version = "0.1.0";
};

void build_town(engine::Scene& scene, const TownData& data, const TownOptions& options);
// Registers the "town" scene with the engine, built from `data`.
void register_town_scene(engine::Engine& engine, TownData data, TownOptions options);
