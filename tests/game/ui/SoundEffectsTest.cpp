// The sound players: the mixer's decibel levels from the stored levels and their on/off
// states, the loading page's music mute and its restore, the master volume as the listener's
// gain, the game-sound player's mute, its background channels and its second-instance error,
// clicks with no player, and the wind following the speed.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "game/ui/WindSound.h"
#include "tests/game/input/SteeringTestSupport.h"

namespace {

using steeringtest::Fresh;
using steeringtest::kFrame;

// Gives each test a fresh engine on top of the shared fixture's state, for content, objects and
// frames.
class Sounds : public Fresh {
  protected:
    void SetUp() override {
        Fresh::SetUp();
        e = std::make_unique<engine::Engine>();
    }
    void TearDown() override {
        // Reverse of SetUp(): the engine was made last, so it goes before the base fixture cleans
        // up.
        e.reset();
        Fresh::TearDown();
    }
    // Reads a named parameter of a mixer in decibels. If the mixer does not load or lacks the
    // name, the check fails with both names and 999 is returned, which matches no level expected
    // here.
    float param(const char* mixer, const char* name) {
        float dB = 999;
        auto m = e->resources().load<engine::AudioMixer>(mixer);
        EXPECT_TRUE(m && m->getFloat(name, dB)) << mixer << " " << name;
        return dB;
    }
    GameSettings& gs() { return GameSettings::instance(); }
    // Held by pointer so that a test can drop the engine and start another on a different content
    // folder.
    std::unique_ptr<engine::Engine> e;
};

// A stored level with its on/off state, and the decibels they must give.
struct LevelCase {
    int level;
    bool on;
    float dB;
};

TEST_F(Sounds, StoredLevelsBecomeMixerDecibels) {
    // While on, the level moves along a straight line, -80 + 0.6 * level: 50 gives -50 and 70
    // gives -38. While off, the result is -80 whatever the level, the same as for level 0.
    const LevelCase cases[] = {{100, true, -20}, {100, false, -80}, {0, true, -80},
                               {50, true, -50},  {50, false, -80},  {70, true, -38}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(SoundEffects::mixerLevel(c.level, c.on), c.dB) << c.level << " " << c.on;
        gs().setMusic(c.level);
        gs().setMusicState(c.on);
        gs().setSound(c.level);
        gs().setSoundState(c.on);
        // These calls take no arguments and work from the stored level and state, so the settings
        // above have to be written first.
        SoundEffects::setMusic();
        SoundEffects::setSound();
        EXPECT_FLOAT_EQ(param("AudioMixer", "MusicVolume"), c.dB) << c.level << " " << c.on;
        EXPECT_FLOAT_EQ(param("AudioMixer", "SoundVolume"), c.dB) << c.level << " " << c.on;
    }
    // The groups play at the gain of their level.
    gs().setMusic(100);
    gs().setMusicState(true);
    SoundEffects::setMusic();
    // Level 100 is -20 dB, and 10 to the power of -20 / 20 is a gain of 0.1.
    EXPECT_NEAR(SoundEffects::audioMixer()->groupGain("Music"), 0.1f, 1e-5f);
}

TEST_F(Sounds, TheLoadingPageMutesTheMusicAndTheStoredLevelComesBackExactly) {
    gs().setMusic(65);
    gs().setMusicState(true);
    SoundEffects::setMusic();
    // Taken before the mute, for comparison afterwards; level 65 should stand at about -41 dB.
    const float stored = param("AudioMixer", "MusicVolume");
    SoundEffects::pauseGameSounds(true);
    EXPECT_FLOAT_EQ(param("AudioMixer", "MusicVolume"), -80);
    SoundEffects::pauseGameSounds(false);
    // Compared exactly, without the float tolerance used elsewhere, so that a restore which drifts
    // a little is caught.
    EXPECT_EQ(param("AudioMixer", "MusicVolume"), stored);
}

TEST_F(Sounds, TheMasterVolumeIsTheListenersGainAsAFraction) {
    gs().setVolume(40);
    gs().setVolumeState(true);
    SoundEffects::setVolume();
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.4f);
    EXPECT_FALSE(engine::AudioListener::paused());
    gs().setVolumeState(false);
    SoundEffects::setVolume();
    // Switching the volume off pauses the listener instead of lowering the stored 40.
    EXPECT_TRUE(engine::AudioListener::paused());
    gs().setVolume(100);
    gs().setVolumeState(true);
    SoundEffects::setVolume();
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1);
}

