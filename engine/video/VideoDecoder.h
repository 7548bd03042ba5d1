// Reads a video file through libav: the picture frame by frame as RGBA (bottom row first, as
// textures hold it) and the first sound track whole, as a WAV file in memory for the audio
// system. The video player reads its clip with it; the benchmark measures it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class VideoDecoder {
  public:
    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Opens the file and its video track; false with error() set (one line naming the file)
    // when it is missing, not a video, or its codec is not available.
    bool open(const std::string& path);
    bool isOpen() const { return impl_ != nullptr; }

    int width() const { return width_; }
    int height() const { return height_; }
    double frameRate() const { return frameRate_; }
    // Frames of the video track as its container states them (or estimated from its length).
    std::int64_t frameCount() const { return frameCount_; }

    // Decodes the next frame into `rgba` (width x height x 4, bottom row first). With
    // convert false the frame is decoded and dropped (a frame to skip). False at the end of
    // the track, or with error() set when the data is damaged.
    bool nextFrame(std::vector<std::uint8_t>& rgba, bool convert = true);
    std::int64_t framesDecoded() const { return decoded_; }

    // The first sound track decoded whole: a 16-bit stereo WAV at 44.1 kHz, empty when there
    // is none (or it cannot be decoded; see error()).
    std::vector<std::uint8_t> soundTrackWav();

    const std::string& error() const { return error_; }

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_, error_;
    int width_ = 0, height_ = 0;
    double frameRate_ = 0;
    std::int64_t frameCount_ = 0, decoded_ = 0;
};

}  // namespace engine
