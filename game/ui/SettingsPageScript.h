// The settings page, in the menu and in the game scene, where it is also the pause page. Each
// showing reloads every control from the stored settings: the control type and quality
// toggles, the sensitivity slider and the three audio levels with their mute toggles. In the
// game scene its buttons resume the flight, restart it or leave for the main menu.
#pragma once

#include <functional>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/Toggle.h"
#include "game/common/GameTypes.h"
#include "game/ui/AbstractUIScript.h"
#include "game/ui/LevelSliderScripts.h"
#include "game/ui/SliderUIScript.h"

class SettingsPageScript : public AbstractUIScript {
  public:
    MainScenes world = MainScenes::NewWorld;  // Menu for the menu's page; the game keeps NewWorld
    engine::Handle<MusicSliderScript> musicSlider;
    engine::Handle<SoundSliderScript> soundSlider;
    engine::Handle<VolumeSliderScript> valumeSlider;
    engine::Handle<SliderUIScript> sensitivitySlider;  // plain, or a SensitivitySliderScript
    engine::Handle<engine::ui::Text> qualityText;      // "Low", "Medium", "High"
    engine::Handle<engine::ui::Text> qualityNote;      // what the chosen level does here
    engine::Handle<engine::ui::Image> selectedQualitySprite, unselectedQualitySprite;  // unused
    std::vector<engine::Handle<engine::ui::Image>> qualityImages;                      // unused
    engine::Handle<engine::ui::Toggle> lowToggle, mediumToggle, highToggle;
    engine::Handle<engine::ui::Toggle> UIToggle, gyroToggle;
    // Keys and mouse: shown wherever the player has a keyboard or a mouse. Tilt is shown
    // disabled, with `controlsNote` saying why, where the device has no tilt sensors.
    engine::Handle<engine::ui::Toggle> mouseToggle;
    engine::Handle<engine::ui::Text> controlsNote;
    engine::Handle<engine::Object> highScoreTable;  // activated on restart: records the flight

    // Shows the page and rebuilds the run-time wiring of every control from the stored
    // settings: only the toggle of the current choice carries the page's handler.
    void show() override;

    // Buttons. Resume: the main menu page in the menu, the in-flight display (which resumes the
    // flight) in the game. Restart: banks the score, records the flight, asks for an
    // interstitial and reloads the world. Main menu: the loading page, then the menu scene
    // (once per game scene).
    void onResume();
    void onRestartGame();
    void onOpenMainMenu();
    // The back key closes the keys panel when it is open; otherwise it resumes, as the resume
    // button does (the menu page, or the flight).
    void onBackKey() override;
    // In the game the retry key (R, a controller's Y) restarts the flight, as the button does.
    void onRetryKey();

    // Quality toggles (the state is ignored): the stored quality already chosen does nothing;
    // another one clicks, shows its name and becomes the game's quality.
    void onLowQuality(bool state);
    void onMediumQuality(bool state);
    void onHighQuality(bool state);

    // Control type: click and store `type` (a ControlType code).
    void onChangeControlType(int type);
    // Store the control type and show or hide the on-screen buttons at once.
    void UiControllType();
    void GyroControllType();
    void MouseControllType();

    void setSensitivity(float value);
    // Levels 0..100, truncated to whole numbers.
    void setMusic(float value);
    void setValume(float value);
    void setSound(float value);

    static void registerType();

  protected:
    void update() override;

  private:
    bool restarting_ = false;
    void changeControlType(ControlType type);
    // The first time tilt is chosen: the calibration screen.
    void offerCalibration();
    void onUI(bool state);
    void onGyroscope(bool state);
    void onMouse(bool state);
    // Which control types this device can offer, shown on the toggles.
    void offerControlTypes();
    void setQuality(Quality quality);
    void chooseQuality(Quality quality);
    // Sets `toggle` to `value` without running any of its listeners (its run-time ones are
    // removed first); a toggle that ends on then gets `callback`. Nothing for a missing toggle.
    void setToggle(engine::ui::Toggle* toggle, bool value,
                   void (SettingsPageScript::*callback)(bool));
};
