/*
 * Answers the world page's back button by changing to MenuPageScript, and registers that handler
 * for lookup by its name string.
 */
#include "game/ui/WorldPageScript.h"

#include "engine/core/Reflection.h"
#include "game/ui/MenuPageScript.h"

void WorldPageScript::onBackMainManu() {
    playClick();
    changePage<MenuPageScript>();
}

void WorldPageScript::registerType() {
    engine::TypeRegistry::instance()
        .add<WorldPageScript, AbstractUIScript>("WorldPageScript")
        .method("onBackMainManu", &WorldPageScript::onBackMainManu);
}
