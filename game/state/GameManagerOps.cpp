// The game manager's operations: forwarding requests to the current world's components,
// the score and the flight clock, the Play load, the score sum and the world-unlock countdown.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/NumberCast.h"
#include "game/cameras/CameraManager.h"
#include "game/flight/AviatorManager.h"
#include "game/scenes/SceneLoaderScript.h"
#include "game/services/Ads.h"
#include "game/settings/GameSettings.h"
#include "game/settings/PlayerModel.h"
#include "game/settings/SettingsKeys.h"
#include "game/settings/Store.h"
#include "game/settings/StoredValue.h"
#include "game/state/GameManager.h"
#include "game/state/HighScoerTable.h"
#include "game/ui/EndGamePageScript.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/GameUIScript.h"
#include "game/ui/SoundEffects.h"
#include "game/world/HitChecker.h"

namespace {

float gameClock() {
    return engine::Engine::exists() ? engine::Engine::current().time().time() : 0.0f;
}

// At least two digits, like "07" or "100".
std::string twoDigits(long long v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld", v);
    return buf;
}

}  // namespace

// ---- forwarding ---------------------------------------------------------------------------
// The aviator manager, camera manager, crash detector, result list and in-game display are
// built with their own subsystems; until one is, its registration stays empty and the request
// is dropped here, as it is when a scene has none.

void GameManager::StartBoost(float value) {
    if (AviatorManager* a = aviatorManager.get()) a->StartBoost(value);
}

void GameManager::openParachute() {
    if (AviatorManager* a = aviatorManager.get()) a->OpenParachute();
}

void GameManager::changeCamera() {
    if (!cameraManager) return;
    cameraManager->ChangeCamera();
}

void GameManager::deathTargetCamera() {
    if (!cameraManager) return;
    cameraManager->changeCameraType();
}

void GameManager::doGameOver() {
    if (!hitChecker) return;
    hitChecker->DoGameOver();
}

void GameManager::getScore(GameWorlds currentLooKGameWorld) {
    if (HighScoerTable* t = highScoerTable.get()) t->IntializeScore(currentLooKGameWorld);
}

void GameManager::bonusScore() {
    if (GameUIScript* d = gameUIScript.get()) d->getBonus();
}

void GameManager::buttonClick() {
    if (SoundEffects* s = SoundEffects::instance.get()) SoundEffects::playSound(s->buttonClick2);
}

void GameManager::doGameOverPage() {
    if (Ads* ads = Ads::instance()) ads->showInterstitial();
    if (GameMenuController* menu = GameMenuController::instance.get())
        menu->changePage<EndGamePageScript>();
}

// ---- settings -----------------------------------------------------------------------------

PlayerModel& GameManager::getPlayerModel() {
    if (playerModel) return *playerModel;
    // Loaded from the resource store and not kept here; the store and the asset's own
    // singleton share it, so this is the player's one data asset.
    if (!PlayerModel::privateInstance && engine::Engine::exists()) {
        if (auto m = engine::Engine::current().resources().load<PlayerModel>(
                std::string("Scriptables/") + PlayerModel::kTypeName))
            return *m;
    }
    return PlayerModel::instance();
}

void GameManager::setControllType(ControlType type) {
    GameSettings::instance().setControlType(type);
}

void GameManager::setSelectedWorld(GameWorlds gameWorld) {
    GameSettings::instance().setCurrentGameWorldType(gameWorld);
}

GameWorlds GameManager::getSelectedWorld() {
    return GameSettings::instance().currentGameWorldType();
}

// ---- score and clock ----------------------------------------------------------------------

void GameManager::settleBonus() {
    // Both the score and the distance go back to 0 when a new flight begins; whatever the score
    // holds then is bonus points added since. Otherwise anything the score gained since it was
    // last settled is bonus points (the extreme-bonus zones add to it directly).
    if (totoalDistance < settledDistance_ || totalScore < settledScore_)
        flightBonus_ = std::max(0.0f, totalScore);
    else
        flightBonus_ += totalScore - settledScore_;
}

std::string GameManager::getTotalDistance() {
    settleBonus();
    totalScore = totoalDistance / 100.0f * 19.0f + flightBonus_;
    settledScore_ = totalScore;
    settledDistance_ = totoalDistance;
    // "00000": rounded half away from zero, at least five digits.
    const long long whole = std::llround(totalScore);
    char buf[32];
    if (whole < 0)
        std::snprintf(buf, sizeof buf, "-%05lld", -whole);
    else
        std::snprintf(buf, sizeof buf, "%05lld", whole);
    return buf;
}

int GameManager::wholeScore() {
    return engine::saturatingTruncate<int>(std::round(static_cast<double>(totalScore)));
}

void GameManager::onExtremeBonus() {
    if (currentSpeed > 100.0f) {
        totalScore += 20.0f;
        instance().bonusScore();
    }
}

void GameManager::startTimer() {
    startTime = gameClock();
}

int GameManager::getCurrentTime() {
    // A clock started in an earlier run of the engine (or not at all) reads 0, never negative.
    const float s = gameClock() - startTime;
    return s > 0 ? static_cast<int>(s) : 0;
}

std::string GameManager::getCurrentTimeText() {
    const long long s = getCurrentTime();
    return twoDigits(s / 60) + ":" + twoDigits(s % 60);
}

// ---- menus ----------------------------------------------------------------------------------

void GameManager::loadGame() {
    if (!gameWorld) return;
    SceneLoaderScript::loadGameScene(getSelectedWorld());
    gameWorld = false;
}

int GameManager::GetScoreSum() {
    // The sum saturates instead of wrapping, and a score too large for an int counts as the
    // largest one (never a conversion the language leaves undefined). Only what this flight
    // has not banked yet is added.
    constexpr int kMax = std::numeric_limits<int>::max();
    const int flight = wholeScore();
    const long long add = flight > bankedScore_ ? static_cast<long long>(flight) - bankedScore_ : 0;
    bankedScore_ = std::max(bankedScore_, flight);
    const int sum = static_cast<int>(
        std::clamp<long long>(stored::intIn(keys::scores, 0, 0, kMax) + add, 0, kMax));
    scoreSum = sum;
    store::setInt(keys::scores, sum);
    store::flush();
    scoreSumMax = stored::intIn(keys::scores, 0, 0, kMax);
    return scoreSumMax;
}

int GameManager::GetTime() {
    // Seconds left on the countdown, 0 when it was never set; any negative value means it has
    // run out (the countdown itself writes how long ago), so only the top is out of range.
    const int t = stored::intIn(keys::time, 0, std::numeric_limits<int>::min(), 19200);
    if (t != 0) return t;
    store::setInt(keys::time, 19200);
    store::flush();
    return stored::intIn(keys::time, 0, std::numeric_limits<int>::min(), 19200);
}
