/*
 * Passes the stored game-sound state and volume on to the audio listener and plays one-shot clips
 * through the player that registered last. awake registers the player and finds its source before
 * it applies the settings; playSound depends on both, while the listener and mixer operations work
 * without a registered player.
 */
#include "game/ui/VelkorSoundEffects.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "game/settings/GameSettings.h"

namespace Velkor {

engine::Handle<SoundEffects> SoundEffects::instance;

void SoundEffects::awake() {
    if (instance && instance.get() != this)
        engine::log::error("Multiple instances of SoundEffects!");
    instance = this;
    audioSource = getComponent<engine::AudioSource>();
    setGameSounds();
}

void SoundEffects::setGameSounds() {
    GameSettings& settings = GameSettings::instance();
    // Writes the same pause flag as mute(), so applying the settings again undoes an earlier mute
    // while the game sounds are on.
    engine::AudioListener::setPause(settings.gameSoundState() == GameSoundState::off);
    setVolume(static_cast<float>(settings.volume()));
}

void SoundEffects::playSound(const ClipPtr& audioClip) {
    SoundEffects* s = instance.get();
    if (!s || !s->audioSource || !audioClip) return;
    s->audioSource->playOneShot(audioClip);
}

void SoundEffects::mute(bool state) {
    engine::AudioListener::setPause(state);
}

void SoundEffects::setVolume(float volume) {
    engine::AudioListener::setVolume(volume / 100.0f);
}

void SoundEffects::pauseBgSounds(bool state) {
    if (GameSettings::instance().gameSoundState() != GameSoundState::On) return;
    if (!engine::Engine::exists()) return;
    // Loaded on every call, as the channels' mixer is not kept here.
    auto mixer = engine::Engine::current().resources().load<engine::AudioMixer>("ZV_AudioMixer");
    if (!mixer) return;
    // Resuming sets a fixed -10 dB and does not bring back the level found before, so other levels
    // set on these two channels are lost.
    const float level = state ? -80.0f : -10.0f;
    mixer->setFloat("bg", level);
    mixer->setFloat("car", level);
}

void SoundEffects::reset() {
    instance.reset();
}

void SoundEffects::registerType() {
    engine::TypeRegistry::instance()
        .add<SoundEffects>("Velkor.SoundEffects")
        .field("nfsClick", &SoundEffects::nfsClick)
        .field("buttonClick2", &SoundEffects::buttonClick2)
        .field("buttonClickFail", &SoundEffects::buttonClickFail)
        .field("buySound", &SoundEffects::buySound)
        .field("coinCollected", &SoundEffects::coinCollected);
}

}  // namespace Velkor
