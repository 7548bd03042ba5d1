// The interface sound player: plays the menus' one-shot clips (every button's click is
// buttonClick2), turns the stored music and sound-effect levels into the levels of the
// "AudioMixer" groups, applies the master volume to the listener, and silences the music while
// a loading page is up. Every scene with menus carries one; its operations are class-wide and
// act on the registered player (the last one created, while it exists).
//
// Levels: a stored level v (0..100) that is switched on plays at v / 100 x 60 - 80 dB (full is
// -20 dB); switched off, -80 dB. The master volume 0..100 is the listener's gain v / 100.
#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class SoundEffects : public engine::Component {
  public:
    using ClipPtr = std::shared_ptr<engine::AudioClip>;

    // Clips set with the scene; the game plays buttonClick2.
    ClipPtr checkPointSound, deathSound, winSound, pauseSound, buttonClick, buttonClick2,
        buttonClick3, buttonClickFail, CoinStarsSound, unlockedSound, unlockedFailedSound;

    static engine::Handle<SoundEffects> instance;     // the registered player
    engine::Handle<engine::AudioSource> audioSource;  // on the same object; one-shots play here
    static std::shared_ptr<engine::AudioMixer> audioMixerCached;

    // "AudioMixer", loaded on first use and kept; nullptr while the resource is missing (the next
    // use tries again).
    static engine::AudioMixer* audioMixer();

    // Plays a clip once over whatever plays, on the registered player; nothing when there is no
    // player, no sound player on its object, or no clip.
    static void playSound(const ClipPtr& audioClip);
    static void playSound(const ClipPtr& audioClip, float volumeScale);
    // Listener: paused unless the master volume is switched on; gain = volume / 100.
    static void setVolume();
    // "SoundVolume" and "MusicVolume" of the mixer from the stored levels and states.
    static void setSound();
    static void setMusic();
    // true: the music to -80 dB; false: the stored music level again.
    static void pauseGameSounds(bool state);

    // The mixer level in dB of a stored level 0..100 with its on/off state.
    static float mixerLevel(int level, bool on);

    // Tests: forget the registration and the cached mixer.
    static void reset();

    static void registerType();

  protected:
    void awake() override;
    void start() override;
};
