#include "game/cameras/GroundClearance.h"

#include <algorithm>

#include "engine/core/Layers.h"
#include "engine/physics/Queries.h"
#include "game/world/TerrainSurface.h"

void GroundClearance::lateUpdate() {
    engine::Transform& t = transform();
    engine::Vec3 p = t.position();
    bool moved = false;
    float h = 0;
    if (const TerrainSurface* ground = TerrainSurface::current();
        ground && ground->heightAt(p.x, p.z, h) && p.y < h + clearance) {
        p.y = h + clearance;
        moved = true;
    }
    if (lookAt) {
        // A world part between the view and what it watches (the jump-off outcrop as the
        // aviator drops past it): the view comes in front of it.
        const engine::Vec3 target = lookAt->position();
        const engine::Vec3 d = p - target;
        const float length = glm::length(d);
        engine::RaycastHit hit;
        if (length > 1.0f &&
            engine::physics::raycast(target, d / length, length,
                                     engine::layers::getMask({"WorldPart"}), hit)) {
            p = target + d / length * std::max(hit.distance - 1.0f, 1.0f);
            moved = true;
        }
    }
    if (!moved) return;
    t.setPosition(p);
    if (lookAt) t.lookAt(lookAt->position(), engine::axis::up);
}
