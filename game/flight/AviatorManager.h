// Connects the player's steering to the flight. Every frame it reads the input manager's two
// axes scaled by the player's sensitivity (and hands the canopy its steering); every physics step
// it turns them into pose requests (Squeeze to dive, OpenUp to climb, RightTurn/LeftTurn) and turn
// calls on the flight controller, and adds the distance flown to the game manager's total. It
// chains the poses that follow the opening TPose, a somersault or a roll, opens the parachute and
// passes boosts on. It registers itself with the game manager, through which the boost and
// parachute controls reach it. Sits on the aviator next to AviatorController and
// JointsPoseController.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/flight/AviatorController.h"
#include "game/flight/JointsPoseController.h"

class AviatorManager : public engine::Component {
  public:
    engine::Handle<JointsPoseController> posController;  // found on the own object
    engine::Handle<AviatorController> controller;        // found on the own object
    bool inTurn = false;  // a horizontal input was held and still owes a goStraight
    bool inJump = false;  // the same for the vertical input
    engine::Vec3 previusPosition{0, 0, 0};  // position at the last distance measurement
    float verticalInput = 0;    // last frame's vertical steering (> 0 dives, < 0 climbs)
    float horizontalInput = 0;  // last frame's horizontal steering (> 0 turns right)

    // The canopy's steering for the chosen control type, -1..1 (3 for the on-screen buttons):
    // the horizontal axis, or the tilt's sideways gravity for the tilt control. Written to the
    // flight controller every frame.
    float canopySteering() const;

    // A boost of `value` (the held time in seconds; the flight clamps it to 0..1), unless the
    // parachute is open.
    void StartBoost(float value);
    // Opens the parachute, once: steering and distance stop, the canopy grows. Ignored during
    // the stand jump (before free flight begins) and while the flight is paused.
    void OpenParachute();
    // Adds the straight-line distance moved since the last call to the game manager's total.
    void setTotalDistance();
    // The pose controller's completion handler: chains the poses after TPose, somersaults and
    // rolls. The argument is not consulted.
    void HandleOnAnimationComplete(JointsPoseController& controller);

    // What the player did with the controls this flight, for the run report: boost requests
    // passed on and the strongest boost they gave, when the parachute opened (game seconds
    // since the manager was created, -1: never), and how far the heading swung left (negative)
    // and right of the heading at creation, in degrees.
    struct SteeringRecord {
        bool present = false;
        int boostRequests = 0;
        float boostPeak = 0;
        float parachuteOpenedAt = -1;
        float headingLeft = 0, headingRight = 0;
    };
    static SteeringRecord record;  // of the latest aviator manager

    static void registerType();

  protected:
    void awake() override;
    void onEnable() override;
    void update() override;
    void fixedUpdate() override;

  private:
    float heading() const;  // degrees, positive to the right
    float startHeading_ = 0, startTime_ = 0;
};
