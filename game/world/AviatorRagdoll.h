// Gives the aviator's joints a ragdoll: a body, a collider and a joint per limb, kinematic with
// colliders off while flying (the poses move the limbs), ready for the crash to let go. Put it
// before the HitChecker on the aviator, which finds its hang points (hips and hands) here.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class Ragdoll;
}

class AviatorRagdoll : public engine::Component {
  public:
    float height = 4.5f;      // the aviator's height, units
    float totalMass = 70.0f;  // kg

    engine::Ragdoll* ragdoll() const { return ragdoll_.get(); }

  protected:
    void awake() override;

  private:
    engine::Handle<engine::Ragdoll> ragdoll_;
};
