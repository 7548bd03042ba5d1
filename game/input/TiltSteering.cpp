#include "game/input/TiltSteering.h"

#include <algorithm>
#include <cmath>

namespace tiltlaw {

float curved(float value, float curve) {
    if (curve <= 0) return value;
    return value * ((1.0f - curve) + curve * value * value);
}

float axis(float offset, float sensitivity, const Shape& shape) {
    const float v = offset * sensitivity;
    if (std::abs(v) < shape.deadZone) return 0;
    if (shape.curve <= 0) return v;
    // The curve meets the straight law at full deflection (1 at 1); past it tilt is straight.
    if (std::abs(v) > 1.0f) return v;
    return curved(v, shape.curve);
}

engine::Vec2 Smoother::step(engine::Vec2 sample, float seconds, float smoothing) {
    const float tau = smoothing * kMaxSmoothingSeconds;
    if (!primed_ || tau <= 0) {
        reset(sample);
        return value_;
    }
    // Frame-rate independent: the same lag at 30 and at 120 frames a second.
    const float k = 1.0f - std::exp(-std::max(seconds, 0.0f) / tau);
    value_ += (sample - value_) * k;
    return value_;
}

}  // namespace tiltlaw
