// The game-sound player (Velkor::SoundEffects, beside the interface player of the same name):
// applies the stored game-sound state and master volume to the listener when it is created, and
// can lower the two background channels ("bg", "car") of the "ZV_AudioMixer". Its operations
// are class-wide and act on the registered player; a second player in one scene logs an error
// and takes over.
#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace Velkor {

class SoundEffects : public engine::Component {
  public:
    using ClipPtr = std::shared_ptr<engine::AudioClip>;

    // Clips set with the scene.
    ClipPtr nfsClick, buttonClick2, buttonClickFail, buySound, coinCollected;

    static engine::Handle<SoundEffects> instance;     // the registered player
    engine::Handle<engine::AudioSource> audioSource;  // on the same object

    // Listener: paused while the game sounds are off; gain = stored volume / 100.
    static void setGameSounds();
    // Plays a clip once on the registered player; nothing without one.
    static void playSound(const ClipPtr& audioClip);
    // Listener paused := state.
    static void mute(bool state);
    // Listener gain from a master volume level 0..100 (the settings' scale): level / 100.
    static void setVolume(float volume);
    // Background channels to -80 dB (true) or back to -10 dB (false); only while the game sounds
    // are on.
    static void pauseBgSounds(bool state);

    // Tests: forget the registration.
    static void reset();

    static void registerType();

  protected:
    void awake() override;
};

}  // namespace Velkor
