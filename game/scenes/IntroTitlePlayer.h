// The intro's player: a timed title sequence that plays like the intro clip would, with a
// frame number, a frame count, a playback speed, an audio track's mute and volume, and an
// end-of-clip event that the intro components listen to. It runs in unscaled time, like a
// clip, from its first frame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"

class IntroTitlePlayer : public engine::Component {
  public:
    // ---- authored -----------------------------------------------------------------------
    std::string title = "WINGSUIT";  // the line the sequence shows
    float seconds = 3.0f;            // length of the sequence
    float frameRate = 30.0f;         // frames per second of the sequence

    // ---- playback -----------------------------------------------------------------------
    float playbackSpeed = 1.0f;  // 0 holds the current frame on screen
    // The frame shown now: 0 at the start, frameCount() once the sequence has ended.
    std::int64_t frame() const;
    std::int64_t frameCount() const;
    bool ended() const { return ended_; }
    // 0..1 through the sequence (for drawing the title's fade).
    float progress() const;

    // Audio track 0 is the sequence's own sound.
    void setDirectAudioMute(int track, bool mute);
    void setDirectAudioVolume(int track, float volume);  // 0..1
    bool directAudioMute(int track) const;
    float directAudioVolume(int track) const;

    // The end-of-clip event: raised once, in the frame the sequence reaches its end.
    using EndListener = std::function<void(IntroTitlePlayer&)>;
    int addEndListener(EndListener listener);
    void removeEndListener(int id);

  protected:
    void update() override;

  private:
    std::int64_t elapsedMicros_ = 0;  // time of the sequence played
    bool ended_ = false;
    bool mute_ = false;
    float volume_ = 1.0f;
    int nextId_ = 1;
    std::vector<std::pair<int, EndListener>> listeners_;
};
