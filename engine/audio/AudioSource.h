// A sound player on a scene object: plays its clip (once or looping), pauses and resumes it,
// and plays any clip once over it (button clicks, coins). Routed to a mixer group whose level
// the mixer's exposed parameters set. A source that goes away stops its sounds.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioMixer;

class AudioSource : public Component {
  public:
    std::shared_ptr<AudioClip> clip;  // the clip play() plays
    float volume = 1.0f;              // 0..1
    bool loop = false;
    bool playOnAwake = true;  // play the clip when the source is enabled
    // "Mixer/Group" ("AudioMixer/Music", "ZV_AudioMixer/bg"); a bare group name means a group
    // of "AudioMixer"; empty plays outside any mixer.
    std::string mixerGroup;

    ~AudioSource() override;

    void play();             // starts the clip from the beginning; a paused clip resumes instead
    void pause();            // holds the clip where it is
    void unPause();          // resumes a paused clip
    void stop();             // stops the clip (one-shots play on)
    bool isPlaying() const;  // the clip is sounding (not paused, not finished)
    // Plays `clip` once, at volume x volumeScale, overlapping whatever already plays.
    void playOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
    // Playback speed and pitch factor (0.1..4) for clips started from now on.
    void setPitch(float pitch);
    float pitch() const { return pitch_; }

    // The gain the clip is mixed at now (listener x group x volume), for tests and metrics.
    float currentGain() const;
    // Internal: the mixer channel of the clip, -1 when none.
    int channel() const { return channel_; }

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    friend struct AudioSystem;
    int channel_ = -1;
    bool pausedSelf_ = false;
    float pitch_ = 1.0f;
};

// Registers AudioSource for scene files (fields clip, volume, loop, playOnAwake, mixerGroup).
void registerAudioTypes();

}  // namespace engine
