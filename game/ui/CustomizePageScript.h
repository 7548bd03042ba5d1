// The frame of the suit-customisation page in the menu; the choosing itself sits on objects
// inside it. Its back button returns to the main menu.
#pragma once

#include "game/ui/AbstractUIScript.h"

class CustomizePageScript : public AbstractUIScript {
  public:
    engine::Handle<engine::Object> buyColorItems;  // set with the scene; nothing uses it yet
    engine::Handle<engine::Object> noMoneyPopUp;   // set with the scene; nothing uses it yet

    void show() override { AbstractUIScript::show(); }
    void hide() override { AbstractUIScript::hide(); }
    void onBackMainManu();
    // Left and right browse the worlds / suits.
    Navigation keyNavigation() const override { return Navigation::Vertical; }

    static void registerType();
};
