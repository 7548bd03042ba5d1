// The game manager record: one object for the whole process that holds the live values of the
// current flight (speed, height, distance, score, the flight clock's start), the cumulative
// score, the menus' two one-shot flags and the registrations of the current world's scene
// components. The flight writes the values, the displays read them; everyone reaches the record
// through GameManager::instance(). Registrations are weak handles: a component destroyed by a
// scene change counts as absent until a new one registers.
#pragma once

#include <memory>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

// Scene components that register here; each is defined by its own subsystem.
class AviatorManager;
class CameraManager;
class GameUIScript;
class HighScoerTable;
class HitChecker;
class PlayerModel;

class GameManager {
  public:
    // The single record, created on first use with both menu flags true and every other field
    // at zero, false or empty. Never destroyed (see reset()).
    static GameManager& instance();

    // Shows or hides the in-game display's on-screen control buttons for the chosen control
    // type. Does nothing (and reads no settings) while no live display is registered.
    void refreshUIController();

    // Puts the whole record back to its first-use state: a fresh instance and every class-wide
    // field cleared. For tests and tools; the game itself never resets the record.
    static void reset();

    // ---- class-wide values (one for the whole program) ---------------------------------------
    static float bestSpeed;  // highest sampled speed below 300 (display units, km/h)
    static engine::Handle<GameUIScript> gameUIScript;      // the in-game display page
    static engine::Handle<CameraManager> cameraManager;    // the flight cameras
    static engine::Handle<HighScoerTable> highScoerTable;  // last initialised result list
    static engine::Handle<HitChecker> hitChecker;          // the crash detector
    static std::shared_ptr<PlayerModel> playerModel;       // never assigned
    static engine::Vec3 playerUIPosition;                  // screen position of the speed label
    static int timeSumMax;
    static int scoreSumMax;      // score sum as last stored; unlocking compares against it
    static float totalScore;     // the current flight's score
    static float currentSpeed;   // last sampled speed (km/h as shown)
    static float averageSpeed;   // running average of samples between 50 and 300; never reset
    static float currentHeight;  // height value shown in metres
    static float currentScore;

    // ---- the instance's values ----------------------------------------------------------------
    engine::Handle<AviatorManager> aviatorManager;  // registered by the aviator manager
    float startTime = 0;       // game clock (s) at which the flight timer started
    float totoalDistance = 0;  // metres flown in the current flight
    int scoreSum = 0;          // score sum as last computed
    int timeSum = 0;
    bool gameWorld = true;      // a Play request may load a world scene
    bool backWorldScen = true;  // leaving the in-game settings may load the menu scene
    engine::Handle<engine::Transform> player;  // never assigned

  private:
    GameManager() = default;
    static GameManager* _instance;
};
