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
    void show() override;
    // The retry key (R, a controller's Y) flies again, as the button does; also when it is
    // the press that opened the page.
    void onRetryKey();

    static void registerType();

  protected:
    void update() override;

  private:
    bool leaving_ = false;  // a restart or the menu was asked for: the scene is going
};
