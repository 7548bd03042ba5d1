// The game's space: y up, z forward, x right (left-handed). A positive turn about y takes
// forward to right, about x lowers the nose, about z banks left; plain GLM formulas give exactly
// these directions. Angles are degrees unless a name says radians.
#pragma once

#ifndef GLM_FORCE_XYZW_ONLY
#define GLM_FORCE_XYZW_ONLY
#endif
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

namespace axis {
inline constexpr Vec3 right{1, 0, 0};
inline constexpr Vec3 up{0, 1, 0};
inline constexpr Vec3 forward{0, 0, 1};
}  // namespace axis

inline constexpr float kDegToRad = 0.017453292519943295f;
inline constexpr float kRadToDeg = 57.29577951308232f;

// Rotation from an Euler triple (degrees): z about forward, then x about right, then y about up.
Quat euler(float x, float y, float z);
inline Quat euler(const Vec3& e) {
    return euler(e.x, e.y, e.z);
}
// Reads a rotation back as an Euler triple; each component in [0, 360).
Vec3 toEuler(const Quat& q);

// A rotation of `degrees` about `axis` (need not be normalised; zero axis gives identity).
Quat angleAxis(float degrees, const Vec3& axis);
// Rotation whose forward is `forward` and whose up is as close to `up` as possible. A zero
// forward gives identity.
Quat lookRotation(const Vec3& forward, const Vec3& up = axis::up);
// Shortest rotation taking direction `from` to direction `to`.
Quat fromToRotation(const Vec3& from, const Vec3& to);

// Blends with t clamped to [0, 1].
float lerp(float a, float b, float t);
Vec3 lerp(const Vec3& a, const Vec3& b, float t);
Quat nlerp(const Quat& a, const Quat& b, float t);  // normalised linear, shortest way
Quat slerp(const Quat& a, const Quat& b, float t);  // spherical, shortest way
// Unclamped blend, for callers that extrapolate on purpose.
inline float lerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}

// Angle in degrees between two rotations (0..180).
float angleBetween(const Quat& a, const Quat& b);
// Angle in degrees between two directions (0..180).
float angleBetween(const Vec3& a, const Vec3& b);

float clamp01(float v);
// Wraps an angle into [0, 360).
float wrapDegrees(float degrees);
// Signed shortest difference b - a in (-180, 180].
float deltaAngle(float a, float b);
// Moves `current` towards `target` by at most `maxDelta`.
float moveTowards(float current, float target, float maxDelta);

// Colours are linear RGBA floats 0..1.
using Color = glm::vec4;

}  // namespace engine
