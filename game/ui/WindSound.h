// The wind around the aviator: a looping wind clip on the object's sound player whose loudness
// and pitch follow the sampled flight speed (GameManager::currentSpeed, km/h), quiet and low
// while standing, loud and high in a fast dive. Routed to the sound-effect group by the scene.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class WindSound : public engine::Component {
  public:
    float quietSpeed = 20;  // km/h at which the wind is at its quietest
    float loudSpeed = 250;  // km/h at which it is at full loudness and pitch
    float minVolume = 0.05f;
    float maxVolume = 1.0f;
    float minPitch = 0.7f;
    float maxPitch = 1.5f;
    float response = 2.0f;  // how fast loudness and pitch follow the speed, per second

    // Loudness (0..1) and pitch the wind aims for at `speed` km/h.
    float targetVolume(float speed) const;
    float targetPitch(float speed) const;
    float volume() const { return volume_; }
    float pitch() const { return pitch_; }

    static void registerType();

  protected:
    void awake() override;
    void update() override;

  private:
    float fraction(float speed) const;
    engine::Handle<engine::AudioSource> source_;
    float volume_ = 0, pitch_ = 1, playingPitch_ = 0;
};
