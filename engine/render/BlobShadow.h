// A soft dark disc on the ground under an object (a player): the shadow every quality level
// draws. It lies on the ground point below the object, turned to the ground's slope, and grows
// fainter and wider as the object climbs, vanishing at fadeHeight.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class BlobShadow : public Component {
  public:
    float radius = 2.5f;        // units, on the ground directly under the object
    float opacity = 0.6f;       // darkness at the centre (0..1)
    float fadeHeight = 120.0f;  // units above ground where the shadow is gone

    // Finds the ground straight below `from`: true with the hit point and the ground's normal.
    using GroundProbe = std::function<bool(const Vec3& from, Vec3& point, Vec3& normal)>;
    // The game's probe (a physics ray cast down against the terrain). Where it finds nothing,
    // shadows land on HeightmapTerrain meshes.
    static void setGroundProbe(GroundProbe probe);
    static bool probeGround(const Vec3& from, Vec3& point, Vec3& normal);

    // Where and how strongly the shadow shows this frame: false when there is no ground below
    // or the object is too high.
    bool placement(Vec3& point, Vec3& normal, float& size, float& alpha) const;

    static const std::vector<BlobShadow*>& allEnabled();

  protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
