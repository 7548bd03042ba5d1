#include "game/flight/RangeFollowCamera.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

engine::Vec3 RangeFollowCamera::heading() const {
    engine::Vec3 f = target->forward();
    f.y = 0;
    const float len = glm::length(f);
    // Straight up or down the heading is undefined; keep looking along +z.
    return len > 1e-4f ? f / len : engine::axis::forward;
}

engine::Vec3 RangeFollowCamera::desired() const {
    return -heading() * distance + engine::Vec3(0, height, 0);
}

void RangeFollowCamera::start() {
    if (!target) return;
    offset_ = desired();
    place();
}

void RangeFollowCamera::lateUpdate() {
    if (!target) return;
    // Only the offset eases (when the heading turns); the camera keeps up with any speed.
    const float k = 1.0f - std::exp(-follow * engine().time().deltaTime());
    offset_ = engine::lerp(offset_, desired(), k);
    place();
}

void RangeFollowCamera::place() {
    transform().setPosition(target->position() + offset_);
    transform().lookAt(target->position() + heading() * lookAhead);
}

void RangeFollowCamera::registerType() {
    engine::TypeRegistry::instance()
        .add<RangeFollowCamera>("RangeFollowCamera")
        .field("target", &RangeFollowCamera::target)
        .field("distance", &RangeFollowCamera::distance)
        .field("height", &RangeFollowCamera::height)
        .field("lookAhead", &RangeFollowCamera::lookAhead)
        .field("follow", &RangeFollowCamera::follow);
}
