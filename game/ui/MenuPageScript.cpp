/*
 * Shows the cumulative score when the page is created and sends each button to its page. The
 * handlers leave the switching to changePage(), and only onPlay() goes on to start a load.
 */
#include "game/ui/MenuPageScript.h"

#include <string>

#include "engine/core/Reflection.h"
#include "game/services/Ads.h"
#include "game/state/GameManager.h"
#include "game/ui/CustomizePageScript.h"
#include "game/ui/LoadingPageScript.h"
#include "game/ui/SettingsPageScript.h"
#include "game/ui/WorldPageScript.h"

// GetScoreSum() changes the stored score as well as returning it, so it is called once here and
// its result kept for the label, even when no label is linked.
void MenuPageScript::awake() {
    // Creating the menu page is what banks the last flight into the cumulative score.
    const int sum = GameManager::instance().GetScoreSum();
    if (engine::ui::Text* t = rankText.get()) t->setText(std::to_string(sum));
    show();
}

void MenuPageScript::onClickSettings() {
    playClick();
    changePage<SettingsPageScript>();
}

void MenuPageScript::onWorld() {
    playClick();
    changePage<WorldPageScript>();
}

void MenuPageScript::onClickCustomize() {
    playClick();
    changePage<CustomizePageScript>();
}

// The loading page is opened before loadGame(), so its bar is reset and on show when the load
// begins.
void MenuPageScript::onPlay() {
    if (Ads* ads = Ads::instance()) ads->showInterstitial();
    playClick();
    changePage<LoadingPageScript>();
    GameManager::instance().loadGame();
}

void MenuPageScript::onFreeMode() {
    changePage<LoadingPageScript>();
}

// The menu scene binds its buttons by these names, so a renamed string needs the scene changed
// too.
void MenuPageScript::registerType() {
    engine::TypeRegistry::instance()
        .add<MenuPageScript, AbstractUIScript>("MenuPageScript")
        .field("rankText", &MenuPageScript::rankText)
        .method("onClickSettings", &MenuPageScript::onClickSettings)
        .method("onWorld", &MenuPageScript::onWorld)
        .method("onClickCustomize", &MenuPageScript::onClickCustomize)
        .method("onPlay", &MenuPageScript::onPlay)
        .method("onFreeMode", &MenuPageScript::onFreeMode)
        .method("onRightArrow", &MenuPageScript::onRightArrow)
        .method("onLeftArrow", &MenuPageScript::onLeftArrow);
}
