// Turns whatever the player steers with into one shared input state: the two steering axes
// (vertical > 0 dives, < 0 climbs; horizontal > 0 turns right, < 0 left), how long the boost has
// been held, the on-screen direction buttons held, the mouse movement and scroll, and the
// registry of presses on clickable screen items. The state is class-wide, so the aviator manager
// and the flight laws read it without a reference to the component; the on-screen buttons write
// the held buttons and the press registry.
//
// Every frame the component runs the fixed W/A/S/D pass and then the computation of the chosen
// control type (on-screen buttons, tilt, or keys and mouse through the named axes). It reads
// only engine::Input, so an input script or an autopilot that presses keys and sets axes flies
// exactly the player's path. Desktop keys beside the steering: Space boosts while held, P opens
// the parachute, C changes the camera view (the player may rebind all of them, KeyBindings.h).
// A game controller flies too: its left stick steers in every control type, either trigger
// boosts, A or B opens the parachute and X changes the view.
#pragma once

#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/common/GameTypes.h"
#include "game/input/ClickInfo.h"
#include "game/input/TiltSteering.h"

class InputManager : public engine::Component {
  public:
    using ClickInfo = ::ClickInfo;

    // ---- class-wide input state --------------------------------------------------------------
    // Active presses on clickable items, by the pressed object's name (shared records).
    static std::map<std::string, ClickInfoPtr> touches;
    static std::string clickedObjectName;  // the most recent press through a clickable item
    static ClickInfoPtr clickedObjectInfo;
    static InputButton verticalButton;    // Up, Down or Boost held; Reset when none
    static InputButton horizontalButton;  // Left or Right held; Reset when none
    static bool UpButton, DownButton, LeftButton, RightButton;
    static float vertical;       // pitch axis, nominally -1..1 (tilt is not clamped)
    static float horizontal;     // turn axis
    static engine::Vec2 axises;  // "Mouse X", "Mouse Y" this frame (control type Mouse)
    static float scroll;         // "Mouse ScrollWheel" this frame (control type Mouse)
    static bool onPressed;    // an on-screen control button has been released since the last press
    static float boostDelay;  // seconds the boost has been held in the current hold

    // ---- tilt of the current flight ----------------------------------------------------------
    // The gravity reading (x, y in g) that steers straight in this flight, and the latest
    // reading. A flight starts with the player's neutral (TiltSettings); recentring makes the
    // current reading the neutral for the rest of the flight.
    static engine::Vec2 tiltNeutral;
    static engine::Vec2 tiltReading;
    static int tiltRecentres;  // recentres in this flight (the pause page's and the gesture's)
    // The phone's gravity reading now (the gyroscope's, else the accelerometer's).
    static engine::Vec2 readTilt();
    // RECENTRE (the pause page) and the two-finger tap in flight.
    static void recentreTilt();
    // The neutral for the rest of the flight (the calibration screen's SET).
    static void setTiltNeutral(engine::Vec2 gravity);
    // A two-finger tap keeps the controls out of it for this long (a lone finger reaches them
    // this much later) while tilt steers the flight.
    static constexpr float kTwoFingerWindow = 0.12f;

    // ---- per component -----------------------------------------------------------------------
    bool isGyroAvailable = false;  // decided on the first frame

    // ---- class-wide operations (the on-screen buttons call these) ----------------------------
    static void onDownHandler();
    static void onExitHandler();
    static void buttonEventUpdate();
    static void exitCurrentButtonEvent();
    // Recomputes the axes from the held buttons and stores `state` in their flags; only while the
    // control type is UI.
    static void setButtonsState(bool state);
    // The registry keeps `info` itself under info->pressedObjectName (replacing an earlier one).
    static void registerTouch(const ClickInfoPtr& info);
    static bool unRegisterTouch(const std::string& pressedObjectName);
    static ClickInfoPtr getTouchData(const std::string& name);  // nullptr when none

    // ---- HUD buttons -------------------------------------------------------------------------
    void onChangeCamera();   // click, then the next camera view
    void onOpenParachute();  // click, then the parachute (opens once)

    // ---- the per-frame computations ----------------------------------------------------------
    void CalcualteForPc();     // W/A/S/D, in every control type
    void calculateForUI();     // the on-screen buttons
    void calculateForGyro();   // device tilt
    void calculateForMouse();  // named axes of keys, sticks and mouse
    void calculateForPad();    // a game controller's left stick, after the control type's pass
    // Boost, parachute and camera from the keyboard (Space, P and C unless rebound) and from a
    // game controller (a trigger, A or B, X), in every control type.
    void keyboardButtons();

    // The stick's dead zone: readings below it are 0, the rest is rescaled to reach 1.
    static constexpr float kStickDeadZone = 0.15f;
    static float stickDeadZone(float value);
    // A trigger pulled past this counts as the boost held.
    static constexpr float kTriggerPulled = 0.3f;

    // Tests: the class-wide state back to its first-use values.
    static void reset();

    static void registerType();

  protected:
    void start() override;
    void update() override;
    void onDisable() override;

  private:
    static void addBoostTime(float seconds);
    bool boostKeyHeld_ = false;
    static inline bool accelerometerFallbackTold_ = false;  // the tilt fallback was logged
    static inline bool tiltFromGyro_ = false;               // readTilt() reads the gyroscope
    static inline bool neutralFromNextReading_ = false;     // the flight's first tilt sets it
    static inline tiltlaw::Smoother smoother_;
    // Two-finger taps recentre while tilt steers an unpaused flight.
    void twoFingerTaps();
};
