// A simple pilot for the flight test range: answers the opening TPose with the gliding pose,
// holds a chosen glide slope with the same pose requests and turns a player's steering makes
// (pull up with OpenUp and turnUp, push down with Squeeze and turnDown, goStraight once back
// on the slope) and can open the parachute at a set time. Flight tests fly it; the game's
// own steering goes through the aviator manager instead, and wins: while the player steers
// (the input manager's axes are not 0) the pilot lets go.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/flight/AviatorController.h"

class FlightRangePilot : public engine::Component {
  public:
    float glideSlope = -0.3f;      // the nose's vertical component to hold (negative: descending)
    float tolerance = 0.04f;       // how far from the slope before it steers
    float openParachuteAfter = 0;  // game seconds after the first frame; 0: never
    float handBackSeconds = 1.0f;  // after the player's steering ends, before the pilot resumes

    static void registerType();

  protected:
    void awake() override;
    void start() override;
    void fixedUpdate() override;

  private:
    void onPoseComplete(JointsPoseController& c);
    engine::Sequence parachuteTimer();

    engine::Handle<AviatorController> controller_;
    engine::Handle<JointsPoseController> poses_;
    bool inJump_ = false;   // a pitch input is held and owes a goStraight
    bool gliding_ = false;  // the opening TPose has been answered; steering may begin
    float handBack_ = 0;    // seconds left before the pilot takes over again from the player
};
