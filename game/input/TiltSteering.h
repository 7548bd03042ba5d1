// The tilt steering law: from the phone's gravity reading and the flight's neutral to the two
// steering axes. Each axis is the tilt's offset from the neutral times the sensitivity, zero
// inside the dead zone (and the value itself outside it), then bent by the response curve; the
// reading may first be smoothed. With the defaults (dead zone 0.1, no curve, no smoothing, the
// standard neutral) this is vertical = (y + 0.75) x sensitivity, horizontal = x x sensitivity.
#pragma once

#include "engine/core/Math.h"

namespace tiltlaw {

struct Shape {
    float deadZone = 0.1f;  // after the sensitivity is applied
    float curve = 0;        // 0 straight .. 1 soft around the neutral
    float smoothing = 0;    // 0 none .. 1 the longest lag (kMaxSmoothingSeconds)
};

// The reading's lag at full smoothing: time constant of the low-pass, seconds.
inline constexpr float kMaxSmoothingSeconds = 0.25f;

// One axis from the offset of the reading from the neutral (g). Not clamped: beyond a full
// deflection of 1 the curve goes on straight, so a steep tilt still steers harder.
float axis(float offset, float sensitivity, const Shape& shape);

// The response curve alone, for |value| up to 1: value x ((1 - curve) + curve x value^2).
float curved(float value, float curve);

// Smooths the tilt readings of a flight (per frame, by the frame's duration).
class Smoother {
  public:
    // The smoothed reading after a frame of `seconds` with the reading `sample`. The first
    // sample after a reset is taken as it is; no smoothing passes every sample through.
    engine::Vec2 step(engine::Vec2 sample, float seconds, float smoothing);
    void reset() { primed_ = false; }
    void reset(engine::Vec2 to) {
        value_ = to;
        primed_ = true;
    }
    engine::Vec2 value() const { return value_; }

  private:
    engine::Vec2 value_{0, 0};
    bool primed_ = false;
};

}  // namespace tiltlaw
