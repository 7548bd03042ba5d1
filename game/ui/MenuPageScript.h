// The main menu page: shows the player's cumulative score (banking the last flight's score
// when the page is created, once per visit of the menu) and leads to Play, settings, world
// selection and suit customisation.
#pragma once

#include "engine/ui/Graphic.h"
#include "game/ui/AbstractUIScript.h"

class MenuPageScript : public AbstractUIScript {
  public:
    engine::Handle<engine::ui::Text> rankText;  // the cumulative score

    // Button handlers, bound in the menu scene.
    void onClickSettings();
    void onWorld();
    void onClickCustomize();
    // Interstitial, click, the loading page, then the selected world's scene (once per visit).
    void onPlay();
    // Only the loading page: no click, no advertisement, no load.
    void onFreeMode();
    void onRightArrow() {}
    void onLeftArrow() {}
    // The main menu is where back leads: the key does nothing here.
    void onBackKey() override {}

    static void registerType();

  protected:
    void awake() override;
};
