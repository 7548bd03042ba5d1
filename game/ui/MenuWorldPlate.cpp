/*
 * Writes the selected world's name in capitals and has the score table load that same world, each
 * time the object is enabled.
 */
#include "game/ui/MenuWorldPlate.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Reflection.h"
#include "game/state/GameManager.h"
#include "game/state/HighScoerTable.h"

void MenuWorldPlate::refresh() {
    const GameWorlds w = GameManager::instance().getSelectedWorld();
    std::string name = nameOf(w);
    // Taking each character as unsigned char matters: std::toupper is undefined for negative
    // values, which a plain char can hold.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (engine::ui::Text* t = worldName.get()) t->setText(name);
    if (HighScoerTable* t = highScoerTable.get()) t->IntializeScore(w);
}

void MenuWorldPlate::registerType() {
    engine::TypeRegistry::instance()
        .add<MenuWorldPlate>("MenuWorldPlate")
        .field("worldName", &MenuWorldPlate::worldName)
        .field("highScoerTable", &MenuWorldPlate::highScoerTable);
}
