// Audio through SDL_mixer on SDL's dummy driver: clips, sources and one-shots, the listener's
// pause and volume, and the mixers' decibel parameters setting group gains.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;
using engine::AudioClip;
using engine::AudioListener;
using engine::AudioMixer;
using engine::AudioSource;

namespace {

// A mono 16-bit sine of `seconds`, written as a WAV file.
void writeWav(const fs::path& file, float seconds, int rate = 22050) {
    // The product is truncated to whole frames: 0.05 s at 22050 Hz gives 1102 frames, or 0.04998
    // s. The length checks therefore allow 2 ms.
    const auto frames = static_cast<std::uint32_t>(seconds * static_cast<float>(rate));
    std::ofstream out(file, std::ios::binary);
    // Both helpers write the bytes in the host's own order. WAV fields are little-endian, so this
    // writer only suits little-endian machines.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    // The RIFF size counts what follows this field: 36 more header bytes and two bytes per frame.
    // The whole file is 44 + 2 x frames bytes long.
    u32(36 + frames * 2);
    out << "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<std::uint32_t>(rate));
    // Bytes per second is the rate times the two-byte frame, so 22050 Hz gives 44100.
    u32(static_cast<std::uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(frames * 2);
    // Negative samples pass through int16 before uint16, which keeps their bit pattern. Converting
    // a negative double straight to an unsigned type is undefined.
    for (std::uint32_t i = 0; i < frames; ++i)
        u16(static_cast<std::uint16_t>(
            static_cast<std::int16_t>(8000 * std::sin(2 * 3.14159265 * 440 * i / rate))));
}

// Each test gets a new engine, audio module and clip store. Mixers come from the engine's own
// resources and clips from the scratch folder, so a test can add or damage clip files without
// touching the game's content.
class Audio : public ::testing::Test {
  protected:
    // Named after the process id, so test processes running side by side do not delete each
    // other's files.
    fs::path dir;
    std::unique_ptr<engine::Engine> engine;  // the game's content: the mixers
    std::unique_ptr<engine::AudioModule> audio;
    std::unique_ptr<engine::ResourceStore> clips;  // scratch content: the clips
    std::shared_ptr<AudioClip> beep, longTone;

    void SetUp() override {
        // The last argument, 0, keeps a driver that the environment already names.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        dir = fs::temp_directory_path() / ("wingsuit-audio-" + std::to_string(getpid()));
        fs::create_directories(dir / "Audio");
        writeWav(dir / "Audio" / "beep.wav", 0.05f);
        writeWav(dir / "Audio" / "tone.wav", 2.0f);
        engine = std::make_unique<engine::Engine>();
        // The listener's volume and pause are static and outlive an engine, so they are reset
        // before and after each test.
        AudioListener::reset();
        audio = std::make_unique<engine::AudioModule>();
        // The engine is handed a plain pointer and the fixture keeps ownership, so the module has
        // to outlive the engine.
        engine->addModule(audio.get());
        clips = std::make_unique<engine::ResourceStore>(dir);
        beep = clips->load<AudioClip>("Audio/beep");
        longTone = clips->load<AudioClip>("Audio/tone");
    }
    // The order matters: the fixture lets go of its clips, then the engine takes its sources down
    // while the audio module still exists, and the module goes last.
    void TearDown() override {
        beep.reset();
        longTone.reset();
        clips.reset();
        engine.reset();  // sources go first, with their scenes
        audio.reset();
        AudioListener::reset();
        fs::remove_all(dir);
    }
    // Every call makes a new object, which the engine owns. Play-on-awake is turned off so that
    // nothing sounds until the test calls play().
    AudioSource* source(const std::string& group = {}) {
        auto* s = engine->createObject("speaker")->addComponent<AudioSource>();
        s->playOnAwake = false;
        s->mixerGroup = group;
        return s;
    }
    // Loading through the engine's store gives the test the same cached asset that the sources are
    // mixed by, so a level set here reaches them.
    std::shared_ptr<AudioMixer> mixer(const char* name) {
        return engine->resources().load<AudioMixer>(name);
    }
};

TEST_F(Audio, TheDummyDeviceOpensWithoutASoundCard) {
    EXPECT_TRUE(audio->deviceOpen());
}

TEST_F(Audio, ClipsLoadFromWavFilesWithTheirLength) {
    ASSERT_TRUE(beep);
    EXPECT_TRUE(beep->audible());
    EXPECT_NEAR(beep->length(), 0.05f, 0.002f);
    EXPECT_NEAR(longTone->length(), 2.0f, 0.002f);
    // A name with no file behind it gives null, not an exception.
    EXPECT_EQ(clips->load<AudioClip>("Audio/none"), nullptr);
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the load reads them.
    std::ofstream(dir / "Audio" / "broken.wav") << "RIFF nonsense";
    engine::log::startCapture();
    EXPECT_EQ(clips->load<AudioClip>("Audio/broken"), nullptr);
    bool named = false;
    for (const auto& e : engine::log::captured())
        named |= e.message.find("broken.wav cannot be decoded") != std::string::npos;
    engine::log::stopCapture();
    EXPECT_TRUE(named);
}

// A clip whose data chunk is empty, or whose samples were cut off, is still the clip the
// content names: it loads, plays as silence, and says so once.
TEST_F(Audio, EmptyAndTruncatedClipsLoadAsSilenceWithAWarning) {
    // Zero seconds makes zero frames: a valid 44-byte header whose data chunk has size 0.
    writeWav(dir / "Audio" / "empty.wav", 0.0f);
    writeWav(dir / "Audio" / "cut.wav", 0.5f);
    {
        // Keep the header (which promises half a second) and a few samples.
        const fs::path cut = dir / "Audio" / "cut.wav";
        // Six bytes are three samples, while the header still announces 11025 frames, or 22050
        // bytes.
        fs::resize_file(cut, 44 + 6);
    }
    {
        // A header and nothing after it.
        static const char head[] = {'R', 'I', 'F', 'F', 36,  0,   0,   0,
                                    'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
        // The length is passed because the array holds zero bytes and has no terminator. The 16
        // bytes end right after the "fmt " tag, before that chunk's size.
        std::ofstream(dir / "Audio" / "header.wav", std::ios::binary).write(head, sizeof head);
    }
    for (const char* name : {"empty", "cut", "header"}) {
        SCOPED_TRACE(name);
        engine::log::startCapture();
        auto clip = clips->load<AudioClip>(std::string("Audio/") + name);
        const auto lines = engine::log::captured();
        engine::log::stopCapture();
        ASSERT_TRUE(clip) << "the clip loads";
        // A clip that kept a few samples may still count as audible, so the single warning is
        // demanded only of one that does not.
        if (!clip->audible()) {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].level, engine::log::Level::Warning);
            EXPECT_NE(lines[0].message.find(std::string(name) + ".wav"), std::string::npos);
        }
        // Playing it, at its own pitch and another, is safe.
        AudioSource* s = source();
        s->clip = clip;
        s->play();
        s->playOneShot(clip);
        // The first one-shot ran at the normal pitch. This one makes the clip supply a resampled
        // chunk, which for an empty clip means resampling nothing.
        s->setPitch(1.5f);
        s->playOneShot(clip);
        engine->runFrame(16'667);
    }
}

// Clips decoded ahead on a worker are the clips a load decodes itself; a broken file still
// names its fault, and what nothing took is let go.
TEST_F(Audio, ClipsDecodedAheadAreTheSameClips) {
    writeWav(dir / "Audio" / "ahead.wav", 1.25f);
    writeWav(dir / "Audio" / "spare.wav", 0.5f);
    std::ofstream(dir / "Audio" / "bad.wav") << "RIFF nonsense";
    engine::ResourceStore fresh(dir);  // nothing cached: every load below goes to the file
    // The folder also holds the beep and tone files from SetUp, so they are decoded ahead as well.
    AudioClip::prefetchFolder(fresh, "Audio");
    const auto ahead = fresh.load<AudioClip>("Audio/ahead");
    ASSERT_TRUE(ahead);
    EXPECT_TRUE(ahead->audible());
    EXPECT_NEAR(ahead->length(), 1.25f, 0.002f);
    // fromWav decodes the same bytes without the store or the worker. The lengths are compared
    // exactly, so a single frame of difference would fail.
    EXPECT_EQ(ahead->length(),
              AudioClip::fromWav(
                  [&] {
                      std::ifstream in(dir / "Audio" / "ahead.wav", std::ios::binary);
                      return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
                  }(),
                  "same")
                  ->length());
    // Capture starts after the prefetch, so the fault has to be reported when the clip is asked
    // for, even if a worker met it earlier.
    engine::log::startCapture();
    EXPECT_EQ(fresh.load<AudioClip>("Audio/bad"), nullptr);
    bool named = false;
    for (const auto& e : engine::log::captured())
        named |= e.message.find("bad.wav cannot be decoded") != std::string::npos;
    engine::log::stopCapture();
    EXPECT_TRUE(named);
    AudioClip::dropPrefetched();  // beep, tone and spare were never taken
    // A second store has its own empty cache, so this load cannot be answered from the first one.
    engine::ResourceStore again(dir);
    const auto spare = again.load<AudioClip>("Audio/spare");
    ASSERT_TRUE(spare);
    EXPECT_NEAR(spare->length(), 0.5f, 0.002f) << "decoded on the spot once the worker's is gone";
}

TEST_F(Audio, AnOggFileIsPreferredOverAWavOfTheSameName) {
    // The decoder goes by the file's content; the store by its name: .ogg first, then .wav.
    writeWav(dir / "Audio" / "music.wav", 0.05f);
    // This is WAV data under an .ogg name. The lengths differ tenfold, 0.5 s against 0.05 s, so
    // the length shows which file was read.
    writeWav(dir / "Audio" / "music.ogg", 0.5f);
    auto clip = clips->load<AudioClip>("Audio/music");
    ASSERT_TRUE(clip);
    EXPECT_EQ(fs::path(clip->file()).extension(), ".ogg");
    EXPECT_NEAR(clip->length(), 0.5f, 0.002f);
    // And the mixer on this machine decodes Ogg Vorbis.
    bool ogg = false;
    // SDL_mixer lists its decoders once the audio device is open, which SetUp has seen to.
    for (int i = 0; i < Mix_GetNumChunkDecoders(); ++i)
        ogg |= std::string(Mix_GetChunkDecoder(i)) == "OGG";
    EXPECT_TRUE(ogg);
}

TEST_F(Audio, TheGamesMixersExposeTheirParameters) {
    auto ui = mixer("AudioMixer");
    auto zv = mixer("ZV_AudioMixer");
    ASSERT_TRUE(ui);
    ASSERT_TRUE(zv);
    EXPECT_EQ(ui->exposedParameters(), (std::vector<std::string>{"MusicVolume", "SoundVolume"}));
    EXPECT_EQ(zv->exposedParameters(), (std::vector<std::string>{"bg", "car"}));
    EXPECT_EQ(mixer("AudioMixer"), ui) << "one asset, so levels hold across scenes";
    // 123 is a marker value: a failed getFloat must leave the caller's variable as it was.
    float dB = 123;
    EXPECT_FALSE(ui->getFloat("Volume", dB));
    EXPECT_EQ(dB, 123);
    // "bg" is exposed by the other mixer. Parameter names are looked up per mixer, so this one
    // refuses it.
    EXPECT_FALSE(ui->setFloat("bg", -10));
}

TEST_F(Audio, DecibelParametersSetGroupGains) {
    auto m = mixer("AudioMixer");
    struct Case {
        float dB, expectedDb, gain;
    };
    // The gain is 10^(dB / 20), so -20 dB gives 0.1. Levels are held between -80 and 20 dB: -200
    // reads back as -80 with gain 0.0001, and 30 as 20 with gain 10.
    for (Case c : {Case{0, 0, 1.0f}, Case{-20, -20, 0.1f}, Case{-6.0206f, -6.0206f, 0.5f},
                   Case{-80, -80, 1e-4f}, Case{-200, -80, 1e-4f}, Case{30, 20, 10.0f}}) {
        ASSERT_TRUE(m->setFloat("MusicVolume", c.dB));
        float got = 0;
        ASSERT_TRUE(m->getFloat("MusicVolume", got));
        EXPECT_FLOAT_EQ(got, c.expectedDb);
        EXPECT_NEAR(m->groupGain("Music"), c.gain, c.gain * 1e-4f) << c.dB;
        EXPECT_FLOAT_EQ(m->groupGain("Sound"), 1.0f) << "other groups keep their level";
    }
    // Nested groups multiply.
    auto nested = AudioMixer::fromJson(
        R"({"groups":[{"name":"Master","volume":-20},{"name":"Fx","parent":"Master","volume":-20}],
            "exposed":{"master":"Master"}})",
        "nested.json");
    // -20 dB on the parent and -20 dB on the group give 0.1 x 0.1 = 0.01. With the parent at 0 dB
    // only the group's own 0.1 is left.
    EXPECT_NEAR(nested->groupGain("Fx"), 0.01f, 1e-6f);
    nested->setFloat("master", 0);
    EXPECT_NEAR(nested->groupGain("Fx"), 0.1f, 1e-6f);
}

