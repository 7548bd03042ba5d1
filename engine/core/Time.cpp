/*
 * Turns the microsecond counters into seconds, switching to the fixed step's values while a
 * physics step runs.
 */
#include "engine/core/Time.h"

namespace engine {

float Time::deltaTime() const {
    if (inPhysicsStep_) return fixedDeltaTime();
    return static_cast<float>(scaledDeltaMicros_ * 1e-6);
}

double Time::timeAsDouble() const {
    return (inPhysicsStep_ ? fixedMicros_ : scaledMicros_) * 1e-6;
}

}  // namespace engine
