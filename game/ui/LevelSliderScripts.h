// The three audio level sliders of the settings page: music, sound effects and master volume.
// Each writes its stored level (0..100) and on/off state itself and re-applies it through the
// interface sound player (the mixer groups, or the listener for the master volume). Dragging a
// level to 0 mutes it and any other level unmutes it; the mute toggle keeps the stored level.
#pragma once

#include "game/ui/SliderToggleUIScript.h"

class GameSettings;

// One audio level as the settings store keeps it, and how it is heard again.
struct AudioLevel {
    bool (GameSettings::*isOn)();
    void (GameSettings::*setOn)(bool);
    int (GameSettings::*level)();
    void (GameSettings::*setLevel)(int);
    void (*apply)();  // re-applies the stored level through the interface sound player
};

// What the three sliders share: the level they show and store.
class LevelSliderScript : public SliderToggleUIScript {
  public:
    using SliderToggleUIScript::init;
    void init() override;

  protected:
    explicit LevelSliderScript(const AudioLevel& level) : level_(level) {}
    void onToggle(bool state) override;
    void onChangeSlider(float value) override;
    // Whether a change is heard at once (the music slider can store without applying).
    virtual bool applies() const { return true; }

  private:
    const AudioLevel& level_;
};

class MusicSliderScript : public LevelSliderScript {
  public:
    bool forMenu = true;  // when false, changes are stored but the mixer is left as it is

    MusicSliderScript();
    static void registerType();

  protected:
    bool applies() const override { return forMenu; }
};

class SoundSliderScript : public LevelSliderScript {
  public:
    SoundSliderScript();
    static void registerType();
};

class VolumeSliderScript : public LevelSliderScript {
  public:
    VolumeSliderScript();
    static void registerType();
};