TEST_F(Audio, TheGroupLevelReachesTheChannelsOfItsSources) {
    auto m = mixer("AudioMixer");
    m->setFloat("MusicVolume", 0);
    m->setFloat("SoundVolume", 0);
    auto* music = source("Music");
    music->clip = longTone;
    music->loop = true;
    music->volume = 0.5f;
    music->play();
    ASSERT_GE(music->channel(), 0);
    // A group may be named alone, as "Music" above, or with its mixer in front, as here.
    auto* fx = source("AudioMixer/Sound");
    fx->clip = longTone;
    fx->play();
    // A changed mixer level is checked on the channel after a frame has run. The listener's volume
    // further down is checked with no frame in between.
    engine->runFrame(16'667);
    // Passing -1 to Mix_Volume reads the channel's volume without changing it.
    EXPECT_EQ(Mix_Volume(music->channel(), -1), 64);  // 0.5 of 128
    EXPECT_EQ(Mix_Volume(fx->channel(), -1), 128);

    m->setFloat("MusicVolume", -20);  // the settings' full music level
    engine->runFrame(16'667);
    // The source's 0.5 times the group's 0.1 gives 0.05. On the channel that is 6.4 of 128, cut to
    // the whole number 6.
    EXPECT_NEAR(music->currentGain(), 0.05f, 1e-5f);
    EXPECT_EQ(Mix_Volume(music->channel(), -1), 6);  // 128 x 0.05
    EXPECT_EQ(Mix_Volume(fx->channel(), -1), 128);

    m->setFloat("MusicVolume", -80);  // muted while a loading page is up
    engine->runFrame(16'667);
    EXPECT_EQ(Mix_Volume(music->channel(), -1), 0);
    EXPECT_TRUE(music->isPlaying()) << "muted, not stopped";

    AudioListener::setVolume(0.5f);
    EXPECT_EQ(Mix_Volume(fx->channel(), -1), 64);
    AudioListener::setVolume(7);  // clamped
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    m->setFloat("MusicVolume", 0);
}

TEST_F(Audio, AnUnknownGroupPlaysUnmixedWithAWarning) {
    engine::log::startCapture();
    auto* s = source("Nowhere/Else");
    s->clip = longTone;
    s->play();
    EXPECT_TRUE(s->isPlaying());
    // With no group to apply, the gain is the source's own volume, 1 by default.
    EXPECT_FLOAT_EQ(s->currentGain(), 1.0f);
    bool warned = false;
    for (const auto& e : engine::log::captured())
        warned |= e.level == engine::log::Level::Warning &&
                  e.message.find("'Nowhere/Else'") != std::string::npos;
    engine::log::stopCapture();
    EXPECT_TRUE(warned);
}

TEST_F(Audio, PlayPauseResumeAndStopALoop) {
    auto* s = source();
    s->clip = longTone;
    s->loop = true;
    EXPECT_FALSE(s->isPlaying());
    s->play();
    EXPECT_TRUE(s->isPlaying());
    // The channel number is kept so the mixer can still be asked about it after the source has
    // stopped.
    const int ch = s->channel();
    s->pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(Mix_Paused(ch), 1);
    s->play();  // a paused clip resumes rather than restarts
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->channel(), ch);
    s->pause();
    s->unPause();
    EXPECT_TRUE(s->isPlaying());
    s->stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(Mix_Playing(ch), 0);
    s->stop();  // twice is harmless
    // unPause only resumes a paused clip; after a stop there is nothing to resume.
    s->unPause();
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(Audio, OneShotsOverlapAndEndOnTheirOwn) {
    auto* s = source();
    s->playOneShot(beep, 0.5f);
    s->playOneShot(beep, 1.0f);
    s->playOneShot(longTone);
    EXPECT_EQ(Mix_Playing(-1), 3);
    EXPECT_FALSE(s->isPlaying()) << "one-shots are not the source's clip";
    // The 50 ms beeps finish while the mixer runs (in real time on the dummy driver).
    for (int i = 0; i < 100 && Mix_Playing(-1) > 1; ++i) SDL_Delay(10);
    // The wait gives up after 100 x 10 ms = 1 s, half the long tone's length, so the one sound
    // left is that tone.
    EXPECT_EQ(Mix_Playing(-1), 1);
    engine->runFrame(16'667);  // their channels are let go
    // Many at once: the mixer grows its channels rather than dropping sounds.
    for (int i = 0; i < 40; ++i) s->playOneShot(longTone);
    // The tone still playing plus 40 new ones make 41, well above the eight channels SDL_mixer
    // starts with.
    EXPECT_EQ(Mix_Playing(-1), 41);
}

TEST_F(Audio, TheListenerPausesEverySoundButKeepsASourcesOwnPause) {
    auto* a = source();
    a->clip = longTone;
    a->loop = true;
    a->play();
    auto* b = source();
    b->clip = longTone;
    b->loop = true;
    b->play();
    b->pause();
    AudioListener::setPause(true);
    EXPECT_TRUE(AudioListener::paused());
    EXPECT_EQ(Mix_Paused(a->channel()), 1);
    a->playOneShot(longTone);  // started while paused: waits too
    // The three are both loops and the new one-shot. After the listener resumes, only b's own
    // pause is left.
    EXPECT_EQ(Mix_Paused(-1), 3);
    AudioListener::setPause(false);
    EXPECT_FALSE(AudioListener::paused());
    EXPECT_EQ(Mix_Paused(a->channel()), 0);
    EXPECT_EQ(Mix_Paused(b->channel()), 1) << "paused on its own, stays paused";
    EXPECT_EQ(Mix_Paused(-1), 1);
}

TEST_F(Audio, ASourceThatGoesAwayStopsItsSounds) {
    auto* s = source();
    s->clip = longTone;
    s->loop = true;
    s->play();
    s->playOneShot(longTone);
    EXPECT_EQ(Mix_Playing(-1), 2);
    // The sounds must stop with the destroy call itself, as no frame runs before the check.
    engine->destroy(&s->object());
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(Audio, PlayOnAwakeStartsTheClipWhenEnabled) {
    auto* o = engine->createObject("music");
    // The object is inactive while the source is added, so the clip is in place before enabling
    // triggers the automatic start.
    o->setActive(false);
    auto* s = o->addComponent<AudioSource>();
    s->clip = longTone;
    o->setActive(true);
    EXPECT_TRUE(s->isPlaying());
    o->setActive(false);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(Audio, PitchResamplesTheClip) {
    Mix_Chunk* normal = longTone->chunk(1.0f);
    Mix_Chunk* fast = longTone->chunk(2.0f);
    ASSERT_NE(fast, normal);
    // alen counts bytes. Double pitch needs half as many, and the slack of 8 bytes leaves room for
    // rounding to whole frames.
    EXPECT_NEAR(static_cast<double>(fast->alen), normal->alen / 2.0, 8.0);
    EXPECT_EQ(longTone->chunk(2.0f), fast) << "made once";
    auto* s = source();
    s->setPitch(0.5f);
    s->clip = beep;
    s->play();
    EXPECT_TRUE(s->isPlaying());
}

// This test does without the fixture, which would open the dummy device. Every call a game makes
// on a source must still work with no device open.
TEST(AudioWithoutDevice, TheGamePlaysSilently) {
    engine::Engine e;
    engine::log::startCapture();
    engine::AudioModule audio("no-such-driver");
    e.addModule(&audio);
    EXPECT_FALSE(audio.deviceOpen());
    bool warned = false;
    for (const auto& l : engine::log::captured())
        warned |= l.message.find("plays silently") != std::string::npos;
    engine::log::stopCapture();
    EXPECT_TRUE(warned);

    const auto dir =
        fs::temp_directory_path() / ("wingsuit-audio-silent-" + std::to_string(getpid()));
    fs::create_directories(dir / "Audio");
    writeWav(dir / "Audio" / "click.wav", 0.05f);
    engine::ResourceStore store(dir);
    auto clip = store.load<AudioClip>("Audio/click");
    ASSERT_TRUE(clip) << "the clip exists, it just cannot be heard";
    EXPECT_FALSE(clip->audible());
    auto* s = e.createObject("speaker")->addComponent<AudioSource>();
    s->clip = clip;
    s->play();
    s->playOneShot(clip, 0.5f);
    s->pause();
    s->stop();
    EXPECT_FALSE(s->isPlaying());
    AudioListener::setPause(true);
    AudioListener::setVolume(0.3f);
    e.runFrame(16'667);
    // The listener's pause and volume are static, so they would carry over into later tests.
    AudioListener::reset();
    // The module was declared after the engine and is destroyed first, so it is taken out here
    // before the engine could be left with a dangling pointer.
    e.removeModule(&audio);
    fs::remove_all(dir);
}

}  // namespace
