// The intro's player: a timed title sequence that plays like the intro clip would, with a
// frame number, a frame count, a playback speed, an audio track's mute and volume, and an
// end-of-clip event that the intro components listen to. It runs in unscaled time, like a
// clip, from its first frame, and fades its title graphics in over the opening part; with the
// playback speed at 0 the frame it reached stays on screen.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Graphic.h"

class IntroTitlePlayer : public engine::Component {
  public:
    // ---- authored -----------------------------------------------------------------------
    float seconds = 3.0f;     // length of the sequence
    float frameRate = 30.0f;  // frames per second of the sequence
    float fadeIn = 0.4f;      // fraction of the sequence over which the title fades in
    // The title's graphics: their authored opacity is reached at the end of the fade.
    std::vector<engine::Handle<engine::ui::Graphic>> titleGraphics;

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
    void start() override;
    void update() override;

  private:
    void applyFade();
    std::vector<float> authoredAlpha_;
    std::int64_t elapsedMicros_ = 0;  // time of the sequence played
    bool ended_ = false;
    bool mute_ = false;
    float volume_ = 1.0f;
    int nextId_ = 1;
    std::vector<std::pair<int, EndListener>> listeners_;
};
