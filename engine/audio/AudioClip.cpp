#include "engine/audio/AudioClip.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Threads.h"

namespace engine {

AudioClip::~AudioClip() {
    for (auto& [p, c] : pitched_) Mix_FreeChunk(c.chunk);
    if (chunk_) Mix_FreeChunk(chunk_);
}

namespace {
// "RIFF" <size> "WAVE": the file is meant to be a WAV clip, however damaged the rest is.
bool looksLikeWav(const std::string& file) {
    char head[12] = {};
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    if (!rw) return false;
    const std::size_t got = SDL_RWread(rw, head, 1, sizeof head);
    SDL_RWclose(rw);
    return got == sizeof head && std::memcmp(head, "RIFF", 4) == 0 &&
           std::memcmp(head + 8, "WAVE", 4) == 0;
}

// Clips being decoded ahead, by file; each is taken once.
struct Prefetched {
    std::mutex mutex;
    std::map<std::string, std::shared_future<Mix_Chunk*>> byFile;
};
Prefetched& prefetched() {
    static auto* p = new Prefetched;  // never destroyed: workers may outlive static teardown
    return *p;
}

// The decoded samples of `file` if a worker made them (nullptr when it could not: the caller
// decodes again and reports why).
std::string keyOf(const std::filesystem::path& file) {
    return file.lexically_normal().string();
}

Mix_Chunk* takePrefetched(const std::string& file) {
    if (!kWorkerThreads) return nullptr;
    std::shared_future<Mix_Chunk*> f;
    {
        Prefetched& p = prefetched();
        std::lock_guard lock(p.mutex);
        auto it = p.byFile.find(keyOf(file));
        if (it == p.byFile.end()) return nullptr;
        f = it->second;
        p.byFile.erase(it);
    }
    return f.get();
}
}  // namespace

void AudioClip::prefetchFolder(ResourceStore& store, const std::string& folder) {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (!kWorkerThreads || Mix_QuerySpec(&freq, &format, &channels) == 0) return;
    std::error_code ec;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(store.contentDir() / folder, ec))
        if (entry.path().extension() == ".wav" || entry.path().extension() == ".ogg")
            files.push_back(keyOf(entry.path()));
    if (files.empty()) return;
    // One worker for them all, in order: the sound is wanted well before the longest clip is.
    auto all = std::make_shared<std::vector<std::promise<Mix_Chunk*>>>(files.size());
    {
        Prefetched& p = prefetched();
        std::lock_guard lock(p.mutex);
        for (std::size_t i = 0; i < files.size(); ++i)
            if (!p.byFile.count(files[i])) p.byFile[files[i]] = (*all)[i].get_future().share();
    }
    std::thread([files, all] {
        for (std::size_t i = 0; i < files.size(); ++i) {
            SDL_RWops* rw = SDL_RWFromFile(files[i].c_str(), "rb");
            (*all)[i].set_value(rw ? Mix_LoadWAV_RW(rw, 1) : nullptr);
        }
        // SDL keeps a failed decode's message per thread and frees it only for its own
        // threads: this one gives it back before it ends.
        SDL_TLSCleanup();
    }).detach();
}

void AudioClip::dropPrefetched() {
    std::map<std::string, std::shared_future<Mix_Chunk*>> left;
    {
        Prefetched& p = prefetched();
        std::lock_guard lock(p.mutex);
        left.swap(p.byFile);
    }
    for (auto& [file, f] : left)
        if (Mix_Chunk* c = f.get()) Mix_FreeChunk(c);
}

