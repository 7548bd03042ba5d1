// A cave's roof ends a flight that touches it, as the ground does: each physics step it
// checks the flying aviator (the registered hit checker's body) against the roof's height
// above it. The physics engine's heightfields meet what comes from above; a roof is met from
// below, so it has no collider of its own. Under an opening there is no rock to touch.
#pragma once

#include "engine/core/Component.h"

class TerrainSurface;

class RoofContact : public engine::Component {
  public:
    engine::Handle<TerrainSurface> roof;
    float reach = 1.2f;  // the aviator's half height, units

  protected:
    void fixedUpdate() override;
};
