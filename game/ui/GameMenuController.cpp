#include "game/ui/GameMenuController.h"

#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/services/AdService.h"
#include "game/state/GameManager.h"
#include "game/ui/GameUIScript.h"
#include "game/ui/SettingsPageScript.h"

void GameMenuController::awake() {
    instance = this;
    GameManager::instance().backWorldScen = true;
    pageEngine = getComponent<PageEngineScript>();
}

void GameMenuController::update() {
    const bool adShowing = engine::AdService::instance().isShowing();
    const bool adWasShowing = adWasShowing_;
    adWasShowing_ = adShowing;
    if (!engine::Input::backPressed() || adShowing || adWasShowing) return;
    PageEngineScript* e = pageEngine.get();
    AbstractUIScript* current = e ? e->currentPage.get() : nullptr;
    if (!current || !current->isVisible()) return;
    if (auto* display = dynamic_cast<GameUIScript*>(current))
        display->onSettings();
    else if (auto* settings = dynamic_cast<SettingsPageScript*>(current))
        settings->onResume();
}

void GameMenuController::registerType() {
    engine::TypeRegistry::instance().add<GameMenuController>("GameMenuController");
}
