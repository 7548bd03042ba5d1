#include "game/ui/LevelSliderScripts.h"

#include "engine/core/Reflection.h"
#include "game/settings/GameSettings.h"
#include "game/ui/SoundEffects.h"

namespace {

GameSettings& settings() {
    return GameSettings::instance();
}

}  // namespace

// ---- music ------------------------------------------------------------------------------------

void MusicSliderScript::init() {
    const bool on = settings().musicState();
    setToggle(!on);
    setSlider(on ? static_cast<float>(settings().music()) : 0.0f);
}

void MusicSliderScript::onToggle(bool state) {
    settings().setMusicState(!state);
    setSlider(state ? 0.0f : static_cast<float>(settings().music()));
    if (forMenu) SoundEffects::setMusic();
}

void MusicSliderScript::onChangeSlider(float value) {
    const int a = static_cast<int>(value);
    settings().setMusic(a);
    setToggle(a == 0);
    onToggle(a == 0);
    if (forMenu) SoundEffects::setMusic();
}

void MusicSliderScript::registerType() {
    engine::TypeRegistry::instance()
        .add<MusicSliderScript, SliderToggleUIScript>("MusicSliderScript")
        .field("forMenu", &MusicSliderScript::forMenu);
}

// ---- sound effects ----------------------------------------------------------------------------

void SoundSliderScript::init() {
    const bool on = settings().soundState();
    setToggle(!on);
    setSlider(on ? static_cast<float>(settings().sound()) : 0.0f);
}

void SoundSliderScript::onToggle(bool state) {
    settings().setSoundState(!state);
    setSlider(state ? 0.0f : static_cast<float>(settings().sound()));
    SoundEffects::setSound();
}

void SoundSliderScript::onChangeSlider(float value) {
    const int a = static_cast<int>(value);
    settings().setSound(a);
    setToggle(a == 0);
    onToggle(a == 0);
    SoundEffects::setSound();
}

void SoundSliderScript::registerType() {
    engine::TypeRegistry::instance().add<SoundSliderScript, SliderToggleUIScript>(
        "SoundSliderScript");
}

// ---- master volume ----------------------------------------------------------------------------

void VolumeSliderScript::init() {
    const bool on = settings().volumeState();
    setToggle(!on);
    setSlider(on ? static_cast<float>(settings().volume()) : 0.0f);
}

void VolumeSliderScript::onToggle(bool state) {
    settings().setVolumeState(!state);
    setSlider(state ? 0.0f : static_cast<float>(settings().volume()));
    SoundEffects::setVolume();
}

void VolumeSliderScript::onChangeSlider(float value) {
    const int a = static_cast<int>(value);
    settings().setVolume(a);
    setToggle(a == 0);
    onToggle(a == 0);
    SoundEffects::setVolume();
}

void VolumeSliderScript::registerType() {
    engine::TypeRegistry::instance().add<VolumeSliderScript, SliderToggleUIScript>(
        "VolumeSliderScript");
}
