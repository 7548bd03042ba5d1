// The game manager record: one object for the whole process that holds the live values of the
// current flight (speed, height, distance, score, the flight clock's start), the cumulative
// score, the menus' two one-shot flags and the registrations of the current world's scene
// components. The flight writes the values, the displays read them; everyone reaches the record
// through GameManager::instance(). Registrations are weak handles: a component destroyed by a
// scene change counts as absent until a new one registers.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "game/common/GameTypes.h"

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

    // ---- operations of a flight and of the menus (GameManagerOps.cpp) -----------------------
    // Forwarding to the registered scene components: each does nothing while its component is
    // not registered or no longer exists.
    void StartBoost(float value);                    // to the aviator manager
    void openParachute();                            // to the aviator manager
    void changeCamera();                             // to the camera manager: the next view
    void deathTargetCamera();                        // to the camera manager: the death camera
    void doGameOver();                               // to the crash detector
    void getScore(GameWorlds currentLooKGameWorld);  // the result list shows that world's best
    void bonusScore();                               // the in-game display flashes the bonus
    void buttonClick();  // the interface sound player plays the button click (on-screen buttons)
    // Requests an interstitial, then opens the end-of-flight page.
    void doGameOverPage();

    // The player's data asset (the same one as PlayerModel::instance()).
    PlayerModel& getPlayerModel();
    void setControllType(ControlType type);
    void setSelectedWorld(GameWorlds gameWorld);
    GameWorlds getSelectedWorld();
    engine::Handle<engine::Transform> getPlayerTransform() const { return player; }
    void changeSuit(bool /*stepVector*/) {}

    // The flight's score: recomputed from the distance (distance / 100 * 19) plus the extreme
    // bonuses of this flight, kept in totalScore and returned rounded and padded to at least
    // five digits ("00190").
    std::string getTotalDistance();
    // The flight's score in whole points, as the display and the end page show it: `totalScore`
    // rounded half away from zero (saturating at the int range). The result lists and the
    // banked sum keep this value too, so a flight's shown score and its stored one agree.
    static int wholeScore();
    // Above 100 km/h adds 20 to the score and flashes the bonus; the points stay in the score
    // for the rest of this flight.
    void onExtremeBonus();

    // The flight clock: started now; the whole seconds since then; and "mm:ss" of them.
    void startTimer();
    int getCurrentTime();
    std::string getCurrentTimeText();

    // Loads the selected world's scene, once per visit of the main menu (gameWorld).
    void loadGame();

    // Banks this flight's score (whole points) into the stored sum of all scores, flushes, and
    // returns the stored sum (also kept in scoreSumMax). Every way out of a flight calls it (the
    // menu, fly again, restart, quitting the game), so a flight is added once, however many of
    // them run: a second call adds only points the flight gained since the first.
    int GetScoreSum();
    // A new flight begins (the aviator manager has just reset the score): none of it is banked.
    void flightStarted() { bankedScore_ = 0; }
    // Seconds left on the world-unlock countdown; an unset countdown starts at 19200.
    int GetTime();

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

    // The extreme bonuses of this flight, kept apart from the distance score so the next
    // recomputation does not wipe them; and what the score and distance were when last
    // settled, to tell a new flight (both reset to 0) from points added since.
    void settleBonus();
    float flightBonus_ = 0;
    int bankedScore_ = 0;  // whole points of the current flight already in the stored sum
    float settledScore_ = 0;
    float settledDistance_ = 0;
};
