// The end of a flight by a crash. While flying, the aviator is one body with one collider and
// its limbs are a kinematic ragdoll with colliders off (the poses move them). At the crash the
// main body goes, the limbs fall (or hang by the root and both hands under an open canopy), the
// flight and pose controllers are removed, the death camera takes over, and 5 s later (or at
// the player's first tap, click or key) the end-of-flight page opens.
//
// The ground checker reports contacts of the body's collider, which is off for the first
// seconds of a flight. So the checker also follows the aviator's path itself every physics step
// from the moment it leaves the ledge: the path crossing the terrain, or the aviator found under
// the ground, is a crash there and then, whatever the collider is doing.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/Rigidbody.h"

class AviatorController;
class JointsPoseController;

class HitChecker : public engine::Component {
  public:
    engine::Handle<AviatorController> controller;
    engine::Handle<JointsPoseController> posController;
    std::vector<engine::Handle<engine::Rigidbody>> bodies;  // every body in the hierarchy
    engine::Handle<engine::Rigidbody> body;                 // the object's own
    engine::Handle<engine::Rigidbody> rootBody;             // hang points under the canopy
    engine::Handle<engine::Rigidbody> leftHand;
    engine::Handle<engine::Rigidbody> rightHand;

    // Ends the flight by a crash (through the game manager's doGameOver). A second call after
    // the crash does nothing.
    void DoGameOver();
    bool crashed() const { return crashed_; }

  protected:
    void awake() override;
    void fixedUpdate() override;

  private:
    engine::Sequence delayDoGameOver(bool parachuteOpen);
    static bool skipPressed(std::int64_t crashFrame);
    void collectBodies();
    // One physics step of the terrain watch: a crash where the path since the last step met
    // the ground.
    void watchTerrain();
    bool crashed_ = false;
    bool watching_ = false;
    engine::Vec3 lastChecked_{0};  // where the last step's check left the aviator
};
