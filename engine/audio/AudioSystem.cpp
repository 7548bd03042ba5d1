// The mixer channels and who plays on them: each channel carries one voice (a source's clip or
// one of its one-shots); every frame the voices' gains are set from the listener, the mixer
// group and the source, and finished voices are let go.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#endif

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace engine {

namespace {
constexpr int kInitialChannels = 32;
constexpr int kMaxChannels = 256;
bool gListenerPaused = false;
float gListenerVolume = 1.0f;
}  // namespace

// A voice's index in `voices` is its SDL_mixer channel number, so the vector and the allocated
// channel count must change together. A null clip marks a free slot. The owner is a raw pointer,
// valid because a source removes its voices in onDisable and in its destructor.
struct AudioSystem {
    struct Voice {
        AudioSource* owner = nullptr;
        std::shared_ptr<AudioClip> clip;  // kept alive while it plays
        std::shared_ptr<AudioMixer> mixer;
        int group = -1;
        float scale = 1.0f;
        bool main = false;  // the source's clip rather than a one-shot
    };
    std::vector<Voice> voices;
    bool open = false;

    static AudioSystem*& current() {
        static AudioSystem* s = nullptr;
        return s;
    }

    // Multiplies the listener, scale, source and group factors: listener 0.5, scale 1, volume 0.8
    // and a group at -20 dB (factor 0.1) give 0.04. The final clamp matters because a group may go
    // up to +20 dB, a factor of 10, while the mixer takes no more than full volume.
    static float gainOf(const Voice& v) {
        float g = gListenerVolume * v.scale;
        if (v.owner) g *= std::clamp(v.owner->volume, 0.0f, 1.0f);
        if (v.mixer) g *= v.mixer->groupGain(v.group);
        return std::clamp(g, 0.0f, 1.0f);
    }
    // SDL_mixer volumes are whole steps from 0 to 128, so a gain of 0.04 becomes 5.12 and is set
    // as 5.
    static void applyVolume(int ch, const Voice& v) {
        Mix_Volume(ch, static_cast<int>(std::lround(gainOf(v) * MIX_MAX_VOLUME)));
    }

    // Frees the voices of channels that finished.
    void collect() {
        for (std::size_t ch = 0; ch < voices.size(); ++ch) {
            Voice& v = voices[ch];
            if (!v.clip) continue;
            // Mix_Playing also counts paused channels, so a paused voice keeps its slot.
            if (Mix_Playing(static_cast<int>(ch)) == 0) release(static_cast<int>(ch));
        }
    }
    // Clears only the bookkeeping; the channel must already be silent, since resetting the voice
    // lets go of the clip being played. The channel_ comparison keeps a source from losing the
    // number of a newer clip channel.
    void release(int ch) {
        Voice& v = voices[static_cast<std::size_t>(ch)];
        if (v.owner && v.main && v.owner->channel_ == ch) {
            v.owner->channel_ = -1;
            v.owner->pausedSelf_ = false;
        }
        v = Voice{};
    }

    int play(AudioSource& src, const std::shared_ptr<AudioClip>& clip, float scale, bool main,
             bool loop) {
        if (!open || !clip) return -1;
        Mix_Chunk* chunk = clip->chunk(src.pitch());
        if (!chunk) return -1;
        // SDL_mixer may reuse a channel that has just finished. Releasing finished voices first
        // resets their owners' channel_, which would otherwise go on pointing at a slot now held
        // by another sound.
        collect();
        int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        // The vector grows with the channels so that the new number is a valid index. The
        // reference `v` is taken only afterwards, because resizing moves the voices.
        if (ch < 0 && static_cast<int>(voices.size()) < kMaxChannels) {
            const int n = std::min(kMaxChannels, static_cast<int>(voices.size()) * 2);
            Mix_AllocateChannels(n);
            voices.resize(static_cast<std::size_t>(n));
            ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        }
        if (ch < 0) {
            static bool warned = false;
            if (!warned) log::warning("audio: every mixer channel is busy; a sound was skipped");
            warned = true;
            return -1;
        }
        Voice& v = voices[static_cast<std::size_t>(ch)];
        v = Voice{&src, clip, nullptr, -1, scale, main};
        resolveGroup(src, v);
        applyVolume(ch, v);
        // A sound started while the listener is paused takes its channel at once but is held until
        // setListenerPause(false) resumes it.
        if (gListenerPaused) Mix_Pause(ch);
        return ch;
    }

    // Splits at the first slash: "ZV_AudioMixer/bg" gives mixer "ZV_AudioMixer" and group "bg",
    // while "Music" alone looks in "AudioMixer". This happens once per sound, so a changed
    // mixerGroup counts from the next sound started.
    static void resolveGroup(const AudioSource& src, Voice& v) {
        if (src.mixerGroup.empty() || !Engine::exists()) return;
        std::string mixerName = "AudioMixer", group = src.mixerGroup;
        if (auto slash = group.find('/'); slash != std::string::npos) {
            mixerName = group.substr(0, slash);
            group = group.substr(slash + 1);
        }
        v.mixer = Engine::current().resources().load<AudioMixer>(mixerName);
        v.group = v.mixer ? v.mixer->findGroup(group) : -1;
        if (!v.mixer || v.group < 0) {
            log::warning("audio: source '" + src.name() + "' is routed to '" + src.mixerGroup +
                         "', which does not exist; it plays unmixed");
            v.mixer.reset();
        }
    }

    // Resets the channel_ of sources that may outlive the module, so that their later calls touch
    // no channel.
    void detachAll() {
        for (std::size_t ch = 0; ch < voices.size(); ++ch)
            if (voices[ch].clip) release(static_cast<int>(ch));
    }

    // Matches by owner alone, so one-shots end together with the clip, unlike in
    // AudioSource::stop.
    void stopAllOf(const AudioSource& src) {
        for (std::size_t ch = 0; ch < voices.size(); ++ch)
            if (voices[ch].owner == &src) {
                Mix_HaltChannel(static_cast<int>(ch));
                release(static_cast<int>(ch));
            }
    }

    void refresh() {
        collect();
        for (std::size_t ch = 0; ch < voices.size(); ++ch)
            if (voices[ch].clip) applyVolume(static_cast<int>(ch), voices[ch]);
    }

    void setListenerPause(bool paused) {
        for (std::size_t ch = 0; ch < voices.size(); ++ch) {
            const Voice& v = voices[ch];
            if (!v.clip) continue;
            // A clip that its own source paused stays held when the listener resumes. One-shots
            // have no such flag, so they resume.
            const bool heldBySource = v.main && v.owner && v.owner->pausedSelf_;
            if (paused)
                Mix_Pause(static_cast<int>(ch));
            else if (!heldBySource)
                Mix_Resume(static_cast<int>(ch));
        }
    }
};

// ---- the listener ---------------------------------------------------------------------------

void AudioListener::setPause(bool paused) {
    gListenerPaused = paused;
    if (auto* s = AudioSystem::current(); s && s->open) s->setListenerPause(paused);
}
bool AudioListener::paused() {
    return gListenerPaused;
}
void AudioListener::setVolume(float volume) {
    // std::clamp would pass NaN through, so it is turned into silence first.
    gListenerVolume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    if (auto* s = AudioSystem::current(); s && s->open) s->refresh();
}
float AudioListener::volume() {
    return gListenerVolume;
}
void AudioListener::reset() {
    setPause(false);
    setVolume(1.0f);
}

// ---- sources --------------------------------------------------------------------------------

AudioSource::~AudioSource() {
    if (auto* s = AudioSystem::current()) s->stopAllOf(*this);
}

void AudioSource::onEnable() {
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() {
    if (auto* s = AudioSystem::current()) s->stopAllOf(*this);
}

void AudioSource::play() {
    auto* s = AudioSystem::current();
    if (!s || !s->open || !clip) return;
    // Resumes only if the paused voice still holds the current clip. When `clip` was changed
    // during the pause, the old voice is stopped and the new clip starts from the beginning.
    if (channel_ >= 0 && pausedSelf_ &&
        s->voices[static_cast<std::size_t>(channel_)].clip == clip) {
        unPause();
        return;
    }
    stop();
    channel_ = s->play(*this, clip, 1.0f, true, loop);
    pausedSelf_ = false;
}

void AudioSource::pause() {
    if (channel_ < 0) return;
    Mix_Pause(channel_);
    pausedSelf_ = true;
}

void AudioSource::unPause() {
    if (channel_ < 0 || !pausedSelf_) return;
    pausedSelf_ = false;
    // With the listener paused, only the source's own hold is lifted; the channel resumes later,
    // in setListenerPause(false).
    if (!gListenerPaused) Mix_Resume(channel_);
}

void AudioSource::stop() {
    auto* s = AudioSystem::current();
    if (!s || channel_ < 0) return;
    const int ch = channel_;
    Mix_HaltChannel(ch);
    s->release(ch);
    channel_ = -1;
    pausedSelf_ = false;
}

bool AudioSource::isPlaying() const {
    // Mix_Playing stays true for a paused channel, hence the separate test. A pause of the
    // listener does not count here, so the clip still reports playing.
    if (channel_ < 0 || pausedSelf_) return false;
    return Mix_Playing(channel_) != 0;
}

// The returned channel is not stored, so pause() and stop() do not reach a one-shot. A scale above
// 1 is allowed; gainOf caps the product at 1.
void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (auto* s = AudioSystem::current(); s && s->open && oneShot)
        s->play(*this, oneShot, std::max(0.0f, volumeScale), false, false);
}

void AudioSource::setPitch(float p) {
    if (std::isnan(p)) return;
    pitch_ = std::clamp(p, 0.1f, 4.0f);
}

float AudioSource::currentGain() const {
    auto* s = AudioSystem::current();
    if (!s || channel_ < 0) return 0;
    return AudioSystem::gainOf(s->voices[static_cast<std::size_t>(channel_)]);
}

void registerAudioTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry::instance()
        .add<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("mixerGroup", &AudioSource::mixerGroup)
        .method("play", &AudioSource::play)
        .method("pause", &AudioSource::pause)
        .method("unPause", &AudioSource::unPause)
        .method("stop", &AudioSource::stop);
}

