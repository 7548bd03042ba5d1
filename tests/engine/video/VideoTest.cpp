// The video module: files written and read back, the player's clock, frames, end and error
// events, its sound track, and the screen's placement of the picture.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "TestClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoPlayer.h"
#include "engine/video/VideoScreen.h"

namespace fs = std::filesystem;

namespace {

// Plays small clips made by writeClip through the real video code: a test reads one with a
// VideoDecoder or plays it with a VideoPlayer inside an Engine rooted in a temporary directory.
// Tests move time by hand with runFrame, so expected picture numbers follow from counting 20 ms
// steps; at 25 pictures a second, one picture lasts two steps. The fixture owns both the engine
// and the audio module. The placement test at the end builds an engine of its own and uses a
// silent clip.
class Video : public ::testing::Test {
  protected:
    fs::path dir;
    std::unique_ptr<engine::Engine> e;
    std::unique_ptr<engine::AudioModule> audio;

    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        dir = fs::temp_directory_path() / ("wingsuit-video-" + std::to_string(getpid()));
        fs::create_directories(dir / "Video");
        e = std::make_unique<engine::Engine>(dir.string());
        engine::AudioListener::reset();
        audio = std::make_unique<engine::AudioModule>();
        e->addModule(audio.get());
    }
    void TearDown() override {
        // The engine goes first because it was given only a bare pointer to the audio module. The
        // files go last, once the players that read them are gone.
        e.reset();
        audio.reset();
        fs::remove_all(dir);
    }
    std::string clipFile(const std::string& name) const {
        return (dir / "Video" / (name + ".mp4")).string();
    }
    // The clip is named relative to the engine's directory and without its extension, so "Video/c"
    // is the file written to clipFile("c"). It is set after the component is added and opened in a
    // later frame, which leaves a test time to add its listeners. The object belongs to the
    // engine.
    engine::VideoPlayer* player(const std::string& clip) {
        auto* p = e->createObject("Video")->addComponent<engine::VideoPlayer>();
        p->clip = clip;
        return p;
    }
    void frames(int n, std::int64_t micros = 20'000) {
        for (int i = 0; i < n; ++i) e->runFrame(micros);
    }
};

TEST_F(Video, AClipWrittenReadsBackFrameForFrameTheRightWayUp) {
    ASSERT_TRUE(videotest::writeClip(clipFile("c"), 1.0, 25));
    engine::VideoDecoder d;
    ASSERT_TRUE(d.open(clipFile("c"))) << d.error();
    EXPECT_EQ(d.width(), videotest::kWidth);
    EXPECT_EQ(d.height(), videotest::kHeight);
    EXPECT_DOUBLE_EQ(d.frameRate(), 25.0);
    EXPECT_EQ(d.frameCount(), 25);
    std::vector<std::uint8_t> px;
    int n = 0;
    while (d.nextFrame(px)) {
        // Rows count from the bottom, four bytes to a pixel: y = 40 lies in the top half, written
        // with green 200, and y = 8 in the bottom half, written with green 40.
        const auto at = [&](int x, int y) {
            return &px[static_cast<std::size_t>((y * videotest::kWidth + x) * 4)];
        };
        // Lossy coding: colours come back near what was written.
        EXPECT_NEAR(at(32, 40)[0], videotest::redOf(n, 25), 12) << "frame " << n;
        EXPECT_GT(at(32, 40)[1], 150) << "the top stays on top, frame " << n;
        EXPECT_LT(at(32, 8)[1], 90) << "frame " << n;
        ++n;
    }
    EXPECT_TRUE(d.error().empty()) << d.error();
    EXPECT_EQ(n, 25);
    // The sound track: 1 s of 16-bit stereo at 44.1 kHz, give or take the coder's padding.
    const auto wav = d.soundTrackWav();
    // Checked first because sizes are unsigned: taking the 44 header bytes from a shorter buffer
    // would wrap round to a huge length.
    ASSERT_GT(wav.size(), 44u);
    const double seconds = static_cast<double>(wav.size() - 44) / (44100.0 * 4);
    EXPECT_NEAR(seconds, 1.0, 0.06);
}

