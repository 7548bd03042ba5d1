// The frame of the world-selection page in the menu; the choosing itself sits on objects inside
// it. Its back button returns to the main menu.
#pragma once

#include "game/ui/AbstractUIScript.h"

class WorldPageScript : public AbstractUIScript {
  public:
    void show() override { AbstractUIScript::show(); }
    void hide() override { AbstractUIScript::hide(); }
    void onBackMainManu();
    // Left and right browse the worlds / suits.
    Navigation keyNavigation() const override { return Navigation::Vertical; }

    static void registerType();
};
