// A follow camera: moves its object towards a point behind the aviator with damping and keeps
// it looking at a smoothed aviator position. In turning and rolling poses the offset turns with
// the aviator; otherwise it keeps its world direction. A view switched on again (chosen with
// the change-camera button) starts at its place behind the aviator, not where it was left.
// The comfort settings scale the offset (camera distance) and add a shake at speed.
#pragma once

#include "engine/core/Component.h"
#include "game/flight/JointsPoseController.h"

class AviatorCamera : public engine::Component {
  public:
    engine::Handle<engine::Transform> aviator;
    engine::Vec3 deltaPosition{0};  // offset from the aviator in world axes, taken at creation
    engine::Vec3 localPosition{0};  // the same along the aviator's own axes
    engine::Vec3 position{0};       // where the object moves towards this frame
    float damp = 3.0f;              // follow rate, per second
    engine::Transform* _transform = nullptr;
    engine::Handle<JointsPoseController> controller;
    engine::Vec3 aviatorPosition{0};  // the smoothed look point

  protected:
    void awake() override;
    void onEnable() override;
    void update() override;

  private:
    // Where the object goes this frame: the offset along the aviator's axes in turning poses,
    // in world axes otherwise.
    engine::Vec3 target() const;
    // The comfort setting's camera shake, turning the view a little after it looks.
    void shake();
};