TEST_F(Video, ThePlayerShowsFramesOnItsClockAndEndsAtItsLength) {
    ASSERT_TRUE(videotest::writeClip(clipFile("c"), 1.0, 25));
    auto* p = player("Video/c");
    int ends = 0;
    p->addEndListener([&](engine::VideoPlayer&) { ++ends; });
    frames(1);
    ASSERT_FALSE(p->failed());
    ASSERT_NE(p->texture(), nullptr) << "the first frame is up in the first frame";
    EXPECT_EQ(p->texture()->width(), videotest::kWidth);
    EXPECT_EQ(p->frameCount(), 25);
    EXPECT_DOUBLE_EQ(p->length(), 1.0);
    EXPECT_EQ(p->frame(), 0);
    // The first game frame counts too, so 25 of them make 0.5 s, and 0.5 * 25 = 12.5 rounds down
    // to picture 12. Its red is 20 + 200 * 12 / 24 = 120.
    frames(24);  // 0.5 s
    EXPECT_EQ(p->frame(), 12);
    EXPECT_NEAR(p->texture()->getPixel(32, 40).x * 255, videotest::redOf(12, 25), 12);
    frames(24);
    EXPECT_FALSE(p->ended());
    EXPECT_EQ(ends, 0);
    frames(1);  // 1.0 s: never longer than the clip
    EXPECT_TRUE(p->ended());
    EXPECT_EQ(p->frame(), p->frameCount()) << "a clip that ends is at its frame count";
    frames(10);
    EXPECT_EQ(ends, 1) << "raised once";
}

TEST_F(Video, PlaybackSpeedHoldsSkipsAndHurries) {
    ASSERT_TRUE(videotest::writeClip(clipFile("c"), 1.0, 25));
    struct Case {
        const char* name;
        float speed;
        int framesToEnd;  // of 20 ms; -1: never
    };
    // Each game frame moves the clip by 20 ms times the speed: 50 steps fill the second at speed
    // 1, 25 steps of 40 ms at speed 2, and at speed 0 the clock stands still.
    for (const Case& c : {Case{"normal", 1, 50}, Case{"double", 2, 25}, Case{"held", 0, -1}}) {
        auto* p = player("Video/c");
        p->playbackSpeed = c.speed;
        int n = 0;
        // The cap lets the held case finish; 80 frames are 1.6 s, well past the clip's length.
        while (!p->ended() && n < 80) {
            frames(1);
            ++n;
        }
        if (c.framesToEnd < 0) {
            EXPECT_FALSE(p->ended()) << c.name;
            EXPECT_EQ(p->frame(), 0) << c.name << ": the first frame stays";
        } else {
            EXPECT_EQ(n, c.framesToEnd) << c.name;
        }
        e->destroy(&p->object());
        frames(1);
    }
    // A long game frame skips pictures rather than slowing the clip down.
    auto* p = player("Video/c");
    // The player has to count the whole half second: 12.5 gives picture 12, while a step cut to a
    // third of a second would give 8. At most 13 decoded means pictures 0 to 12 and none beyond
    // the one shown.
    frames(1, 500'000);
    EXPECT_EQ(p->frame(), 12);
    EXPECT_LE(p->framesDecoded(), 13);
}

TEST_F(Video, SkipEndsAtOnceAndStopsTheSound) {
    ASSERT_TRUE(videotest::writeClip(clipFile("c"), 1.0, 25));
    auto* p = player("Video/c");
    int ends = 0;
    p->addEndListener([&](engine::VideoPlayer& v) {
        ++ends;
        EXPECT_EQ(v.frame(), v.frameCount()) << "the end path sees a finished clip";
    });
    frames(5);
    ASSERT_TRUE(p->hasSoundTrack());
    EXPECT_TRUE(p->soundSource()->isPlaying());
    // No game frame runs before the next checks: the event, the ended state and the stopped sound
    // must all be in place when skip() returns.
    p->skip();
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(p->ended());
    EXPECT_FALSE(p->soundSource()->isPlaying());
    p->skip();
    frames(60);
    EXPECT_EQ(ends, 1);
}

TEST_F(Video, TheSoundTrackFollowsMuteVolumeAndPause) {
    ASSERT_TRUE(videotest::writeClip(clipFile("c"), 1.0, 25));
    auto* p = player("Video/c");
    // Set before the first frame has opened the clip; the player must keep the value and hand it
    // to the sound source later.
    p->setDirectAudioVolume(0, 0.4f);
    frames(1);
    ASSERT_TRUE(p->hasSoundTrack());
    engine::AudioSource* s = p->soundSource();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->volume, 0.4f);
    // Mute and volume reach the source at once, with no frame in between. A change of
    // playbackSpeed is checked only after another frame.
    p->setDirectAudioMute(0, true);
    EXPECT_FLOAT_EQ(s->volume, 0.0f);
    EXPECT_FLOAT_EQ(p->directAudioVolume(0), 0.4f) << "the volume is kept under the mute";
    p->setDirectAudioMute(0, false);
    EXPECT_FLOAT_EQ(s->volume, 0.4f);
    p->setDirectAudioVolume(0, 3.0f);
    EXPECT_FLOAT_EQ(s->volume, 1.0f) << "clamped";
    p->setDirectAudioVolume(1, 0.1f);  // no second track
    EXPECT_FLOAT_EQ(p->directAudioVolume(1), 0.0f);
    p->playbackSpeed = 0;
    frames(1);
    EXPECT_FALSE(s->isPlaying()) << "a held frame holds the sound";
    p->playbackSpeed = 1;
    frames(1);
    EXPECT_TRUE(s->isPlaying());
    // A clip without a sound track plays silently.
    ASSERT_TRUE(videotest::writeClip(clipFile("quiet"), 0.5, 25, false));
    auto* q = player("Video/quiet");
    frames(1);
    EXPECT_FALSE(q->failed());
    EXPECT_FALSE(q->hasSoundTrack());
}

