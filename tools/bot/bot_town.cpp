// The bot's town: the shipped scene on an in-memory store, with no window, server or adverts.
#include "tools/bot/bot_town.h"

#include <utility>

#include "scenes/town_data.h"
#include "scenes/town_scene.h"

BotTown::BotTown(const std::string& data_dir, uint64_t seed, float frame_seconds)
    : frame_seconds_(frame_seconds) {
    TownData data;
    if (!load_town_data(data_dir, data, error_)) {
        return;
    }
    engine_.services().prefs = &prefs_;
    engine_.random().seed(seed);
    register_town_scene(engine_, std::move(data), TownOptions{});
    engine_.load_scene_now("town");
}

BotTown::~BotTown() {
    engine_.shutdown();
    engine_.services().prefs = nullptr;
}

void BotTown::play(double seconds) {
    const double until = engine_.time().time() + seconds;
    while (engine_.time().time() < until) {
        frame();
    }
}

void BotTown::frame() {
    engine_.step(frame_seconds_);
    // No speakers: the sounds the frame asked for are let go.
    engine_.take_sounds();
}

bool BotTown::tap(engine::GameObject* object) {
    if (object == nullptr || engine::tap_refusal(*object) != nullptr) {
        return false;
    }
    object->get<engine::Button>()->click();
    return true;
}

bool BotTown::tap(std::string_view name) {
    return tap(find(name));
}

engine::GameObject* BotTown::find(std::string_view name) const {
    return engine_.scene() ? engine_.scene()->find(name) : nullptr;
}
