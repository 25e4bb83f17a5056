// The account objects both scenes open with, and what the menu scene is built from.
#pragma once

#include <string>

#include "platform/engine.h"

class PlayFab_MainLogin;

// The scene values of the account objects.
struct OnlineOptions {
    // The game's identifier at the account service.
    std::string title_id = "shopstreet";
    // Where the privacy policy's link leads.
    std::string privacy_url = "https://shopstreet.example/privacy";
};

// Creates the login and then the account manager. They come first in a scene: the login's
// one-time wipe must run before any other object restores saved data.
PlayFab_MainLogin& make_account_objects(engine::Scene& scene, const OnlineOptions& options);

void build_menu(engine::Scene& scene, const OnlineOptions& options);
// Registers the "menu" scene with the engine.
void register_menu_scene(engine::Engine& engine, OnlineOptions options);
