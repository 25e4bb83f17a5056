// Routines: C++20 coroutines run by the engine between frames, and the pending results they wait
// for.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class Engine;

// What a routine yields to wait for the next frame.
struct NextFrame {};
inline constexpr NextFrame next_frame{};

// The result of an asynchronous call; completed on the frame loop through the main-thread queue.
template <class T>
class Pending {
  public:
    Pending() : state_(std::make_shared<State>()) {}
    bool done() const { return state_->done; }
    const T& value() const { return state_->value; }
    // Completes the result; called on the frame loop only.
    void complete(T value) const {
        state_->value = std::move(value);
        state_->done = true;
    }

  private:
    struct State {
        bool done = false;
        T value{};
    };
    std::shared_ptr<State> state_;
};

class Routine {
  public:
    struct promise_type {
        // Asked by the scheduler before each resume; null when the routine only waits a frame.
        std::function<bool()> ready;
        uint64_t yielded_frame = 0;
        Engine* engine = nullptr;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        std::suspend_always yield_value(NextFrame);
        std::suspend_always yield_value(int) { return yield_value(next_frame); }
        template <class T>
        auto await_transform(const Pending<T>& pending) {
            struct Awaiter {
                Pending<T> pending;
                promise_type* promise;
                bool await_ready() const { return pending.done(); }
                void await_suspend(std::coroutine_handle<>) {
                    Pending<T> p = pending;
                    promise->ready = [p] { return p.done(); };
                }
                const T& await_resume() const { return pending.value(); }
            };
            return Awaiter{pending, this};
        }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool done() const { return !handle_ || handle_.done(); }
    std::coroutine_handle<promise_type> release() { return std::exchange(handle_, {}); }

  private:
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    std::coroutine_handle<promise_type> handle_;
};

}  // namespace engine
