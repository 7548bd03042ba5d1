/*
 * Works out where a shadow falls and how large and dark it is. placement() gets the ground from
 * probeGround(), which asks the game's probe first and the enabled terrains after it.
 */
#include "engine/render/BlobShadow.h"

#include "engine/core/Transform.h"
#include "engine/render/HeightmapTerrain.h"
#include "engine/render/Registry.h"

namespace engine {
namespace {
BlobShadow::GroundProbe& probe() {
    static BlobShadow::GroundProbe p;
    return p;
}
}  // namespace

void BlobShadow::setGroundProbe(GroundProbe p) {
    probe() = std::move(p);
}

bool BlobShadow::probeGround(const Vec3& from, Vec3& point, Vec3& normal) {
    if (probe() && probe()(from, point, normal)) return true;
    for (HeightmapTerrain* t : HeightmapTerrain::allEnabled()) {
        float h = 0;
        // Ground above the starting point is skipped; the first terrain in the list that passes is
        // taken.
        if (t->heightAt(from.x, from.z, h) && h <= from.y) {
            point = {from.x, h, from.z};
            normal = t->normalAt(from.x, from.z);
            return true;
        }
    }
    return false;
}

bool BlobShadow::placement(Vec3& point, Vec3& normal, float& size, float& alpha) const {
    const Vec3 from = transform().position();
    if (!probeGround(from, point, normal)) return false;
    const float height = from.y - point.y;
    // Also keeps a zero fadeHeight out of the division below.
    if (height < 0 || fadeHeight <= 0 || height >= fadeHeight) return false;
    // With the default values at height 60, k is 0.5, the size 2.5 * 1.5 = 3.75 and the alpha 0.6
    // * 0.25 = 0.15.
    const float k = height / fadeHeight;
    size = radius * (1.0f + k);
    alpha = opacity * (1.0f - k) * (1.0f - k);
    return alpha > 0.003f;
}

void BlobShadow::onEnable() {
    detail::Enabled<BlobShadow>::add(this);
}
void BlobShadow::onDisable() {
    detail::Enabled<BlobShadow>::remove(this);
}
const std::vector<BlobShadow*>& BlobShadow::allEnabled() {
    return detail::Enabled<BlobShadow>::list();
}

}  // namespace engine
