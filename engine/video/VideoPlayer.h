// A video clip playing on a scene object: the intro's player. Its picture is decoded into a
// texture (shown by a VideoScreen on a canvas), its first sound track plays through the audio
// system with a mute and a volume, and it reports the frame shown, the frame count, a playback
// speed and an end-of-video event. The clock runs in unscaled time from the first frame; a
// clip never plays longer than its length. A clip that is missing or cannot be decoded logs one
// warning and raises the error event instead (listeners go on without it).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class AudioSource;
class Texture;
class VideoDecoder;

class VideoPlayer : public Component {
  public:
    // ---- authored -----------------------------------------------------------------------
    std::string clip;            // resource path of the video ("Video/intro" finds .mp4)
    float playbackSpeed = 1.0f;  // 0 holds the frame on screen (and pauses the sound)
    bool playOnAwake = true;     // start with the first frame; else wait for play()

    ~VideoPlayer() override;

    void play();
    // Jumps to the end at once: the end event is raised now (a player who skips the intro).
    void skip();

    // The frame on screen: 0 at the start, frameCount() once the clip has ended.
    std::int64_t frame() const;
    std::int64_t frameCount() const { return frameCount_; }
    double frameRate() const { return frameRate_; }
    double length() const;  // seconds
    double time() const { return static_cast<double>(clockMicros_) * 1e-6; }
    bool isPlaying() const { return playing_ && !ended_; }
    bool ended() const { return ended_; }
    bool failed() const { return failed_; }
    // Frames decoded so far (frames are skipped when the game runs slower than the clip).
    std::int64_t framesDecoded() const;

    // The picture (nullptr before the clip opens or when it failed) and the resource path it
    // is published under, for a canvas image to draw it.
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    const std::string& texturePath() const { return texturePath_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Sound track `track` (0 is the only one played).
    void setDirectAudioMute(int track, bool mute);
    void setDirectAudioVolume(int track, float volume);  // 0..1
    bool directAudioMute(int track) const;
    float directAudioVolume(int track) const;
    bool hasSoundTrack() const { return sound_ != nullptr; }
    AudioSource* soundSource() const { return sound_; }

    // End of the clip (raised once) and failure to play it (raised once, instead of the end).
    using Listener = std::function<void(VideoPlayer&)>;
    int addEndListener(Listener listener);
    int addErrorListener(Listener listener);
    void removeListener(int id);

    static void registerType();

  protected:
    void start() override;
    void update() override;
    void onDestroy() override;

  private:
    bool openClip();
    void fail(const std::string& why);
    void finish();
    void showFrame(std::int64_t index);
    void applySound();
    void raise(std::vector<std::pair<int, Listener>>& list);

    std::unique_ptr<VideoDecoder> decoder_;
    std::shared_ptr<Texture> texture_;
    std::string texturePath_;
    std::vector<std::uint8_t> pixels_;
    AudioSource* sound_ = nullptr;
    std::int64_t frameCount_ = 0, shown_ = -1;
    double frameRate_ = 0;
    int width_ = 0, height_ = 0;
    std::int64_t clockMicros_ = 0;
    bool opened_ = false, playing_ = false, ended_ = false, failed_ = false;
    bool soundStarted_ = false;
    bool mute_ = false;
    float volume_ = 1.0f;
    int nextId_ = 1;
    std::vector<std::pair<int, Listener>> endListeners_, errorListeners_;
};

}  // namespace engine
