// The geometry library's ball bounces: sphere casts along a ball's velocity and the velocity it
// leaves an obstacle with.
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Queries.h"
#include "game/world/VectorOperator.h"

using engine::Vec3;

namespace {

Vec3 normalised(const Vec3& v) {
    const float l = glm::length(v);
    return l > 1e-5f ? v / l : Vec3(0);
}

Vec3 onto(const Vec3& v, const Vec3& n) {
    const float sq = glm::dot(n, n);
    // The normal need not be of unit length, and a zero one contributes nothing.
    return sq > 0 ? n * (glm::dot(v, n) / sq) : Vec3(0);
}

Vec3 turnAboutUp(const Vec3& v, float degrees) {
    return degrees == 0 ? v : engine::angleAxis(degrees, engine::axis::up) * v;
}

}  // namespace

Vec3 VectorOperator::getBallWallVelocity(float radius, const Vec3& currentVelocity,
                                         const Vec3& currentPosition, std::uint32_t hitCheckMask,
                                         float maxDistance, const engine::Object* arrow,
                                         const Vec3& angularVelocityY) {
    const Vec3 dir = normalised(currentVelocity);
    engine::RaycastHit hit;
    if (!engine::physics::sphereCast(currentPosition, radius, dir, maxDistance, hitCheckMask, hit))
        return Vec3(0);
    const Vec3 n = hit.normal;
    const bool spinning = glm::length(angularVelocityY) > 0;
    // The push runs horizontally along the surface: spin about up with normal (-1, 0, 0) gives (0,
    // 0, 1).
    const Vec3 s = glm::cross(normalised(angularVelocityY), Vec3(n.x, 0, n.z));
    if (spinning && arrow && engine::Engine::exists()) {
        engine::Object* marker = engine::Engine::current().instantiate(*arrow);
        marker->transform().setPosition(hit.point + 5 * radius * engine::axis::up);
        // A zero push has no direction to look along, so the marker then keeps the rotation it was
        // created with.
        if (glm::length(s) > 1e-5f) marker->transform().setRotation(engine::lookRotation(s));
    }
    const Vec3 vn = onto(currentVelocity, n);
    // Removing the normal part twice mirrors the velocity; flattening then drops the vertical part
    // but keeps the speed.
    const Vec3 q = getProjectXZ(currentVelocity - 2.0f * vn, true);
    if (!spinning) return q;
    // Spin bends the direction without changing the speed, and more so the harder the impact.
    // Velocity (3, 0, 0), normal (-1, 0, 0) and spin (0, 1, 0) sum to (-3, 0, 3), rescaled to
    // (-2.12, 0, 2.12).
    return glm::length(q) *
           normalised(q + glm::length(angularVelocityY) * glm::length(vn) * normalised(s));
}

Vec3 VectorOperator::getBallVelocity(float radius, const Vec3& currentVelocity,
                                     const Vec3& currentPosition, std::uint32_t hitCheckMask,
                                     float maxDistance, Vec3& hitBallVelocity,
                                     engine::Collider*& hitCollider, float rotationDisplacementX,
                                     float rotationDisplacementY) {
    // Cleared before the cast so that a miss leaves no collider from an earlier call.
    hitCollider = nullptr;
    const Vec3 dir = normalised(currentVelocity);
    engine::RaycastHit hit;
    // Starting one radius back puts a surface the ball already touches ahead of the cast; the
    // reach beyond the ball is shorter by the same radius.
    if (!engine::physics::sphereCast(currentPosition - dir * radius, radius, dir, maxDistance,
                                     hitCheckMask, hit))
        return Vec3(0);
    hitCollider = hit.collider;
    const Vec3 n = hit.normal;
    Vec3 result;
    if (hit.rigidbody()) {
        // Another ball: this one slides off along the surface's horizontal tangent, the other
        // is pushed away from the contact with the speed this one lost.
        Vec3 t = normalised(getPerpendicularXZ(n));
        // The tangent may point either way, so it is turned to follow the motion. Velocity (3, 0,
        // 4) against normal (-1, 0, 0) leaves (0, 0, 4) here and gives the other ball (3, 0, 0).
        if (glm::dot(t, currentVelocity) < 0) t = -t;
        result = t * glm::dot(currentVelocity, t);
        const float change = glm::length(result - currentVelocity);
        hitBallVelocity = -normalised(Vec3(n.x, 0, n.z)) * change;
        // The struck ball turns the opposite way from this one under the same side spin.
        hitBallVelocity = turnAboutUp(hitBallVelocity, -rotationDisplacementY);
    } else {
        result = currentVelocity - 2.0f * onto(currentVelocity, n);
        hitBallVelocity = Vec3(0);
    }
    // Spin: side spin curves the new direction about the vertical, top spin lifts or dips it.
    result = turnAboutUp(result, rotationDisplacementY);
    // Taken after the side spin, so the tilt is about the horizontal axis across the new heading.
    // A vertical or zero result has no such axis and is left untilted.
    const Vec3 side = glm::cross(engine::axis::up, normalised(result));
    if (rotationDisplacementX != 0 && glm::length(side) > 1e-5f)
        result = engine::angleAxis(rotationDisplacementX, normalised(side)) * result;
    // This comes after the top spin, so leaving a "Wall" layer collider is horizontal whatever the
    // lift, with the speed kept unless the result was purely vertical, which gives zero.
    if (hitCollider && engine::layers::layerToName(hitCollider->layer()) == "Wall")
        result = getProjectXZ(result, true);
    return result;
}
