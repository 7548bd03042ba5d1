// The settings page of the menu and of the game scene (where it is also the pause page). Here:
// the page itself, which scene it sits in, and its resume button; the settings controls are
// wired onto it by the settings page's own work.
#pragma once

#include "game/common/GameTypes.h"
#include "game/ui/AbstractUIScript.h"

class SettingsPageScript : public AbstractUIScript {
  public:
    MainScenes world = MainScenes::NewWorld;  // Menu for the menu's page; the game keeps NewWorld

    void show() override { AbstractUIScript::show(); }
    // Click; back to the main menu page in the menu, to the in-flight display (which resumes the
    // flight) in the game.
    void onResume();

    static void registerType();
};