// ---- the module -----------------------------------------------------------------------------

namespace {
AudioSystem gSystem;

#if defined(__linux__) && !defined(__ANDROID__)
// ALSA prints a screenful to stderr when a machine has no sound card, before SDL can report
// it in one line. Quiet it while the device is tried (libasound is loaded by SDL at run time).
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
void alsaQuiet(const char*, int, const char*, int, const char*, ...) {}
void quietAlsa(bool quiet) {
    // Looked up once and kept open; a missing library changes nothing. Passing nullptr below
    // restores ALSA's default handler.
    static void* lib = dlopen("libasound.so.2", RTLD_LAZY);
    if (!lib) return;
    using SetHandler = int (*)(AlsaErrorHandler);
    auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler"));
    if (set) set(quiet ? &alsaQuiet : nullptr);
}
#else
void quietAlsa(bool) {}
#endif

// Starts SDL's audio with `driver` (nullptr: the system's choice) and opens the mixer on it.
bool openDevice(const char* driver, std::string& used, std::string& error) {
    // Override priority beats the SDL_AUDIODRIVER environment variable. The hint is reset
    // afterwards so that a later attempt sees the system's choice again.
    if (driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    quietAlsa(true);
    bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!ok) error = SDL_GetError();
    // Buffers of 1024 sample frames at 48 kHz last about 21 ms each. On failure the subsystem is
    // shut down again, so another driver can be tried.
    if (ok && Mix_OpenAudio(48000, AUDIO_S16SYS, 2, 1024) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ok = false;
    }
    quietAlsa(false);
    if (driver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (ok) used = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
    return ok;
}
}  // namespace

AudioModule::AudioModule(const std::string& driver) {
    if (AudioSystem::current())
        log::error("audio: a second audio module was made; the first one keeps the device");
    std::string error;
    if (!driver.empty()) {
        mixerOpen_ = openDevice(driver.c_str(), driverName_, error);
    } else {
        mixerOpen_ = openDevice(nullptr, driverName_, error);
        if (!mixerOpen_) {
            // No sound card: SDL's dummy driver mixes in silence, so the game runs the same.
            log::warning("audio: no sound device (" + error + "); playing silently");
            mixerOpen_ = openDevice("dummy", driverName_, error);
        }
    }
    if (mixerOpen_) {
        Mix_Init(MIX_INIT_OGG);
        Mix_AllocateChannels(kInitialChannels);
    } else {
        log::warning("audio: the sound device cannot be opened (" + error +
                     "); the game plays silently");
    }
    gSystem = AudioSystem{};
    gSystem.open = mixerOpen_;
    // Must equal the count given to Mix_AllocateChannels. With no device it is empty, and play
    // requests return before indexing it.
    gSystem.voices.resize(static_cast<std::size_t>(mixerOpen_ ? kInitialChannels : 0));
    AudioSystem::current() = &gSystem;
    registerAudioTypes();
    if (mixerOpen_ && gListenerPaused) Mix_Pause(-1);
}

AudioModule::~AudioModule() {
    if (AudioSystem::current() == &gSystem) {
        // The order matters: channels are halted first, because detachAll then releases the clips
        // they were reading, and owners are reset before the voices are wiped. SDL_mixer closes
        // before the SDL audio under it.
        if (mixerOpen_) Mix_HaltChannel(-1);
        gSystem.detachAll();
        gSystem = AudioSystem{};
        AudioSystem::current() = nullptr;
    }
    if (mixerOpen_) {
        AudioClip::dropPrefetched();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool AudioModule::deviceOpen() const {
    return mixerOpen_;
}

void AudioModule::endFrame() {
    if (gSystem.open) gSystem.refresh();
}

namespace {
// Never destroyed at exit: uninstallAudio ends it while the engine still exists.
std::unique_ptr<AudioModule>& installedAudio() {
    static auto* m = new std::unique_ptr<AudioModule>;
    return *m;
}
}  // namespace

AudioModule& installAudio(Engine& engine) {
    auto& m = installedAudio();
    if (!m) {
        m = std::make_unique<AudioModule>();
        engine.addModule(m.get());
    }
    return *m;
}

void uninstallAudio(Engine& engine) {
    auto& m = installedAudio();
    if (!m) return;
    // The engine was given a raw pointer, so the module is removed there before it is deleted.
    engine.removeModule(m.get());
    m.reset();
}

}  // namespace engine
