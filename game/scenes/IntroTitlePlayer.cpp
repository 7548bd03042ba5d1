/*
 * Plays a title sequence by adding up unscaled frame time. elapsedMicros_ is the one clock:
 * frame(), progress() and the fade are worked out from it until update reaches the end, sets
 * ended_ and tells the listeners. start has to store the authored opacities before the fade can
 * scale them.
 */
#include "game/scenes/IntroTitlePlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"

std::int64_t IntroTitlePlayer::frameCount() const {
    // At least 1, so progress() never divides by zero; 3 s at 30 frames a second gives 90.
    return std::max<std::int64_t>(1, std::llround(static_cast<double>(seconds) * frameRate));
}

std::int64_t IntroTitlePlayer::frame() const {
    if (ended_) return frameCount();
    // Rounds down: 1,550,000 microseconds at 30 frames a second is 46.5, so frame 46.
    return std::min(frameCount(), static_cast<std::int64_t>(static_cast<double>(elapsedMicros_) *
                                                            1e-6 * static_cast<double>(frameRate)));
}

float IntroTitlePlayer::progress() const {
    return static_cast<float>(frame()) / static_cast<float>(frameCount());
}

void IntroTitlePlayer::setDirectAudioMute(int track, bool mute) {
    if (track == 0) mute_ = mute;
}
void IntroTitlePlayer::setDirectAudioVolume(int track, float volume) {
    if (track == 0) volume_ = std::clamp(volume, 0.0f, 1.0f);
}
bool IntroTitlePlayer::directAudioMute(int track) const {
    return track == 0 && mute_;
}
float IntroTitlePlayer::directAudioVolume(int track) const {
    return track == 0 ? volume_ : 0.0f;
}

int IntroTitlePlayer::addEndListener(EndListener listener) {
    listeners_.emplace_back(nextId_, std::move(listener));
    return nextId_++;
}
void IntroTitlePlayer::removeEndListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void IntroTitlePlayer::start() {
    // An unset graphic gets an entry too, so an index means the same graphic in both lists.
    for (const auto& g : titleGraphics) authoredAlpha_.push_back(g ? g->color.w : 1.0f);
    applyFade();
}

void IntroTitlePlayer::applyFade() {
    // With fadeIn at 0.4, a progress of 0.2 gives half the authored opacity.
    const float f = fadeIn > 0 ? std::clamp(progress() / fadeIn, 0.0f, 1.0f) : 1.0f;
    for (std::size_t i = 0; i < titleGraphics.size() && i < authoredAlpha_.size(); ++i)
        if (auto* g = titleGraphics[i].get()) g->color.w = authoredAlpha_[i] * f;
}

void IntroTitlePlayer::update() {
    if (ended_) return;
    // Whole microseconds, so that a 3 s clip ends after exactly 3 s of frames.
    const double frameMicros = static_cast<double>(engine().time().unscaledDeltaTime()) * 1e6;
    elapsedMicros_ += std::llround(std::round(frameMicros) * static_cast<double>(playbackSpeed));
    const bool reachedEnd = elapsedMicros_ >= std::llround(static_cast<double>(seconds) * 1e6);
    ended_ = reachedEnd;
    // Runs after ended_ is set, so the last fade sees a progress of 1.
    applyFade();
    if (!reachedEnd) return;
    // A listener may remove itself (or another) while being told.
    const auto listeners = listeners_;
    for (const auto& [id, fn] : listeners) fn(*this);
}
