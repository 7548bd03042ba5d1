#include "engine/input/Orientation.h"

#include <cmath>

namespace engine {

Vec3 orientationGravity(double betaDegrees, double gammaDegrees, double screenAngleDegrees) {
    constexpr double kRad = 3.14159265358979323846 / 180.0;
    const double b = betaDegrees * kRad, g = gammaDegrees * kRad;
    // Gravity (straight down) seen from the device: an upright portrait phone reads y = -1,
    // one lying face up z = -1.
    const double dx = std::sin(g) * std::cos(b), dy = -std::sin(b);
    const double dz = -std::cos(g) * std::cos(b);
    // The page turns with the phone: onto the screen's axes.
    const double a = screenAngleDegrees * kRad;
    const double sx = dx * std::cos(a) - dy * std::sin(a);
    const double sy = dx * std::sin(a) + dy * std::cos(a);
    return {static_cast<float>(sx), static_cast<float>(sy), static_cast<float>(dz)};
}

}  // namespace engine
