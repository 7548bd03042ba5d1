// The geometry library's operations written as operations of a vector (the first argument is
// the vector they act on): the helicopter keeps its camera's offset with these.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

class Vector3Extension {
  public:
    // Same as VectorOperator::getLocalPosition.
    static engine::Vec3 ToLocalPosition(const engine::Vec3& wordPosition,
                                        const engine::Transform& parent);
    // Local coordinates measured from parentPosition along the parent's axes.
    static engine::Vec3 ToLocalPosition(const engine::Vec3& wordPosition,
                                        const engine::Vec3& parentPosition,
                                        const engine::Transform& parent);
    // Same as VectorOperator::getWordPosition.
    static engine::Vec3 ToWordPosition(const engine::Vec3& localPosition,
                                       const engine::Transform& parent);
    // Same as VectorOperator::sphereInCube.
    static bool SphereInCube(const engine::Vec3& point, float radius,
                             const engine::Transform& cube);
    // A sphere touches a cone with apex conePosition, axis coneForward, full opening angle
    // coneAngleRadian and length coneH.
    static bool SphereHitCone(const engine::Vec3& spherPosition, float sphereRadius,
                              const engine::Vec3& conePosition, const engine::Vec3& coneForward,
                              float coneAngleRadian, float coneH);
};
