#include "game/ui/MainMenuController.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "game/state/GameManager.h"
#include "game/ui/MenuPageScript.h"
#include "game/ui/PageEngineScript.h"
#include "game/world/SharedTerrain.h"

void MainMenuController::start() {
    GameManager& gm = GameManager::instance();
    gm.backWorldScen = true;
    gm.gameWorld = true;
    // The selected world's terrain is made on a worker while the menu is shown (at once when
    // it is made already), so PLAY does not wait for it.
    world::prefetchWorldsOfScene(engine().resources(), nameOf(gm.getSelectedWorld()));
    if (auto* pages = getComponent<PageEngineScript>()) pages->change<MenuPageScript>();
    engine().time().setTimeScale(1);
}

void MainMenuController::registerType() {
    engine::TypeRegistry::instance().add<MainMenuController>("MainMenuController");
}
