// A column that spans a cave from its floor to its roof where it stands (a pillar of rock, with
// a collider that ends a flight like the ground), or a shaft of daylight falling from an
// opening in the roof (no collider). Its mesh is made for its own span when it streams in.
#pragma once

#include "engine/core/Component.h"

class RockColumn : public engine::Component {
  public:
    float radius = 18.0f;  // at the floor and the roof; thinner in the middle, units
    float waist = 0.6f;    // radius at mid-height as a fraction of `radius`
    bool light = false;    // a shaft of light: wider at the floor, no collider
    engine::Color color{0.34f, 0.3f, 0.27f, 1};

  protected:
    void awake() override;
};
