/*
 * Forwards vector-first calls to VectorOperator and adds two calculations of its own: local
 * coordinates from a separately given origin, and a sphere against cone test that splits the
 * centre's offset into parts along and across the axis.
 */
#include "game/world/Vector3Extension.h"

#include <cfloat>
#include <cmath>

#include <glm/geometric.hpp>

#include "game/world/VectorOperator.h"

using engine::Vec3;

Vec3 Vector3Extension::ToLocalPosition(const Vec3& wordPosition, const engine::Transform& parent) {
    return VectorOperator::getLocalPosition(parent, wordPosition);
}

Vec3 Vector3Extension::ToLocalPosition(const Vec3& wordPosition, const Vec3& parentPosition,
                                       const engine::Transform& parent) {
    const Vec3 d = wordPosition - parentPosition;
    // The parent supplies directions alone here; its own position plays no part.
    return {glm::dot(d, parent.right()), glm::dot(d, parent.up()), glm::dot(d, parent.forward())};
}

Vec3 Vector3Extension::ToWordPosition(const Vec3& localPosition, const engine::Transform& parent) {
    return VectorOperator::getWordPosition(parent, localPosition);
}

bool Vector3Extension::SphereInCube(const Vec3& point, float radius,
                                    const engine::Transform& cube) {
    return VectorOperator::sphereInCube(point, radius, cube);
}

bool Vector3Extension::SphereHitCone(const Vec3& spherPosition, float sphereRadius,
                                     const Vec3& conePosition, const Vec3& coneForward,
                                     float coneAngleRadian, float coneH) {
    const Vec3 d = spherPosition - conePosition;
    const float sq = glm::dot(coneForward, coneForward);
    const Vec3 p = sq < FLT_MIN ? Vec3(0) : coneForward * (glm::dot(d, coneForward) / sq);
    const float l = glm::length(p);
    if (coneH < l - sphereRadius) return false;                           // past the cone's end
    if (glm::dot(p, coneForward) <= 0 && sphereRadius < l) return false;  // behind the apex
    const Vec3 q = d - p;
    // At distance l along the axis the cone's radius is l × tan(half angle); dividing the sphere's
    // radius by cos(half angle) measures it across the slanted side. With 90 degrees, l = 10 and
    // radius 1 the limit is 10 + 1.41 = 11.41.
    return glm::length(q) <=
           sphereRadius / std::cos(coneAngleRadian / 2) + l * std::tan(coneAngleRadian / 2);
}