TEST_F(Sounds, AScenesPlayerAppliesTheStoredLevelsOnItsFirstFrame) {
    gs().setVolume(30);
    gs().setSound(0);
    gs().setMusic(100);
    gs().setMusicState(true);
    SoundEffects::pauseGameSounds(true);  // left muted by the last scene's loading page
    engine::Object* o = e->createObject("Sounds");
    // The source goes on first so that the player finds it on its object when it is added.
    o->addComponent<engine::AudioSource>();
    auto* player = o->addComponent<SoundEffects>();
    // The instance is set as soon as the component is added, while the stored levels are checked
    // after the first frame.
    EXPECT_EQ(SoundEffects::instance.get(), player);
    EXPECT_TRUE(player->audioSource);
    e->runFrame(kFrame);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.3f);
    // Level 0 gives -80 whether the sound state is on or off, so that state need not be set here.
    EXPECT_FLOAT_EQ(param("AudioMixer", "SoundVolume"), -80);
    EXPECT_FLOAT_EQ(param("AudioMixer", "MusicVolume"), -20) << "the music is back";
}

TEST_F(Sounds, ClicksWithoutAPlayerAreSilent) {
    auto clip = e->resources().load<engine::AudioClip>("Audio/buttonClick2");
    // Without a real clip the silent calls below would prove nothing, so the test stops here if it
    // is missing.
    ASSERT_TRUE(clip) << "the click is content";
    SoundEffects::playSound(clip);
    SoundEffects::playSound(clip, 0.5f);
    // The second player class has its own static entry point and must cope without an instance
    // too.
    Velkor::SoundEffects::playSound(clip);
    engine::Object* o = e->createObject("Sounds");
    auto* player = o->addComponent<SoundEffects>();  // no sound player on its object
    SoundEffects::playSound(player->buttonClick2);
    SoundEffects::playSound(clip, 0.5f);
    e->destroy(o);
    // The destroyed object is gone after this frame, and the instance must then read as empty and
    // not point at it.
    e->runFrame(kFrame);
    EXPECT_FALSE(SoundEffects::instance) << "a player gone with its scene counts as absent";
    SoundEffects::playSound(clip);
    // Silent also means that nothing was logged by any of these calls.
    EXPECT_TRUE(engine::log::captured().empty());
}

TEST_F(Sounds, TheGameSoundPlayerAppliesItsStateAndWarnsOfASecondCopy) {
    // Stored before the player exists, because it applies its state on being added: the checks
    // below run without a frame.
    store::setInt("game_sound_state", static_cast<int>(GameSoundState::off));
    gs().setVolume(70);
    auto* first = e->createObject("Game sounds")->addComponent<Velkor::SoundEffects>();
    EXPECT_TRUE(engine::AudioListener::paused());
    // The gain is set even though the listener is paused; the two are separate, so unmuting needs
    // no new volume.
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.7f);
    EXPECT_EQ(Velkor::SoundEffects::instance.get(), first);
    EXPECT_FALSE(engine::log::wasLogged("Multiple instances of SoundEffects!"));

    auto* second = e->createObject("More game sounds")->addComponent<Velkor::SoundEffects>();
    EXPECT_TRUE(engine::log::wasLogged("Multiple instances of SoundEffects!"));
    // The error is just a log line; the newer player still replaces the first as the instance.
    EXPECT_EQ(Velkor::SoundEffects::instance.get(), second) << "the second takes over";

    Velkor::SoundEffects::mute(false);
    EXPECT_FALSE(engine::AudioListener::paused());
    Velkor::SoundEffects::setVolume(25);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.25f);
}

