// The part of the start that needs no window: the data, the saved game, the account's server.
#pragma once

#include <memory>
#include <string>

#include "app/cloud_sync.h"
#include "app/log_sinks.h"
#include "app/online_services.h"
#include "app/settings.h"
#include "platform/engine.h"
#include "scenes/advert_data.h"
#include "scenes/town_data.h"
#include "services/sqlite_prefs.h"

// What the start opened, held until the game ends; the members close in the reverse order, the
// server's clients first and the store last.
struct GameStart {
    // The folder of the saved game, the log and the reminders.
    std::string data_dir;
    TownData data;
    AdvertsData adverts;
    std::unique_ptr<SqlitePrefs> prefs;
    std::unique_ptr<LogFile> log_file;
    std::unique_ptr<OnlineServices> online;
    // The town on the server, through the online services (offline, it notes when the town
    // was played). It makes its last upload as it closes, before them.
    std::unique_ptr<CloudSync> cloud;
    // The reminders' icon; empty when it could not be written (or for a scripted run).
    std::string icon;
    // Non-zero when the game cannot start, with the message to show in `error`.
    int exit_code = 0;
    std::string error;
};

// Reads the data files, opens the saved game (refusing a damaged one), backs it up, reads the
// device's identifier, starts the online services and, for the window, writes the reminders'
// icon, in that order, stopping at the first failure. It touches `engine` only to hand it the
// store, the identifier and the online services, and logs through its log, so the window's
// video may come up on another thread meanwhile.
GameStart start_game(engine::Engine& engine, const Settings& settings, bool windowed);
