// Writes a video file (MPEG-4 video, AAC sound, in an .mp4 container) through libav: the intro
// tool encodes the frames it renders and its sound track with it, and tests make small clips.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct VideoWriterConfig {
    int width = 640, height = 360;  // pixels; both even
    int frameRate = 30;             // frames per second
    int bitRate = 800'000;          // video bits per second
    int audioBitRate = 64'000;      // 0: no sound track
    int audioSampleRate = 44'100;   // Hz, stereo
};

class VideoWriter {
  public:
    VideoWriter();
    ~VideoWriter();
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    // Creates the file; false with error() set when it cannot be made or no encoder exists.
    bool open(const std::string& path, const VideoWriterConfig& config);
    // One frame of RGBA pixels, width x height, bottom row first (as the renderer reads them).
    bool addFrame(const std::vector<std::uint8_t>& rgba);
    // The sound track: interleaved stereo 16-bit samples at audioSampleRate, written whole at
    // finish() (cut or padded with silence to the video's length).
    void setSoundTrack(std::vector<std::int16_t> stereo);
    // Flushes the encoders and closes the file; false with error() set on failure.
    bool finish();

    const std::string& error() const { return error_; }
    int framesWritten() const { return frames_; }

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string error_;
    int frames_ = 0;
};

}  // namespace engine
