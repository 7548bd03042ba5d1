/*
 * Plays one-shot sounds through the registered player and applies the stored audio levels to the
 * listener and the mixer. The static methods share two values: the current player, set by awake(),
 * and the mixer, loaded on first use. start() applies all three levels, and the setters can be
 * called again after a setting changes.
 */
#include "game/ui/SoundEffects.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "game/settings/GameSettings.h"

engine::Handle<SoundEffects> SoundEffects::instance;
std::shared_ptr<engine::AudioMixer> SoundEffects::audioMixerCached;

// Returns null while no engine exists or when loading gives nothing, and tries again on the next
// call, so callers test the pointer.
engine::AudioMixer* SoundEffects::audioMixer() {
    if (!audioMixerCached && engine::Engine::exists())
        audioMixerCached =
            engine::Engine::current().resources().load<engine::AudioMixer>("AudioMixer");
    return audioMixerCached.get();
}

// Maps 0..100 linearly onto -80..-20: level 50 gives 0.5 x 60 - 80 = -50. Off gives -80, the same
// as level 0.
float SoundEffects::mixerLevel(int level, bool on) {
    if (!on) return -80.0f;
    return static_cast<float>(level) / 100.0f * 60.0f - 80.0f;
}

void SoundEffects::playSound(const ClipPtr& audioClip) {
    SoundEffects* s = instance.get();
    if (!s || !s->audioSource || !audioClip) return;
    s->audioSource->playOneShot(audioClip);
}

void SoundEffects::playSound(const ClipPtr& audioClip, float volumeScale) {
    // Silent rather than a fault when no player is registered.
    SoundEffects* s = instance.get();
    if (!s || !s->audioSource || !audioClip) return;
    s->audioSource->playOneShot(audioClip, volumeScale);
}

// Muting pauses the listener but still passes on the stored volume, so unmuting returns to it.
// Level 40 becomes a gain of 0.4.
void SoundEffects::setVolume() {
    GameSettings& settings = GameSettings::instance();
    engine::AudioListener::setPause(!settings.volumeState());
    // The stored master volume is a level 0..100; the listener takes a gain 0..1.
    engine::AudioListener::setVolume(static_cast<float>(settings.volume()) / 100.0f);
}

void SoundEffects::setSound() {
    GameSettings& settings = GameSettings::instance();
    const float level = mixerLevel(settings.sound(), settings.soundState());
    if (engine::AudioMixer* mixer = audioMixer()) mixer->setFloat("SoundVolume", level);
}

void SoundEffects::setMusic() {
    GameSettings& settings = GameSettings::instance();
    const float level = mixerLevel(settings.music(), settings.musicState());
    if (engine::AudioMixer* mixer = audioMixer()) mixer->setFloat("MusicVolume", level);
}

// Only the mixer's music value is changed, not the setting, so setMusic() can restore it
// afterwards; music that is switched off stays at -80.
void SoundEffects::pauseGameSounds(bool state) {
    if (!state) {
        setMusic();
        return;
    }
    if (engine::AudioMixer* mixer = audioMixer()) mixer->setFloat("MusicVolume", -80.0f);
}

// After this, playSound() is silent until another player awakes, while the mixer is loaded again
// on demand.
void SoundEffects::reset() {
    instance.reset();
    audioMixerCached.reset();
}

void SoundEffects::awake() {
    // The latest player to awake replaces any earlier one.
    instance = this;
    audioSource = getComponent<engine::AudioSource>();
}

void SoundEffects::start() {
    // Also what brings the music back after a loading page silenced it: the next scene's
    // player applies the stored levels again.
    setVolume();
    setSound();
    setMusic();
}

void SoundEffects::registerType() {
    engine::TypeRegistry::instance()
        .add<SoundEffects>("SoundEffects")
        .field("checkPointSound", &SoundEffects::checkPointSound)
        .field("deathSound", &SoundEffects::deathSound)
        .field("winSound", &SoundEffects::winSound)
        .field("pauseSound", &SoundEffects::pauseSound)
        .field("buttonClick", &SoundEffects::buttonClick)
        .field("buttonClick2", &SoundEffects::buttonClick2)
        .field("buttonClick3", &SoundEffects::buttonClick3)
        .field("buttonClickFail", &SoundEffects::buttonClickFail)
        .field("CoinStarsSound", &SoundEffects::CoinStarsSound)
        .field("unlockedSound", &SoundEffects::unlockedSound)
        .field("unlockedFailedSound", &SoundEffects::unlockedFailedSound);
}
