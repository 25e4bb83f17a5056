// Lets a backend answer tell whether the component that asked for it is still in the scene.
#pragma once

#include <memory>
#include <utility>

class Liveness {
  public:
    Liveness() = default;
    // A copy belongs to another component, so it watches that one and not the original.
    Liveness(const Liveness&) {}
    Liveness& operator=(const Liveness&) { return *this; }

    std::weak_ptr<const bool> watch() const { return token_; }

  private:
    std::shared_ptr<const bool> token_ = std::make_shared<const bool>(true);
};

// The callback, run only while the owner of `liveness` lives: an answer that arrives after a
// scene change, for components that are gone, is dropped.
template <class F>
auto while_alive(const Liveness& liveness, F callback) {
    return [watched = liveness.watch(), callback = std::move(callback)](const auto&... result) {
        if (!watched.expired()) {
            callback(result...);
        }
    };
}
