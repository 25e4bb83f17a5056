// The engine: the scene registry, scene swaps and the frame loop.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/engine.h"

namespace engine {

namespace {

// Marks code that runs inside a frame, a build or an event for the duration of a scope.
class Dispatching {
  public:
    // A count rather than a flag, so an inner scope that ends leaves the outer one still marked.
    // load_scene_now reads it to choose between swapping and queueing.
    explicit Dispatching(int& depth) : depth_(depth) { ++depth_; }
    ~Dispatching() { --depth_; }
    Dispatching(const Dispatching&) = delete;
    Dispatching& operator=(const Dispatching&) = delete;

  private:
    int& depth_;
};

// A fault that comes back every frame is counted for this long before its count is written.
constexpr double kRepeatCountSeconds = 60;

}  // namespace

Engine::Engine() : next_repeat_count_(kRepeatCountSeconds) {}

Engine::~Engine() {
    shutdown();
}

// The repeat counts go last so that faults from the teardown hooks are included. The destructor's
// call after an explicit shutdown finds no scene, so no hook runs twice.
void Engine::shutdown() {
    if (scene_) {
        Dispatching inside(dispatching_);
        scene_->destroy_all();
        scene_.reset();
    }
    pending_scene_.clear();
    log_.write_repeat_counts();
}

void Engine::register_scene(std::string name, SceneBuilder builder) {
    builders_[std::move(name)] = std::move(builder);
}

bool Engine::has_scene(std::string_view name) const {
    return builders_.find(std::string(name)) != builders_.end();
}

bool Engine::load_scene_now(std::string_view name) {
    auto it = builders_.find(std::string(name));
    if (it == builders_.end()) {
        log_.error("load_scene: no scene named \"" + std::string(name) + "\"");
        return false;
    }
    // The running code may belong to the scene that would be destroyed, so the name is only noted
    // and step swaps after the frame's hooks. True then means queued, not loaded.
    if (dispatching_ > 0) {
        pending_scene_ = name;
        return true;
    }
    // Cleared before the swap, so a load requested by the old scene's hooks or by the builder is
    // kept for the end of the next step.
    pending_scene_.clear();
    // The builder may register scenes, which could move the one being run.
    const SceneBuilder builder = it->second;
    Dispatching inside(dispatching_);
    if (scene_) {
        scene_->destroy_all();
        scene_.reset();
    }
    scene_ = std::make_unique<Scene>(*this, std::string(name));
    builder(*scene_);
    scene_->finish_build();
    return true;
}

bool Engine::load_scene(std::string_view name) {
    if (!has_scene(name)) {
        log_.error("load_scene: no scene named \"" + std::string(name) + "\"");
        return false;
    }
    // A later request in the same frame replaces this one.
    pending_scene_ = name;
    return true;
}

void Engine::step(float unscaled_seconds) {
    time_.unscaled_delta_time_ = unscaled_seconds;
    time_.unscaled_time_ += unscaled_seconds;
    time_.time_ += static_cast<double>(unscaled_seconds) * time_.time_scale;
    ++time_.frame_count_;
    // A scene asked for between frames (a tap, a key, an event) replaces the old one before it
    // plays another frame: the old town must not save over what the tap has just decided, as a
    // shopper's pay would right after "Erase" wiped the store.
    if (!pending_scene_.empty()) {
        load_scene_now(std::exchange(pending_scene_, {}));
    }
    {
        Dispatching inside(dispatching_);
        try {
            main_thread_.drain();
        } catch (const std::exception& e) {
            log_.fault("main thread queue", e.what());
        } catch (...) {
            log_.fault("main thread queue", "unknown exception");
        }
        if (scene_) {
            scene_->deliver_start();
            scene_->run_updates();
            scene_->run_routines();
        }
        gui_labels_.clear();
        if (scene_) {
            scene_->run_gui();
        }
    }
    if (!pending_scene_.empty()) {
        load_scene_now(std::exchange(pending_scene_, {}));
    }
    if (time_.unscaled_time_ >= next_repeat_count_) {
        log_.write_repeat_counts();
        next_repeat_count_ = time_.unscaled_time_ + kRepeatCountSeconds;
    }
}

void Engine::send_pause(bool paused) {
    if (scene_) {
        Dispatching inside(dispatching_);
        scene_->broadcast("on_application_pause",
                          [paused](Component& c) { c.on_application_pause(paused); });
    }
}

void Engine::send_focus(bool focused) {
    if (scene_) {
        Dispatching inside(dispatching_);
        scene_->broadcast("on_application_focus",
                          [focused](Component& c) { c.on_application_focus(focused); });
    }
}

void Engine::send_quit() {
    if (scene_) {
        Dispatching inside(dispatching_);
        scene_->broadcast("on_application_quit", [](Component& c) { c.on_application_quit(); });
    }
}

// A missing store ends the process, so services() must be given one before the first call.
Prefs& Engine::prefs() const {
    if (!services_.prefs) {
        std::fputs("engine: prefs() was called but no preference store is set in services()\n",
                   stderr);
        std::abort();
    }
    return *services_.prefs;
}

std::vector<std::string> Engine::take_sounds() {
    return std::exchange(sounds_, {});
}

}  // namespace engine
