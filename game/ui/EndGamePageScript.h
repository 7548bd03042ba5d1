// The end-of-flight page: opened by the game manager when a flight has ended (the flight is
// paused behind it). It carries this flight's result and the world's best; its buttons fly the
// world again or return to the menu.
#pragma once

#include "game/ui/AbstractUIScript.h"

class EndGamePageScript : public AbstractUIScript {
  public:
    // Loads the active scene again by its name, in place of the open scenes.
    static void restartScene();
    // "Fly again": banks this flight into the cumulative score (as the menu would), then
    // restartScene.
    void onFlyAgain();
    // Loads the menu scene named by the settings (normally Menu).
    void onOpenMainMenu();
    // The back key leaves for the menu, as the menu button does.
    void onBackKey() override { onOpenMainMenu(); }

    static void registerType();
};
