// The flight controller: flies the aviator. Plays the stand jump that begins every flight,
// then once per physics step flutters the suit and limbs, runs the flight laws (pose law,
// boost move, speed law) and moves the body; grows the canopy once the parachute is open; and
// samples the position every 0.3 s to publish speed and height in the game manager record.
// The aviator manager steers it through the turn, goStraight and boost operations.
//
// Units: world units (about 0.4 m), seconds, degrees. The body moves at 3 x (up x velocityY +
// forward x velocityZ) units per second, roughly 100 when gliding.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/common/GameTypes.h"
#include "game/flight/JointsPoseController.h"
#include "game/flight/JointsRandomAnimations.h"

namespace engine {
class BoxCollider;
class Rigidbody;
}  // namespace engine

class AviatorController : public engine::Component {
  public:
    // ---- authored --------------------------------------------------------------------------
    engine::Handle<JointsPoseController> posController;  // events and NewPoseName/inAnimate
    engine::Handle<engine::Transform> root;      // forward: direction of travel; up: jump, canopy
    std::vector<JointsRandomAnimations> joints;  // limb joints that flutter between blends
    engine::Handle<engine::Transform> hipSuit;   // parent of the leg-wing flutter points
    std::vector<engine::Handle<engine::Transform>> hipSuitPoints;  // built at flight start
    std::vector<engine::Handle<engine::Transform>> armSuits;       // arm-wing flutter points
    std::vector<engine::Vec3> hipSuitRotations;  // rest Euler angles, built at flight start
    std::vector<engine::Vec3> armSuitRotations;

    // ---- flight state ----------------------------------------------------------------------
    engine::Handle<engine::Rigidbody> thisRigidbody;  // the body moved and turned (found)
    engine::Vec3 previusPosition{0, 0, 0};            // position at the last speed sample
    float nextVelocityY = 0;         // target vertical speed parameter (negative is down)
    float velocityY = 0;             // vertical speed parameter of the last step
    float velocityZ = 0;             // forward speed parameter of the last step
    float nextVelocityZ = 0;         // target forward speed parameter
    float boostForce = 0;            // boost speed, 0..1 (units per second along the nose)
    float suitFrequency = 1;         // suit flutter, radians per second (authored)
    float suitMagnitude = 1;         // suit flutter amplitude factor (authored)
    float time = 0;                  // suit flutter clock (s)
    bool parachuteIsOpened = false;  // written by the parachute opening
    engine::Handle<engine::Transform> parachute;  // the canopy; first child has the renderer
    engine::Vec3 parachuteStrSqale{1, 1, 1};      // the canopy's full scale, set at flight start
    engine::Handle<JointsPoseController> thisJointsPoseController;  // found at creation
    engine::Handle<engine::BoxCollider> boxCollider;                // off during the jump (found)
    HeroState state = HeroState::Stand;
    bool lockBounysForce = false;  // boost decay running
    // Yaw rate (degrees per second, positive turns right) the pose law keeps for rolls and the
    // canopy glide; the flight step turns the body with it about the world up axis.
    float rotationY = 0;
    float canopyInput = 0;  // the canopy's steering, written every frame by the aviator manager

    // World velocity (units per second) of the last flight step.
    const engine::Vec3& velocity() const { return velocity_; }
    // Under the canopy: the level direction (unit, y 0) its forward speed carries the aviator,
    // the heading the aviator had when the canopy opened, turned since by the canopy steering.
    const engine::Vec3& canopyHeading() const { return canopyHeading_; }

    // ---- operations ------------------------------------------------------------------------
    void StandJump();            // starts another stand-jump sequence
    void initialize();           // free flight starts
    void SetCurrentState();      // re-base every limb's flutter range on its present angles
    void SetDefaultRotations();  // authoring: both range ends become the present angles

    // The flight laws (FlightLaws.cpp).
    void PoseControl();
    void RotationControl();
    void SpeedControl();
    void goStraight();
    void turnUp();
    void turnDown();
    void turnLeft();
    void turnRight();
    void setBoostVelocity(float value);
    // The canopy's steering input, -1..1 (3 for the on-screen buttons), as the aviator manager
    // last wrote it in canopyInput: the flight laws read no input device themselves.
    float canopySteering() const;

    // One flight step (what every physics step runs while flying), and the canopy's growth.
    void flyingUpdate();
    void growParachute();
    // One speed sample (what the sampler does every 0.3 s).
    void sampleSpeed();
    // Whether the canopy is shown (its renderers are on, in a build that draws).
    bool canopyVisible() const;

    static void registerType();

  protected:
    void awake() override;
    void start() override;
    void fixedUpdate() override;

  private:
    engine::Sequence standJumpSequence();
    engine::Sequence speedSampler();
    engine::Sequence boostDecay();
    void setCanopyVisible(bool visible);
    void onPoseStart(JointsPoseController& c);
    void onPoseComplete(JointsPoseController& c);
    // Move and turn requests to the body (straight to the transform when it has none); each
    // changes the placement at once, so requests within one physics step build on each other,
    // and the physics step sweeps the body along the way for contacts.
    void moveBodyTo(const engine::Vec3& position);
    void turnBodyTo(const engine::Quat& rotation);
    float dt() const;

    // The level heading of the body's present attitude (nose, or belly when the nose points
    // straight down or up).
    engine::Vec3 levelHeading() const;

    engine::Vec3 velocity_{0, 0, 0};
    bool canopyShown_ = false;
    bool canopyHeadingSet_ = false;
    engine::Vec3 canopyHeading_{0, 0, 1};
};
