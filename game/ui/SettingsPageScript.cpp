#include "game/ui/SettingsPageScript.h"

#include "engine/core/Reflection.h"
#include "game/ui/GameUIScript.h"
#include "game/ui/MenuPageScript.h"

void SettingsPageScript::onResume() {
    playClick();
    if (world == MainScenes::Menu)
        changePage<MenuPageScript>();
    else
        changePage<GameUIScript>();
}

void SettingsPageScript::registerType() {
    engine::TypeRegistry::instance()
        .add<SettingsPageScript, AbstractUIScript>("SettingsPageScript")
        .field("world", &SettingsPageScript::world)
        .method("onResume", &SettingsPageScript::onResume);
}
