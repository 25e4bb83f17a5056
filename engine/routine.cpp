// Routines: coroutines owned by a component and resumed in the routine phase of a frame.
#include <algorithm>
#include <exception>

#include "engine/guarded_call.h"
#include "platform/engine.h"

namespace engine {

// Gives each coroutine a single owner: a Routine until it is started, then a RoutineSlot in the
// scene. add_routine runs the first step at once, and run_routines later resumes each slot that is
// due. Ending a coroutine empties its slot's handle, and run_routines erases empty slots only
// after its walk, so coroutine code may start or stop routines meanwhile without shifting the
// indices.
Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) {
            handle_.destroy();
        }
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) {
        handle_.destroy();
    }
}

void Routine::promise_type::unhandled_exception() {
    if (!engine) {
        return;
    }
    try {
        // Rethrows the exception being handled, so the catch clauses can tell its type.
        throw;
    } catch (const std::exception& e) {
        engine->log().fault("routine", e.what());
    } catch (...) {
        engine->log().fault("routine", "unknown exception");
    }
}

std::suspend_always Routine::promise_type::yield_value(NextFrame) {
    // With no condition set, run_routines compares frame numbers: a routine that yields in frame 7
    // is due in frame 8.
    ready = nullptr;
    yielded_frame = engine ? engine->time().frame_count() : 0;
    return {};
}

void Component::start_routine(Routine routine) {
    scene().add_routine(*this, std::move(routine));
}

void Component::stop_all_routines() {
    scene().stop_routines(*this);
}

void Scene::add_routine(Component& owner, Routine routine) {
    // The Routine has given up ownership, so the inactive branch below must destroy the coroutine
    // itself.
    std::coroutine_handle<Routine::promise_type> handle = routine.release();
    if (!handle) {
        return;
    }
    if (!owner.owner_->active_in_hierarchy_) {
        // A routine on a switched-off object would outlive the on_disable that should end it.
        handle.destroy();
        detail::log_hook_failure(engine_.log(), owner, "start_routine", "its object is not active");
        return;
    }
    // Needed before the first step, since yield_value reads the frame count and
    // unhandled_exception logs through it.
    handle.promise().engine = &engine_;
    // Each slot has its own allocation, so the reference held during resume survives a nested
    // start_routine that grows the vector.
    routines_.push_back(std::make_unique<RoutineSlot>());
    RoutineSlot& slot = *routines_.back();
    slot.owner = &owner;
    slot.handle = handle;
    resume(slot);
}

void Scene::resume(RoutineSlot& slot) {
    slot.handle.promise().ready = nullptr;
    slot.running = true;
    slot.handle.resume();
    slot.running = false;
    // A coroutine must be suspended to be destroyed, so one that stops itself is only flagged by
    // stop_routines and ends here.
    if (slot.stopped || slot.handle.done()) {
        // The slot is emptied before the destroy, so a local's destructor that calls stop_routines
        // cannot destroy the same coroutine twice.
        std::exchange(slot.handle, {}).destroy();
    }
}

void Scene::run_routines() {
    const uint64_t frame = engine_.time().frame_count();
    // Routines started during this walk already ran their first step; they wait for next frame.
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineSlot& slot = *routines_[i];
        if (!slot.handle) {
            continue;
        }
        const Routine::promise_type& promise = slot.handle.promise();
        const bool due = promise.ready ? promise.ready() : promise.yielded_frame < frame;
        if (due) {
            resume(slot);
        }
    }
    std::erase_if(routines_, [](const std::unique_ptr<RoutineSlot>& s) { return !s->handle; });
}

// Walks by index: destroying a routine runs its locals' destructors, which may start routines.
void Scene::stop_routines(Component& owner) {
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        RoutineSlot& slot = *routines_[i];
        if (slot.owner != &owner || !slot.handle) {
            continue;
        }
        if (slot.running) {
            slot.stopped = true;
        } else {
            std::exchange(slot.handle, {}).destroy();
        }
    }
}

void Scene::clear_routines() {
    // The size is read again on each turn, which also catches routines added by those destructors.
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        if (routines_[i]->handle) {
            std::exchange(routines_[i]->handle, {}).destroy();
        }
    }
    routines_.clear();
}

}  // namespace engine
