// World position and scale of an object, derived through its parents (no rotation).
#include "platform/engine.h"

namespace engine {

Vector3 Transform::position() const {
    const GameObject* parent = owner_ ? owner_->parent() : nullptr;
    if (!parent) {
        return local_position;
    }
    const Vector3 origin = parent->transform().position();
    const Vector3 scale = parent->transform().lossy_scale();
    return {origin.x + scale.x * local_position.x, origin.y + scale.y * local_position.y,
            origin.z + scale.z * local_position.z};
}

void Transform::set_position(Vector3 world) {
    const GameObject* parent = owner_ ? owner_->parent() : nullptr;
    if (!parent) {
        local_position = world;
        return;
    }
    const Vector3 origin = parent->transform().position();
    const Vector3 scale = parent->transform().lossy_scale();
    // A parent squashed to zero along an axis maps every local value there to one point, so that
    // axis keeps its local value.
    auto local = [](float target, float from, float factor, float current) {
        return factor != 0 ? (target - from) / factor : current;
    };
    local_position = {local(world.x, origin.x, scale.x, local_position.x),
                      local(world.y, origin.y, scale.y, local_position.y),
                      local(world.z, origin.z, scale.z, local_position.z)};
}

Vector3 Transform::lossy_scale() const {
    const GameObject* parent = owner_ ? owner_->parent() : nullptr;
    if (!parent) {
        return local_scale;
    }
    const Vector3 inherited = parent->transform().lossy_scale();
    return {inherited.x * local_scale.x, inherited.y * local_scale.y, inherited.z * local_scale.z};
}

void Transform::translate(float dx, float dy, float dz) {
    const Vector3 world = position();
    set_position({world.x + dx, world.y + dy, world.z + dz});
}

}  // namespace engine
