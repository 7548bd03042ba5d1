/*
 * Returns from the suit page to the menu with a click, through the page engine, and registers that
 * handler and two object fields by name.
 */
#include "game/ui/CustomizePageScript.h"

#include "engine/core/Reflection.h"
#include "game/ui/MenuPageScript.h"

void CustomizePageScript::onBackMainManu() {
    playClick();
    changePage<MenuPageScript>();
}

void CustomizePageScript::registerType() {
    engine::TypeRegistry::instance()
        .add<CustomizePageScript, AbstractUIScript>("CustomizePageScript")
        .field("buyColorItems", &CustomizePageScript::buyColorItems)
        .field("noMoneyPopUp", &CustomizePageScript::noMoneyPopUp)
        .method("onBackMainManu", &CustomizePageScript::onBackMainManu);
}
