// Scatters the instances of an InstancedMeshRenderer on the same object over the ground around
// it (a grove of pines, a field of boulders), each standing on the terrain, or hanging from a
// cave's roof. The spread is seeded by where the object stands, so a part looks the same every
// time it streams back in. Each instance can carry a collider (a capsule, or a sphere when
// colliderHeight is 0) that ends a flight like the ground.
#pragma once

#include "engine/core/Component.h"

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

  protected:
    void awake() override;
};
