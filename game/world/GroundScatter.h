// Scatters the instances of an InstancedMeshRenderer on the same object over the ground around
// it (a grove of pines, a field of boulders), each standing on the terrain, or hanging from a
// cave's roof. The spread is seeded by where the object stands, so a part looks the same every
// time it streams back in. Each instance can carry an obstacle (a capsule, or a sphere when
// colliderHeight is 0) that ends a flight like the ground; a part's obstacles are all one
// collider, so a grove costs the physics world one object. Seen from further than farDistance,
// the instances are drawn with farMesh, a plainer shape of the same outline (when given).
#pragma once

#include <memory>

#include "engine/core/Component.h"

namespace engine {
class Mesh;
class InstancedMeshRenderer;
}  // namespace engine

class GroundScatter : public engine::Component {
  public:
    int count = 12;
    float radius = 60.0f;  // units around the object
    float minScale = 0.8f, maxScale = 1.3f;
    float sink = 0.5f;            // into the ground (or the roof), units
    bool hang = false;            // from the roof of a cave instead of on the ground
    float colliderRadius = 0.0f;  // at an instance's scale 1, units; 0: no collider
    float colliderHeight = 0.0f;  // capsule height (tip to tip); 0: a sphere
    float colliderCenter = 0.0f;  // height of the collider's centre above the instance's foot
    std::shared_ptr<engine::Mesh> farMesh;  // drawn beyond farDistance; none: always the mesh
    float farDistance = 450.0f;             // from the camera to the nearest instance, units

    // The mesh the instances would be drawn with seen from this far from the object.
    bool usesFarMeshAt(float distance) const;

  protected:
    void awake() override;
    void update() override;

  private:
    engine::InstancedMeshRenderer* inst_ = nullptr;
    std::shared_ptr<engine::Mesh> nearMesh_;
    bool far_ = false;
};