TEST_F(Sounds, BackgroundChannelsDropAndComeBackOnlyWhileGameSoundsAreOn) {
    store::setInt("game_sound_state", static_cast<int>(GameSoundState::On));
    Velkor::SoundEffects::pauseBgSounds(true);
    EXPECT_FLOAT_EQ(param("ZV_AudioMixer", "bg"), -80);
    EXPECT_FLOAT_EQ(param("ZV_AudioMixer", "car"), -80);
    Velkor::SoundEffects::pauseBgSounds(false);
    // With game sounds on, both channels return to -10 dB, their playing level in this mixer.
    EXPECT_FLOAT_EQ(param("ZV_AudioMixer", "bg"), -10);
    EXPECT_FLOAT_EQ(param("ZV_AudioMixer", "car"), -10);

    // The channels are lowered again before game sounds go off. Left at -10, they would look the
    // same whether the last call restored them or did nothing.
    Velkor::SoundEffects::pauseBgSounds(true);
    store::setInt("game_sound_state", static_cast<int>(GameSoundState::off));
    Velkor::SoundEffects::pauseBgSounds(false);
    EXPECT_FLOAT_EQ(param("ZV_AudioMixer", "bg"), -80) << "game sounds off: nothing changes";
    EXPECT_FLOAT_EQ(param("ZV_AudioMixer", "car"), -80);
}

TEST_F(Sounds, AMissingMixerIsSkippedAndLookedForAgain) {
    // The process id keeps runs going on at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("wingsuit-steering-nomixer-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Scriptables");
    // The settings file is copied so that the mixer is what this content folder lacks.
    std::filesystem::copy_file(
        std::filesystem::path(e->contentDir()) / "Scriptables" / "GameSettings.json",
        dir / "Scriptables" / "GameSettings.json",
        std::filesystem::copy_options::overwrite_existing);
    // The old engine goes first, then the settings loaded with it are reset, so that the new
    // engine starts from the folder made here.
    e.reset();
    GameSettings::resetForTests();
    e = std::make_unique<engine::Engine>(dir.string());
    // With no mixer to write to, each of these calls must simply return.
    SoundEffects::setMusic();
    SoundEffects::setSound();
    SoundEffects::pauseGameSounds(true);
    EXPECT_EQ(SoundEffects::audioMixer(), nullptr);
    std::filesystem::copy_file(std::filesystem::path(WINGSUIT_SOURCE_CONTENT) / "AudioMixer.json",
                               dir / "AudioMixer.json");
    // A failed load must not be remembered: once the file is there, the same engine finds it.
    EXPECT_NE(SoundEffects::audioMixer(), nullptr) << "the next use tries again";
    // The engine is released before the folder it reads from is deleted.
    e.reset();
    std::filesystem::remove_all(dir);
}

TEST_F(Sounds, TheWindFollowsTheSpeed) {
    engine::Object* o = e->createObject("Wind");
    auto* source = o->addComponent<engine::AudioSource>();
    auto* wind = o->addComponent<WindSound>();
    // Set by the wind component when it is added, since the test itself never touches loop.
    EXPECT_TRUE(source->loop);
    EXPECT_LT(wind->targetVolume(20), wind->targetVolume(120));
    EXPECT_LT(wind->targetVolume(120), wind->targetVolume(250));
    // A speed well past the others must stop at the highest pitch instead of rising further.
    EXPECT_FLOAT_EQ(wind->targetPitch(500), wind->maxPitch);

    GameManager::currentSpeed = 0;
    // The volume approaches its target over many frames, so the test runs plenty of them and
    // allows a small remainder.
    for (int i = 0; i < 100; ++i) e->runFrame(kFrame);
    EXPECT_NEAR(source->volume, wind->minVolume, 0.01f);
    GameManager::currentSpeed = 250;
    for (int i = 0; i < 200; ++i) e->runFrame(kFrame);
    EXPECT_NEAR(source->volume, wind->maxVolume, 0.02f);
    // The pitch gets a wider tolerance than the volume after the same 200 frames.
    EXPECT_NEAR(source->pitch(), wind->maxPitch, 0.06f) << "the pitch rises with the speed";
}

}  // namespace
