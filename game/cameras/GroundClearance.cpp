#include "game/cameras/GroundClearance.h"

#include "game/world/TerrainSurface.h"

void GroundClearance::lateUpdate() {
    const TerrainSurface* ground = TerrainSurface::current();
    if (!ground) return;
    engine::Transform& t = transform();
    engine::Vec3 p = t.position();
    float h = 0;
    if (!ground->heightAt(p.x, p.z, h) || p.y >= h + clearance) return;
    p.y = h + clearance;
    t.setPosition(p);
    if (lookAt) t.lookAt(lookAt->position(), engine::axis::up);
}