std::shared_ptr<AudioClip> AudioClip::load(ResourceStore& store, const std::string& path) {
    auto file = store.locate(path, {".ogg", ".wav"});
    if (!file) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->file_ = file->string();
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&freq, &format, &channels) == 0) return clip;  // no device: silent
    Mix_Chunk* chunk = takePrefetched(clip->file_);
    if (!chunk) {
        SDL_RWops* rw = SDL_RWFromFile(clip->file_.c_str(), "rb");
        chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    }
    if (!chunk) {
        // A WAV whose samples were cut short (or never written) is still the clip the content
        // asks for: it plays as silence. Anything else is no clip at all.
        if (looksLikeWav(clip->file_)) {
            log::warning("audio clip " + clip->file_ + " is truncated (" + Mix_GetError() +
                         "); it plays as silence");
            return clip;
        }
        log::error("audio clip " + clip->file_ + " cannot be decoded (" + Mix_GetError() + ")");
        return nullptr;
    }
    if (chunk->alen == 0 || !chunk->abuf) {
        Mix_FreeChunk(chunk);
        log::warning("audio clip " + clip->file_ + " holds no samples; it plays as silence");
        return clip;
    }
    clip->chunk_ = chunk;
    const int frameBytes = (SDL_AUDIO_BITSIZE(format) / 8) * channels;
    if (frameBytes > 0 && freq > 0)
        clip->length_ = static_cast<float>(chunk->alen / static_cast<Uint32>(frameBytes)) /
                        static_cast<float>(freq);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::fromWav(const std::vector<unsigned char>& bytes,
                                              const std::string& name) {
    auto clip = std::make_shared<AudioClip>();
    clip->file_ = name;
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&freq, &format, &channels) == 0) return clip;  // no device: silent
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        log::error("audio clip " + name + " cannot be decoded (" + Mix_GetError() + ")");
        return nullptr;
    }
    clip->chunk_ = chunk;
    const int frameBytes = (SDL_AUDIO_BITSIZE(format) / 8) * channels;
    if (frameBytes > 0 && freq > 0)
        clip->length_ = static_cast<float>(chunk->alen / static_cast<Uint32>(frameBytes)) /
                        static_cast<float>(freq);
    return clip;
}

Mix_Chunk* AudioClip::chunk(float pitch) {
    if (!chunk_) return nullptr;
    const int key = static_cast<int>(std::lround(std::clamp(pitch, 0.1f, 4.0f) * 100));
    if (key == 100) return chunk_;
    if (auto it = pitched_.find(key); it != pitched_.end()) return it->second.chunk;
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    if (format != AUDIO_S16SYS || channels <= 0) {
        static bool warned = false;
        if (!warned) log::warning("audio: pitch changes need 16-bit output; playing as recorded");
        warned = true;
        return chunk_;
    }
    // Linear resampling: a pitch of 2 plays twice as fast and an octave up.
    const float step = static_cast<float>(key) / 100.0f;
    const auto* in = reinterpret_cast<const Sint16*>(chunk_->abuf);
    const std::size_t ch = static_cast<std::size_t>(channels);
    const std::size_t inFrames = chunk_->alen / (2 * ch);
    if (inFrames == 0) return chunk_;
    const std::size_t outFrames =
        std::max<std::size_t>(1, static_cast<std::size_t>(static_cast<float>(inFrames) / step));
    Pitched p;
    p.samples.resize(outFrames * ch * 2);
    auto* out = reinterpret_cast<Sint16*>(p.samples.data());
    for (std::size_t f = 0; f < outFrames; ++f) {
        const float pos = static_cast<float>(f) * step;
        const std::size_t i0 = std::min(inFrames - 1, static_cast<std::size_t>(pos));
        const std::size_t i1 = std::min(inFrames - 1, i0 + 1);
        const float t = pos - static_cast<float>(i0);
        for (std::size_t c = 0; c < ch; ++c)
            out[f * ch + c] =
                static_cast<Sint16>(std::lround(in[i0 * ch + c] * (1 - t) + in[i1 * ch + c] * t));
    }
    p.chunk = Mix_QuickLoad_RAW(p.samples.data(), static_cast<Uint32>(p.samples.size()));
    if (!p.chunk) return chunk_;
    Mix_Chunk* result = p.chunk;
    pitched_.emplace(key, std::move(p));
    return result;
}

}  // namespace engine
