// Keeps a view out of the mountain: after the follow step, a camera that would sit below the
// ground (a steep descent puts the spot behind the aviator inside the slope) is lifted to
// `clearance` above it and turned to look at `lookAt` again; and a world part standing between
// the camera and `lookAt` brings the camera in front of it.
#pragma once

#include "engine/core/Component.h"

class GroundClearance : public engine::Component {
  public:
    float clearance = 4.0f;  // units above the ground
    engine::Handle<engine::Transform> lookAt;

  protected:
    void lateUpdate() override;
};