TEST_F(Video, MissingOrDamagedClipsFailOnceWithOneWarning) {
    ASSERT_TRUE(videotest::writeClip(clipFile("good"), 1.0, 25));
    std::ifstream in(clipFile("good"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::ofstream(clipFile("half"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    std::ofstream(clipFile("noise"), std::ios::binary) << std::string(5000, '\x5a');
    std::ofstream(clipFile("empty"), std::ios::binary);
    for (const char* clip : {"Video/none", "Video/half", "Video/noise", "Video/empty"}) {
        // Capture starts before the player exists so that no warning is missed. Running three
        // frames shows that a failure isn't reported again in later ones.
        engine::log::startCapture();
        auto* p = player(clip);
        int errors = 0, ends = 0;
        p->addErrorListener([&](engine::VideoPlayer&) { ++errors; });
        p->addEndListener([&](engine::VideoPlayer&) { ++ends; });
        frames(3);
        int warnings = 0;
        for (const auto& l : engine::log::captured())
            warnings += l.level == engine::log::Level::Warning;
        engine::log::stopCapture();
        EXPECT_TRUE(p->failed()) << clip;
        EXPECT_EQ(errors, 1) << clip;
        EXPECT_EQ(ends, 0) << clip;
        EXPECT_EQ(warnings, 1) << clip;
        EXPECT_EQ(p->texture(), nullptr) << clip;
        e->destroy(&p->object());
    }
}

TEST(VideoScreen, ThePictureFillsOrFitsKeepingItsShape) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const fs::path dir =
        fs::temp_directory_path() / ("wingsuit-vscreen-" + std::to_string(getpid()));
    fs::create_directories(dir / "Video");
    ASSERT_TRUE(videotest::writeClip((dir / "Video" / "c.mp4").string(), 0.2, 25, false));
    {
        engine::Engine e(dir.string());
        auto* o = e.createObject("Video");
        auto* p = o->addComponent<engine::VideoPlayer>();
        p->clip = "Video/c";
        auto* screen = o->addComponent<engine::VideoScreen>();
        screen->player = engine::Handle<engine::VideoPlayer>(p);
        // The frame lets the player open the clip, so that the picture's shape is known before
        // pictureRect is asked.
        e.runFrame(20'000);  // 64 x 48: 4:3
        struct Case {
            bool fill;
            engine::ui::Rect r, expect;
        };
        // Filling takes the larger of the two scales, fitting the smaller. For 1600 x 900 they are
        // 1600 / 64 = 25 and 900 / 48 = 18.75: filling gives height 1200 at y = (900 - 1200) / 2 =
        // -150, fitting gives width 1200 at x = 200. The tall target's own origin has to be added:
        // 10 + (400 - 800) / 2 = -190.
        const Case cases[] = {
            {true, {0, 0, 1600, 900}, {0, -150, 1600, 1200}},  // wide screen: cut top and bottom
            {false, {0, 0, 1600, 900}, {200, 0, 1200, 900}},   // bars at the sides
            {true, {10, 20, 400, 600}, {-190, 20, 800, 600}},  // tall screen: cut the sides
            {false, {10, 20, 400, 600}, {10, 170, 400, 300}},  // bars above and below
        };
        for (const Case& c : cases) {
            screen->fill = c.fill;
            const auto got = screen->pictureRect(c.r);
            EXPECT_FLOAT_EQ(got.x, c.expect.x);
            EXPECT_FLOAT_EQ(got.y, c.expect.y);
            EXPECT_FLOAT_EQ(got.w, c.expect.w);
            EXPECT_FLOAT_EQ(got.h, c.expect.h);
        }
    }
    fs::remove_all(dir);
}

}  // namespace
