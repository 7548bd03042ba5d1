/*
 * Three sliders share one body of code that reaches its setting through a table of member
 * pointers, one table for each audio level. init() brings the stored state to the widgets. A
 * user's change goes the other way: it is stored first, the widgets are then set from it, and
 * apply() makes it heard if applies() allows. The toggle means muted, so it shows the opposite of
 * the stored on state.
 */
#include "game/ui/LevelSliderScripts.h"

#include "engine/core/Reflection.h"
#include "game/settings/GameSettings.h"
#include "game/ui/SoundEffects.h"

namespace {

// LevelSliderScript keeps only a reference to its table, so these must outlive every slider; at
// namespace scope they do.
constexpr AudioLevel kMusic{&GameSettings::musicState, &GameSettings::setMusicState,
                            &GameSettings::music, &GameSettings::setMusic, &SoundEffects::setMusic};
constexpr AudioLevel kSound{&GameSettings::soundState, &GameSettings::setSoundState,
                            &GameSettings::sound, &GameSettings::setSound, &SoundEffects::setSound};
constexpr AudioLevel kVolume{&GameSettings::volumeState, &GameSettings::setVolumeState,
                             &GameSettings::volume, &GameSettings::setVolume,
                             &SoundEffects::setVolume};

GameSettings& settings() {
    return GameSettings::instance();
}

}  // namespace

void LevelSliderScript::init() {
    const bool on = (settings().*level_.isOn)();
    setToggle(!on);
    setSlider(on ? static_cast<float>((settings().*level_.level)()) : 0.0f);
}

void LevelSliderScript::onToggle(bool state) {
    (settings().*level_.setOn)(!state);
    setSlider(state ? 0.0f : static_cast<float>((settings().*level_.level)()));
    if (applies()) level_.apply();
}

// The fraction is dropped, so 37.9 stores 37 and 0.6 stores 0, which mutes. The level has to be
// stored before onToggle(), which reads it back to place the slider.
void LevelSliderScript::onChangeSlider(float value) {
    const int a = static_cast<int>(value);
    (settings().*level_.setLevel)(a);
    setToggle(a == 0);
    onToggle(a == 0);
    if (applies()) level_.apply();
}

MusicSliderScript::MusicSliderScript() : LevelSliderScript(kMusic) {}
SoundSliderScript::SoundSliderScript() : LevelSliderScript(kSound) {}
VolumeSliderScript::VolumeSliderScript() : LevelSliderScript(kVolume) {}

void MusicSliderScript::registerType() {
    engine::TypeRegistry::instance()
        .add<MusicSliderScript, SliderToggleUIScript>("MusicSliderScript")
        .field("forMenu", &MusicSliderScript::forMenu);
}

void SoundSliderScript::registerType() {
    engine::TypeRegistry::instance().add<SoundSliderScript, SliderToggleUIScript>(
        "SoundSliderScript");
}

void VolumeSliderScript::registerType() {
    engine::TypeRegistry::instance().add<VolumeSliderScript, SliderToggleUIScript>(
        "VolumeSliderScript");
}
