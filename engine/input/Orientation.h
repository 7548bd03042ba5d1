// A device's orientation angles, as browsers report them, turned into the tilt sensors'
// reading: the direction of gravity in g along the screen's axes (x right, y up along the
// screen, z out of it), for a screen turned by `screenAngleDegrees` (0 upright portrait, 90 the
// phone turned a quarter to the left, 270 to the right).
#pragma once

#include "engine/core/Math.h"

namespace engine {

// beta: about the device's x axis, 90 when stood upright; gamma: about its y axis, positive
// with the right edge lowered (the W3C device-orientation angles, applied z, x', y'').
Vec3 orientationGravity(double betaDegrees, double gammaDegrees, double screenAngleDegrees);

}  // namespace engine
