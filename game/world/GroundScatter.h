// Scatters the instances of an InstancedMeshRenderer on the same object over the ground around
// it (a grove of pines, a field of boulders), each standing on the terrain. The spread is
// seeded by where the object stands, so a part looks the same every time it streams back in.
#pragma once

#include "engine/core/Component.h"

class GroundScatter : public engine::Component {
  public:
    int count = 12;
    float radius = 60.0f;  // units around the object
    float minScale = 0.8f, maxScale = 1.3f;
    float sink = 0.5f;  // into the ground, units

  protected:
    void awake() override;
};
