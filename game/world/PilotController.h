// The helicopter on the helipad: while `fly` is set it flies forward and slowly down at its
// speed, turning with the tilt or the horizontal keys, with the camera following it; cleared,
// helicopter and camera go back to where they started, the camera under the turning stand and
// the colour picker's panel shown. An idle cycle sets the animation flag "revert" for a few
// seconds after a few seconds without steering. HelicopterRotor spins the rotors.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

// The helicopter's animation controller: a number "turn" and a flag "revert", and what they
// drive on the body (a bank into the turn; a look round while "revert" is on).
class HelicopterAnimator : public engine::Component {
  public:
    engine::Handle<engine::Object> body;  // the part that banks (the model under the root)
    float maxBank = 18;                   // degrees at full steering
    float lookRound = 25;                 // degrees of the idle look round

    void SetFloat(const std::string& name, float value);
    void SetBool(const std::string& name, bool value);
    float GetFloat(const std::string& name) const;
    bool GetBool(const std::string& name) const;

    static void registerType();

  protected:
    void update() override;

  private:
    float turn_ = 0, bank_ = 0, yaw_ = 0, revertTime_ = 0;
    bool revert_ = false;
};

class PilotController : public engine::Component {
  public:
    float speed = 0;                                 // units per second
    engine::Handle<engine::Object> cameraTransform;  // the following camera
    engine::Handle<engine::Object> uiPanel;          // shown while parked
    engine::Handle<engine::Object> cameraRotator;    // found at creation
    engine::Handle<engine::Object> cameraPivot;      // found at creation
    float posDamp = 0;                               // per second
    float rotDamp = 0;                               // per second
    engine::Handle<engine::Object> cameraView;       // the camera turns to its forward
    engine::Handle<HelicopterAnimator> animator;     // found on the first frame
    bool fly = true;
    bool _fly = false;  // the value of fly last acted on
    engine::Vec3 pilotStartPosition{0};
    engine::Vec3 cameraStartPosition{0};
    engine::Vec3 localPos{0};
    engine::Quat rot{1, 0, 0, 0};
    float turn = 0;
    // The idle cycle's clock.
    float time = 0, dTime = 0;
    bool steering() const { return std::abs(turn) >= 0.1f; }

    static void registerType();

  protected:
    void awake() override;
    void start() override;
    void fixedUpdate() override;

  private:
    engine::Sequence idleCycle();
};

class HelicopterRotor : public engine::Component {
  public:
    engine::Handle<engine::Object> mainRotor;   // turns about its own up axis
    engine::Handle<engine::Object> trialRotor;  // turns about its own right axis
    static void registerType();

  protected:
    void update() override;
};

// Takes the helicopter up from the helipad and brings it back: TakeOff sets the pilot's fly,
// Land clears it (also after flightSeconds); the in-flight panel (the LAND button) shows while
// it flies.
class HelicopterRide : public engine::Component {
  public:
    engine::Handle<PilotController> pilot;
    engine::Handle<engine::Object> flightPanel;
    float flightSeconds = 20;

    void TakeOff();
    void Land();
    bool flying() const { return pilot && pilot->fly; }
    static void registerType();

    // What the last ride did, for the run report.
    struct Record {
        bool present = false;
        int takeOffs = 0, landings = 0;
        float maxDistance = 0;       // furthest from the stand while flying, units
        bool atStart = false;        // helicopter at its recorded start, level
        bool cameraAtStart = false;  // camera at its start place under the stand
        bool pickerShown = false;
    };
    static Record last;

  protected:
    void start() override;
    void update() override;

  private:
    float airborne_ = 0;
};

// Puts its object at the world's jump-off point, turned to the jump's heading, plus an offset
// in those axes (the helipad on the summit of the world the builder made).
class WorldAnchor : public engine::Component {
  public:
    engine::Vec3 offset{0};
    static void registerType();

  protected:
    void awake() override;
};

// Leaves the helipad for the main menu: the MENU button and the back key.
class HelipadExit : public engine::Component {
  public:
    void toMenu();
    static void registerType();

  protected:
    void update() override;

  private:
    bool leaving_ = false;
};

// The menu's way to the helipad: loads its scene in place of the menu.
class HelipadEntrance : public engine::Component {
  public:
    void open();
    static void registerType();
};

// Shows its object as a box in the debug view (F4): the helipad's landing zone.
class GizmoBox : public engine::Component {
  public:
    static void registerType();

  protected:
    void update() override;
};
