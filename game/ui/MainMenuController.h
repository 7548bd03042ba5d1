// The menu scene's controller, on the object that carries the menu's page engine. On its first
// frame it opens the main menu page, allows one Play load and one return from the game again,
// and makes sure the game runs (a flight's pages may have left the time scale at 0).
#pragma once

#include "game/ui/MenuController.h"

class MainMenuController : public MenuController<MainMenuController> {
  public:
    static void registerType();

  protected:
    void start() override;
};
