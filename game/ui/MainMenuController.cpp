#include "game/ui/MainMenuController.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "game/state/GameManager.h"
#include "game/ui/MenuPageScript.h"
#include "game/ui/PageEngineScript.h"

void MainMenuController::start() {
    GameManager& gm = GameManager::instance();
    gm.backWorldScen = true;
    gm.gameWorld = true;
    if (auto* pages = getComponent<PageEngineScript>()) pages->change<MenuPageScript>();
    engine().time().setTimeScale(1);
}

void MainMenuController::registerType() {
    engine::TypeRegistry::instance().add<MainMenuController>("MainMenuController");
}
