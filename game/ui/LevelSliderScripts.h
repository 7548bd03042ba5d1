// The three audio level sliders of the settings page: music, sound effects and master volume.
// Each writes its stored level (0..100) and on/off state itself and re-applies it through the
// interface sound player (the mixer groups, or the listener for the master volume). Dragging a
// level to 0 mutes it and any other level unmutes it; the mute toggle keeps the stored level.
#pragma once

#include "game/ui/SliderToggleUIScript.h"

class MusicSliderScript : public SliderToggleUIScript {
  public:
    bool forMenu = true;  // when false, changes are stored but the mixer is left as it is

    using SliderToggleUIScript::init;
    void init() override;
    static void registerType();

  protected:
    void onToggle(bool state) override;
    void onChangeSlider(float value) override;
};

class SoundSliderScript : public SliderToggleUIScript {
  public:
    using SliderToggleUIScript::init;
    void init() override;
    static void registerType();

  protected:
    void onToggle(bool state) override;
    void onChangeSlider(float value) override;
};

class VolumeSliderScript : public SliderToggleUIScript {
  public:
    using SliderToggleUIScript::init;
    void init() override;
    static void registerType();

  protected:
    void onToggle(bool state) override;
    void onChangeSlider(float value) override;
};
