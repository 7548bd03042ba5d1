/*
 * Turns the flight speed into a 0..1 fraction, maps it to a target loudness and pitch, and eases
 * the current values towards both each frame. Loudness goes to the source every frame, pitch only
 * in steps, because a new pitch restarts a playing clip.
 */
#include "game/ui/WindSound.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "game/state/GameManager.h"

namespace {
// The clip restarts at a new pitch only when it has moved this far; the wind is noise, so a
// restart is not heard.
constexpr float kPitchStep = 0.05f;
}  // namespace

float WindSound::fraction(float speed) const {
    // Equal or reversed limits would divide by zero or turn the range round, so they act as a
    // switch at loudSpeed.
    if (loudSpeed <= quietSpeed) return speed >= loudSpeed ? 1.0f : 0.0f;
    // With the defaults 135 km/h gives (135 - 20) / 230 = 0.5, so a loudness of 0.525 and a pitch
    // of 1.1.
    return std::clamp((speed - quietSpeed) / (loudSpeed - quietSpeed), 0.0f, 1.0f);
}

float WindSound::targetVolume(float speed) const {
    return minVolume + (maxVolume - minVolume) * fraction(speed);
}

float WindSound::targetPitch(float speed) const {
    return minPitch + (maxPitch - minPitch) * fraction(speed);
}

void WindSound::awake() {
    source_ = getComponent<engine::AudioSource>();
    volume_ = minVolume;
    pitch_ = minPitch;
    if (source_) {
        source_->loop = true;
        source_->volume = volume_;
        source_->setPitch(pitch_);
        playingPitch_ = pitch_;
    }
}

void WindSound::update() {
    engine::AudioSource* s = source_.get();
    if (!s) return;
    const float speed = GameManager::currentSpeed;
    // The upper clamp keeps a long frame from overshooting: at response 2, half a second or more
    // lands on the target.
    const float k = std::clamp(response * engine().time().unscaledDeltaTime(), 0.0f, 1.0f);
    volume_ += (targetVolume(speed) - volume_) * k;
    pitch_ += (targetPitch(speed) - pitch_) * k;
    s->volume = volume_;
    if (std::abs(pitch_ - playingPitch_) >= kPitchStep) {
        s->setPitch(pitch_);
        playingPitch_ = pitch_;
        if (s->isPlaying()) s->play();
    }
}

void WindSound::registerType() {
    engine::TypeRegistry::instance()
        .add<WindSound>("WindSound")
        .field("quietSpeed", &WindSound::quietSpeed)
        .field("loudSpeed", &WindSound::loudSpeed)
        .field("minVolume", &WindSound::minVolume)
        .field("maxVolume", &WindSound::maxVolume)
        .field("minPitch", &WindSound::minPitch)
        .field("maxPitch", &WindSound::maxPitch)
        .field("response", &WindSound::response);
}
