/*
 * Builds rotations, reads them back, blends values and measures angles. Degrees become radians
 * just before the trigonometry, and directions are normalised where they are used. Vectors too
 * short to have a direction give identity or a zero angle instead of a division by almost zero.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {

Quat euler(float x, float y, float z) {
    const Quat qx = glm::angleAxis(x * kDegToRad, axis::right);
    const Quat qy = glm::angleAxis(y * kDegToRad, axis::up);
    const Quat qz = glm::angleAxis(z * kDegToRad, axis::forward);
    // The rightmost factor turns first. toEuler is derived from this order, so the two must change
    // together.
    return glm::normalize(qy * qx * qz);
}

float wrapDegrees(float degrees) {
    // fmod keeps the sign: 725 gives 5, while -90 stays -90 until 360 is added to make 270.
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;  // fmod of a tiny negative can round up to 360
    return d;
}

Vec3 toEuler(const Quat& q) {
    // R = Ry * Rx * Rz. Row 1 of column 2 is -sin x; see the derivation in the tests.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // glm is column-major: m[col][row].
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x, y, z;
    // Both atan2 calls rely on terms scaled by cos x, which vanish as x nears 90 degrees. The
    // limit switches branch at about 89.7 degrees.
    if (std::abs(sx) < 0.99999f) {
        x = std::asin(sx);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: the z turn folds into y.
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        z = 0;
        // With z at 0 the first column is (cos y, 0, -sin y), which still gives y.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {wrapDegrees(x * kRadToDeg), wrapDegrees(y * kRadToDeg), wrapDegrees(z * kRadToDeg)};
}

Quat angleAxis(float degrees, const Vec3& ax) {
    const float len = glm::length(ax);
    if (len < 1e-12f) return Quat(1, 0, 0, 0);
    return glm::angleAxis(degrees * kDegToRad, ax / len);
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
    const float flen = glm::length(forward);
    if (flen < 1e-12f) return Quat(1, 0, 0, 0);
    const Vec3 f = forward / flen;
    // The operand order matters: (0,1,0) x (0,0,1) is (1,0,0), which is right. Swapped, the basis
    // would no longer be the intended rotation.
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Up and forward are parallel: pick any right axis perpendicular to forward.
        r = glm::cross(std::abs(f.y) < 0.9f ? axis::up : axis::forward, f);
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

Quat fromToRotation(const Vec3& from, const Vec3& to) {
    const float lf = glm::length(from), lt = glm::length(to);
    if (lf < 1e-12f || lt < 1e-12f) return Quat(1, 0, 0, 0);
    const Vec3 a = from / lf, b = to / lt;
    const float d = glm::dot(a, b);
    if (d > 0.999999f) return Quat(1, 0, 0, 0);
    // Opposite directions have no unique turning axis and their cross product is near zero, so
    // half a turn about some perpendicular axis is used. If `a` lies along right, up supplies that
    // axis.
    if (d < -0.999999f) {
        Vec3 ortho = glm::cross(axis::right, a);
        if (glm::length(ortho) < 1e-6f) ortho = glm::cross(axis::up, a);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(ortho));
    }
    const Vec3 c = glm::cross(a, b);
    // (1 + cos, sin * axis) points the same way as the half-angle quaternion, so normalising is
    // enough. At 90 degrees w goes from 1 to 0.707, the cosine of 45.
    return glm::normalize(Quat(1.0f + d, c.x, c.y, c.z));
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}

Vec3 lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * clamp01(t);
}

Quat nlerp(const Quat& a, const Quat& bIn, float t) {
    t = clamp01(t);
    Quat b = bIn;
    // b and -b are the same rotation; the sign nearer to a gives the shorter path.
    if (glm::dot(a, b) < 0) b = -b;
    Quat r(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
           a.z + (b.z - a.z) * t);
    const float len = glm::length(r);
    return len < 1e-12f ? Quat(1, 0, 0, 0) : r / len;
}

Quat slerp(const Quat& a, const Quat& bIn, float t) {
    t = clamp01(t);
    Quat b = bIn;
    if (glm::dot(a, b) < 0) b = -b;
    return glm::normalize(glm::slerp(a, b, t));
}

float angleBetween(const Quat& a, const Quat& b) {
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    // acos is imprecise near 1, so angles below about 0.16 degrees are reported as 0.
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * kRadToDeg;
}

float angleBetween(const Vec3& a, const Vec3& b) {
    const float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (denom < 1e-15f) return 0.0f;
    return std::acos(std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f)) * kRadToDeg;
}

float deltaAngle(float a, float b) {
    // From 10 to 350 the wrapped difference is 340, which becomes -20.
    float d = wrapDegrees(b - a);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

}  // namespace engine
