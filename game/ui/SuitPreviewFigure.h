// The figure the suit page dresses: the aviator's own body and wings (from its prefab, without
// its flight, physics and parachute), held in a pose and turning slowly on the spot so the
// player sees the suit from every side. It wears the same materials as the aviator.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "game/flight/JointPose.h"

class SuitPreviewFigure : public engine::Component {
  public:
    std::string prefab = "Prefabs/Aviator";
    JointPosePtr pose;                     // held pose (none: as the prefab stands)
    float degreesPerSecond = 20;           // turntable speed, unscaled time
    engine::Vec3 figureRotation{0, 0, 0};  // the body's tilt on the turntable, degrees

    // The figure built under this object (nullptr before it is built or when the prefab is
    // missing).
    engine::Object* figure() const { return figure_.get(); }

    static void registerType();

  protected:
    void awake() override;
    void update() override;

  private:
    engine::Handle<engine::Object> figure_;
    float angle_ = 0;
};
