/*
 * On waking, publishes itself as the scene's controller, sets the manager's return flag and keeps
 * the page engine changePage uses.
 */
#include "game/ui/GameMenuController.h"

#include "engine/core/Reflection.h"
#include "game/state/GameManager.h"

void GameMenuController::awake() {
    instance = this;
    GameManager::instance().backWorldScen = true;
    pageEngine = getComponent<PageEngineScript>();
}

void GameMenuController::registerType() {
    engine::TypeRegistry::instance().add<GameMenuController>("GameMenuController");
}
