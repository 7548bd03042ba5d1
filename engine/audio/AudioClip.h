// A sound the game plays: a button click, a flight loop, music. Loaded from content/ by
// resource path ("Audio/buttonClick2" finds Audio/buttonClick2.ogg, else .wav), decoded once
// into the mixer's format. With no sound device the clip still loads (silent) so the game goes
// on exactly the same.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Resources.h"

struct Mix_Chunk;

namespace engine {

class AudioClip : public Asset {
  public:
    ~AudioClip() override;

    // nullptr when no file exists for the path; a file that cannot be decoded is logged as an
    // error naming it and also gives nullptr.
    static std::shared_ptr<AudioClip> load(ResourceStore& store, const std::string& path);
    // A clip from a WAV file held in memory (a video's sound track); `name` names it in
    // errors. Silent without a sound device, nullptr when the bytes cannot be decoded.
    static std::shared_ptr<AudioClip> fromWav(const std::vector<unsigned char>& bytes,
                                              const std::string& name);

    // Starts decoding every clip in the content folder `folder` ("Audio") on a worker thread,
    // while the game starts: load() then takes the decoded samples instead of decoding them
    // itself (waiting for the worker if it is still at it). Does nothing without a sound device
    // or worker threads. dropPrefetched() frees what nothing took (before the mixer closes).
    static void prefetchFolder(ResourceStore& store, const std::string& folder);
    static void dropPrefetched();

    // Seconds of sound (0 for a silent clip made without a device).
    float length() const { return length_; }
    // False when there was no sound device to decode it for: playing it is silent.
    bool audible() const { return chunk_ != nullptr; }
    const std::string& file() const { return file_; }

    // Internal: the decoded samples, resampled for a pitch (1 = as recorded); nullptr when
    // silent.
    Mix_Chunk* chunk(float pitch = 1.0f);

  private:
    Mix_Chunk* chunk_ = nullptr;
    float length_ = 0;
    std::string file_;
    struct Pitched {
        std::vector<unsigned char> samples;
        Mix_Chunk* chunk = nullptr;
    };
    std::map<int, Pitched> pitched_;  // by pitch in hundredths
};

}  // namespace engine
