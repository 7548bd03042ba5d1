// The game's geometry library: frame conversions, ray and plane projections, box, sphere,
// cylinder and cone tests, cylindrical coordinates, keeping objects inside boxes and on faces,
// and ball bounce velocities. All class-wide and stateless. The following camera keeps its
// offset from the aviator with getLocalPosition/getWordPosition; the helicopter uses the
// Vector3Extension forms; the rest serve scene components.
//
// Conventions: a transform's local coordinates are projections onto its world unit axes (scale
// not applied, so they stay in world units). A "cube" is a transform read as a box centred on
// its position with edge lengths equal to its world scale; a "cylinder" stands on its up axis
// with radius scale.x / 2 and half height scale.y. Vectors of length 1e-5 or less normalise to
// zero; an axis of zero length counts as absent.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace engine {
class Collider;
class Object;
}  // namespace engine

class VectorOperator {
  public:
    // ---- frame conversions ----------------------------------------------------------------
    // (d · right, d · up, d · forward) with d = wordPosition − parent's world position.
    static engine::Vec3 getLocalPosition(const engine::Transform& parent,
                                         const engine::Vec3& wordPosition);
    // parent's world position + x × right + y × up + z × forward.
    static engine::Vec3 getWordPosition(const engine::Transform& parent,
                                        const engine::Vec3& localPosition);

    // ---- screen and rays ------------------------------------------------------------------
    // Centre of the camera's viewport in screen pixels (z = 0).
    static engine::Vec3 getCameraCentrPoint(const engine::Camera& cam);
    // The mouse lies within the camera's viewport (edges included).
    static bool checkCameraSreen(const engine::Camera& cam);
    // Part of (point − origin) perpendicular to the ray; its length; the foot on the ray's line.
    static engine::Vec3 getRayNormal(const engine::Ray& ray, const engine::Vec3& point);
    static float getRayDistance(const engine::Ray& ray, const engine::Vec3& point);
    static engine::Vec3 getRayPoint(const engine::Ray& ray, const engine::Vec3& point);
    static engine::Vec3 getProjectPointOnAxis(const engine::Vec3& point,
                                              const engine::Vec3& pointOnAxis,
                                              const engine::Vec3& axis);
    static engine::Vec3 getProjectPointOnPlane(const engine::Vec3& point,
                                               const engine::Vec3& pointOnPlane,
                                               const engine::Vec3& planeNormal);
    // The part of `current` in the plane of `normal`.
    static engine::Vec3 getPerpendicularVectorVector(const engine::Vec3& current,
                                                     const engine::Vec3& normal);
    // (−normal.z, 0, normal.x): a horizontal vector across the normal.
    static engine::Vec3 getPerpendicularXZ(const engine::Vec3& normal);
    // (x, 0, z); with saveLength, scaled to the whole vector's length (zero if (x, 0, z) is).
    static engine::Vec3 getProjectXZ(const engine::Vec3& currentVector, bool saveLength);
    // The cross product a × b.
    static engine::Vec3 getVectorSqale(const engine::Vec3& a, const engine::Vec3& b);

    // ---- containment and overlap ----------------------------------------------------------
    static bool sphereInCube(const engine::Vec3& point, float radius,
                             const engine::Transform& cube);
    // The sphere reaches into the box's slab on each of its three axes.
    static bool sphereCheckCube(const engine::Vec3& point, float radius,
                                const engine::Transform& cube);
    static bool cubeCheckCube(const engine::Transform& cube1, const engine::Transform& cube2);
    static bool cubeInCube(const engine::Transform& cube1, const engine::Transform& cube2);
    static bool pointInAngle(const engine::Vec3& point, const engine::Transform& cylindr,
                             float min_angle, float max_angle);
    static bool sphereInCylindr(const engine::Vec3& point, float radius,
                                const engine::Transform& cylindr, float min_angle, float max_angle);
    static bool sphereInCylindr(const engine::Vec3& point, float radius,
                                const engine::Transform& cylindr);

    // ---- cylindrical coordinates ----------------------------------------------------------
    // Degrees between the parent's forward axis and the direction to the point, negative below
    // the parent's right–forward plane.
    static float localCylindricalAngle(const engine::Transform& Parent, const engine::Vec3& Child);
    // (radial distance in the right–forward plane, localCylindricalAngle, height along up).
    static engine::Vec3 localCylindricalPosition(const engine::Transform& Parent,
                                                 const engine::Vec3& Child);

    // ---- placing objects ------------------------------------------------------------------
    // Pushes a sphere that is not inside the cube back in along the cube's right and forward
    // axes (the cube's own scale gives the limits; up is left alone).
    static void KeepInCube(const engine::Transform& cube, float radius, engine::Transform& sphere);
    // Moves `position` toward `hitPoint` while keeping it inside the cube's rectangle (for a
    // cube not turned about up).
    static void MoveBallInQuad(const engine::Transform& cube, float radius,
                               const engine::Vec3& hitPoint, engine::Vec3& position);
    // Carries objectTokeep rigidly from the surface frame (point, normal) to the wall frame
    // (wallPoint, −wallNormal); point and normal then describe the wall frame.
    static void keepToFace(engine::Transform& objectTokeep, engine::Transform& keeper,
                           engine::Vec3& normal, engine::Vec3& point,
                           const engine::Vec3& wallNormal, const engine::Vec3& wallPoint,
                           const engine::Vec3& wordUp);
    // The 8 corners: ±hx, ±hy, ±hz in the order (+,+,+) (−,+,+) (−,−,+) (+,−,+) then the same
    // four with −hz.
    static std::array<engine::Vec3, 8> getCubePoints(const engine::Transform& cube);
    // The box's 12 edges as lines of the physics debug draw (shown while it is on).
    static void DrawGizmosCube(const engine::Transform& cube);

    // ---- ball bounces ---------------------------------------------------------------------
    // The ball's velocity after the first obstacle a sphere cast along it meets within
    // maxDistance (zero when none). With a spin, a copy of `arrow` marks the spin's push above
    // the hit point (the copies stay in the scene).
    static engine::Vec3 getBallWallVelocity(float radius, const engine::Vec3& currentVelocity,
                                            const engine::Vec3& currentPosition,
                                            std::uint32_t hitCheckMask, float maxDistance,
                                            const engine::Object* arrow,
                                            const engine::Vec3& angularVelocityY);
    // The ball's velocity after the first obstacle, the velocity it gives a ball it hits
    // (zero for a fixed obstacle; untouched when nothing is hit) and the collider hit.
    // rotationDisplacementY (degrees) turns the results about the world's up (side spin),
    // rotationDisplacementX (degrees) lifts or dips the moving ball's new direction (top spin).
    static engine::Vec3 getBallVelocity(float radius, const engine::Vec3& currentVelocity,
                                        const engine::Vec3& currentPosition,
                                        std::uint32_t hitCheckMask, float maxDistance,
                                        engine::Vec3& hitBallVelocity,
                                        engine::Collider*& hitCollider, float rotationDisplacementX,
                                        float rotationDisplacementY);
};
