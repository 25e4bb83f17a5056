// The real town scene, built in this process from the tuning data, stepped by the bot's clock
// and tapped the way a finger taps it.
#pragma once

#include <string>

#include "platform/engine.h"
#include "services/memory_prefs.h"

class BotTown {
  public:
    // Builds the town from `data_dir`/*.json with the generator seeded by `seed`, for a player
    // who starts for the first time; `frame_seconds` is the length of one frame.
    BotTown(const std::string& data_dir, uint64_t seed, float frame_seconds);
    ~BotTown();
    BotTown(const BotTown&) = delete;
    BotTown& operator=(const BotTown&) = delete;

    // Empty when the town was built; else why it could not be.
    const std::string& error() const { return error_; }

    // Runs whole frames until the game clock has gone on by at least `seconds`.
    void play(double seconds);
    // Runs one frame, as the finger waits for what a tap opened to be drawn.
    void frame();
    // Taps the object as a finger would: only an active, tappable, interactable object takes it.
    bool tap(engine::GameObject* object);
    // Taps the one active object of that name.
    bool tap(std::string_view name);
    engine::GameObject* find(std::string_view name) const;

    // Seconds of game time since the town was built.
    double seconds() { return engine_.time().time(); }

  private:
    MemoryPrefs prefs_;
    engine::Engine engine_;
    float frame_seconds_;
    std::string error_;
};
