/*
 * Holds the record's class-wide values, its lazy creation and its reset. The statics live outside
 * the instance, so code such as wholeScore() can read them before instance() has ever created the
 * record.
 */
#include "game/state/GameManager.h"

#include "game/settings/GameSettings.h"
#include "game/ui/GameUIScript.h"

GameManager* GameManager::_instance = nullptr;

float GameManager::bestSpeed = 0;
engine::Handle<GameUIScript> GameManager::gameUIScript;
engine::Handle<CameraManager> GameManager::cameraManager;
engine::Handle<HighScoerTable> GameManager::highScoerTable;
engine::Handle<HitChecker> GameManager::hitChecker;
std::shared_ptr<PlayerModel> GameManager::playerModel;
engine::Vec3 GameManager::playerUIPosition{0, 0, 0};
int GameManager::timeSumMax = 0;
int GameManager::scoreSumMax = 0;
float GameManager::totalScore = 0;
float GameManager::currentSpeed = 0;
float GameManager::averageSpeed = 0;
float GameManager::currentHeight = 0;
float GameManager::currentScore = 0;

GameManager& GameManager::instance() {
    if (!_instance) _instance = new GameManager();
    return *_instance;
}

void GameManager::reset() {
    // Deleting the instance clears only its own fields, so each static is cleared by hand below
    // and a new one needs its line here. References obtained earlier from instance() dangle after
    // this.
    delete _instance;
    _instance = nullptr;
    bestSpeed = 0;
    gameUIScript.reset();
    cameraManager.reset();
    highScoerTable.reset();
    hitChecker.reset();
    playerModel.reset();
    playerUIPosition = {0, 0, 0};
    timeSumMax = 0;
    scoreSumMax = 0;
    totalScore = 0;
    currentSpeed = 0;
    averageSpeed = 0;
    currentHeight = 0;
    currentScore = 0;
}

void GameManager::refreshUIController() {
    // Only a live in-game display has buttons to show or hide; without one the settings are
    // not read at all.
    GameUIScript* display = gameUIScript.get();
    if (!display) return;
    // Every control type other than UI hides the buttons.
    if (GameSettings::instance().controlType() == ControlType::UI)
        display->showUIButtons();
    else
        display->hideUIButtons();
}
