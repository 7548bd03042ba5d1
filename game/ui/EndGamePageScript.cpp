#include "game/ui/EndGamePageScript.h"

#include "engine/core/Reflection.h"
#include "game/scenes/SceneLoaderScript.h"
#include "game/settings/GameSettings.h"
#include "game/state/GameManager.h"
#include "game/ui/FlightPlot.h"
#include "game/ui/FlightReplay.h"
#include "game/ui/RetryKey.h"
#include "game/world/FlightRecorder.h"

void EndGamePageScript::restartScene() {
    SceneLoaderScript::restartScene();
}

void EndGamePageScript::show() {
    AbstractUIScript::show();
    if (FlightPlot* plot = getComponent<FlightPlot>())
        plot->fill();
    else
        object().addComponent<FlightPlot>();
    if (!(FlightReplay::last && FlightReplay::last->page() == this)) FlightReplay::attach(*this);
    // The retry key that ended the wait after the crash flies again at once.
    if (retry::pressed()) onRetryKey();
}

void EndGamePageScript::update() {
    if (isVisible() && retry::pressed()) onRetryKey();
}

void EndGamePageScript::onRetryKey() {
    if (!leaving_) onFlyAgain();
}

void EndGamePageScript::onFlyAgain() {
    leaving_ = true;
    // Without this a flight followed by "fly again" would never reach the cumulative score: the
    // next flight resets the score before the menu could bank it.
    GameManager::instance().GetScoreSum();
    playClick();
    FlightRecorder::noteRetry();
    restartScene();
}

void EndGamePageScript::onOpenMainMenu() {
    playClick();
    SceneLoaderScript::loadScene(GameSettings::instance().menuScene);
}

void EndGamePageScript::registerType() {
    engine::TypeRegistry::instance()
        .add<EndGamePageScript, AbstractUIScript>("EndGamePageScript")
        .method("onFlyAgain", &EndGamePageScript::onFlyAgain)
        .method("onOpenMainMenu", &EndGamePageScript::onOpenMainMenu);
}
