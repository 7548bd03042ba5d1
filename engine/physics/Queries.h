// Scene queries against the colliders of the physics world: ray casts (the debug panel's
// ground height, the camera's line of sight) and sphere casts (the ball bounces of the geometry
// library). Layer masks select collider layers (bit n = layer n; engine::layers::getMask
// builds them). Triggers are skipped unless asked for. With no PhysicsWorld nothing is hit.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Collision.h"

namespace engine::physics {

enum class Triggers { Ignore, Collide };

// The closest hit along the ray within maxDistance (direction need not be normalised; a zero
// direction hits nothing).
bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, std::uint32_t layerMask,
             RaycastHit& hit, Triggers triggers = Triggers::Ignore);
// Every collider the ray crosses within maxDistance (its first hit each), nearest first.
std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                   std::uint32_t layerMask, Triggers triggers = Triggers::Ignore);
// The first collider a sphere of `radius` touches when swept from origin along direction.
// distance is how far the centre travelled; colliders the sphere already overlaps at the
// origin are not reported.
bool sphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                std::uint32_t layerMask, RaycastHit& hit, Triggers triggers = Triggers::Ignore);
// Colliders whose shapes overlap a sphere.
std::vector<Collider*> overlapSphere(const Vec3& center, float radius, std::uint32_t layerMask,
                                     Triggers triggers = Triggers::Ignore);

}  // namespace engine::physics
