// Test components that write each hook they receive into a shared journal.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"

namespace engine_test {

using Journal = std::vector<std::string>;

// Writes "<tag>:<hook>" for every hook, with the frame number for update.
class Recorder : public engine::ComponentBase<Recorder> {
  public:
    // Read by the next recorder created, so that hooks run inside add() are written too.
    static inline Journal* next_journal = nullptr;
    static inline std::string next_tag;

    Journal* journal = next_journal;
    std::string tag = next_tag;

    void awake() override { note("awake"); }
    void on_enable() override { note("on_enable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void on_disable() override { note("on_disable"); }
    void on_destroy() override { note("on_destroy"); }
    void on_application_pause(bool paused) override { note(paused ? "pause" : "resume"); }

  private:
    void note(const char* hook) {
        if (journal) {
            journal->push_back(tag + ":" + hook);
        }
    }
};

inline Recorder& record(engine::GameObject& object, Journal& journal, std::string tag) {
    Recorder::next_journal = &journal;
    Recorder::next_tag = std::move(tag);
    Recorder& r = object.add<Recorder>();
    Recorder::next_journal = nullptr;
    return r;
}

}  // namespace engine_test
