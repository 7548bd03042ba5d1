#include "game/world/GroundProbe.h"

#include <algorithm>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Queries.h"

namespace ground {

namespace {

// Far enough for any world's heights (units).
constexpr float kReach = 100000.0f;

std::uint32_t terrainMask() {
    // Worlds without a named "Terrain" layer keep their ground on the default layer.
    return 1u << std::max(engine::layers::nameToLayer("Terrain"), 0);
}

// The nearest heightfield hit along the ray (other terrain colliders are passed over).
bool heightfieldAlong(const engine::Vec3& origin, const engine::Vec3& dir,
                      engine::RaycastHit& out) {
    for (const engine::RaycastHit& h :
         engine::physics::raycastAll(origin, dir, kReach, terrainMask())) {
        if (dynamic_cast<engine::HeightfieldCollider*>(h.collider)) {
            out = h;
            return true;
        }
    }
    return false;
}

}  // namespace

bool crossed(const engine::Vec3& from, const engine::Vec3& to, engine::RaycastHit& hit) {
    const engine::Vec3 d = to - from;
    const float length = glm::length(d);
    if (length <= 0.0f) return false;
    return engine::physics::raycast(from, d / length, length, terrainMask(), hit);
}

bool below(const engine::Vec3& p, engine::Vec3& surface) {
    engine::RaycastHit hit;
    if (!heightfieldAlong(p, {0, 1, 0}, hit)) return false;
    surface = hit.point;
    return true;
}

bool clearance(const engine::Vec3& p, float& height) {
    engine::RaycastHit hit;
    if (heightfieldAlong(p, {0, -1, 0}, hit)) {
        height = hit.distance;
        return true;
    }
    if (heightfieldAlong(p, {0, 1, 0}, hit)) {
        height = -hit.distance;
        return true;
    }
    return false;
}

}  // namespace ground
