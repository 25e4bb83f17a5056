// The engine: the scene registry and the frame loop, with the clock, logs and services it owns.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/frame_time.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/services.h"

class Prefs;

namespace engine {

class Engine {
  public:
    using SceneBuilder = std::function<void(Scene&)>;

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void register_scene(std::string name, SceneBuilder builder);
    bool has_scene(std::string_view name) const;
    // Builds the scene now, replacing the current one: awake of all, then start of all. Asked
    // from inside a frame, a build or an event, it waits for the end of the frame like load_scene.
    bool load_scene_now(std::string_view name);
    // Swaps to the scene at the end of the current frame, or, asked between frames, before the
    // next one runs; false for an unknown name.
    bool load_scene(std::string_view name);
    Scene* scene() const { return scene_.get(); }

    // Runs one frame of `unscaled_seconds` real time, in the documented order.
    void step(float unscaled_seconds);
    void send_pause(bool paused);
    void send_focus(bool focused);
    void send_quit();
    // Unloads the scene (every on_disable, then every on_destroy) and writes the counts of
    // repeated faults. The application calls it while the store the scene saves to and the
    // log's sinks still live; the destructor only does what is left.
    void shutdown();

    Time& time() { return time_; }
    Random& random() { return random_; }
    Log& log() { return log_; }
    MainThreadQueue& main_thread() { return main_thread_; }
    Application& application() { return application_; }
    Services& services() { return services_; }
    Prefs& prefs() const;

    // Labels drawn by on_gui during the last frame.
    const std::vector<GuiLabel>& gui_labels() const { return gui_labels_; }
    void draw_label(GuiLabel label) { gui_labels_.push_back(std::move(label)); }
    // Sounds asked for since the front end last took them.
    std::vector<std::string> take_sounds();
    void queue_sound(std::string clip) {
        if (application_.sound_on) {
            sounds_.push_back(std::move(clip));
        }
    }

  private:
    std::unordered_map<std::string, SceneBuilder> builders_;
    std::unique_ptr<Scene> scene_;
    std::string pending_scene_;
    Time time_;
    Random random_;
    Log log_;
    MainThreadQueue main_thread_;
    Application application_;
    Services services_;
    std::vector<GuiLabel> gui_labels_;
    std::vector<std::string> sounds_;
    // Depth of frames, builds and events in progress: a scene swap asked for inside waits for the
    // end of the frame, so the scene never disappears under its own running code.
    int dispatching_ = 0;
    // Unscaled time at which the counts of repeated faults are next written.
    double next_repeat_count_ = 0;
};

}  // namespace engine
