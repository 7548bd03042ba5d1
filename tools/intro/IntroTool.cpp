// Makes the game's intro video from the game itself: loads the Mountains world headless, lets
// the demo pilot jump off the cliff while a camera sweeps past him and on down the valley,
// lays the title over the picture, and encodes the frames with the sound tool's intro theme
// (content/Audio/introTheme.wav) into content/Video/intro.mp4.
//
//   intro_tool [--out FILE] [--size WxH] [--seconds S] [--fps N] [--bitrate BPS]
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/render/Camera.h"
#include "engine/render/Overlay2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/VirtualCamera.h"
#include "engine/video/VideoWriter.h"
#include "game/GameSetup.h"

namespace {

using engine::Vec3;

// The camera of the clip: it starts beside the aviator on the ledge and swings round behind
// him as he tips off and dives down the valley, always looking a little ahead of him.
class FlyPastCamera : public engine::Component {
  public:
    // Length of the sweep in seconds. It is a divisor below, so it must not be zero; main sets it
    // from --seconds, which is limited to 0.5 to 30.
    float seconds = 4;

  protected:
    void lateUpdate() override {
        // Looked up by name on each update, because this component outlives scene loads while the
        // camera and aviator may not exist yet. Until both do, nothing is touched.
        engine::Object* cam = engine().find("Main Camera");
        engine::Object* aviator = engine().find("Aviator");
        if (!cam || !aviator) return;
        if (auto* brain = cam->getComponent<engine::CameraBrain>()) brain->setEnabled(false);
        if (engine::Object* hud = engine().find("HUD Canvas")) hud->setActive(false);
        if (auto* c = cam->getComponent<engine::Camera>()) c->fieldOfView = 55;
        // Clamped, so the camera holds its final placement relative to the aviator if the clock
        // runs past the end.
        const float t = std::clamp(engine().time().unscaledTime() / seconds, 0.0f, 1.0f);
        // Smoothstep: the sweep starts and stops with zero speed. A quarter of the way through
        // time, it has covered only about 0.156 of the path.
        const float ease = t * t * (3 - 2 * t);
        const Vec3 p = aviator->transform().position();
        // Taken once, from the first update that finds the aviator, and flattened to the
        // horizontal. If he faces almost straight up or down, too little is left to normalise, so
        // +z stands in.
        if (!heading_) {
            Vec3 f = aviator->transform().forward();
            f.y = 0;
            heading_ = glm::length(f) > 1e-3f ? glm::normalize(f) : Vec3(0, 0, 1);
        }
        const Vec3 fw = *heading_;  // the jump-off's heading, kept so the sweep stays smooth
        // A horizontal unit vector perpendicular to fw: heading +z gives +x.
        const Vec3 right{fw.z, 0, -fw.x};
        // From the front-right of the ledge round to behind and above him.
        const float angle = glm::radians(40.0f + 140.0f * ease);
        const float distance = 16.0f + 10.0f * ease;
        // Starts about 12.3 ahead, 10.3 to the right and 3 up; ends 26 straight behind and 10 up.
        const Vec3 offset = distance * (std::cos(angle) * fw + std::sin(angle) * right) +
                            Vec3(0, 3.0f + 7.0f * ease, 0);
        // The aim point moves from 6 ahead and 1.5 above him to 36 ahead and 4.5 below, tilting
        // the view down into the valley.
        const Vec3 target = p + fw * (6.0f + 30.0f * ease) + Vec3(0, 1.5f - 6.0f * ease, 0);
        // Move first, then aim: the direction to the target depends on where the camera stands.
        cam->transform().setPosition(p + offset);
        cam->transform().lookAt(target);
    }

  private:
    std::optional<Vec3> heading_;
};

// Stereo 44.1 kHz samples from a 16-bit mono or stereo PCM WAV file; empty when unreadable.
std::vector<std::int16_t> readWavStereo44k(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> b((std::istreambuf_iterator<char>(in)), {});
    // Copies bytes out instead of casting the pointer, so the offset need not be aligned. The
    // value comes out right on a little-endian host, which matches WAV's byte order.
    auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        std::memcpy(&v, b.data() + at, 4);
        return v;
    };
    auto u16 = [&](std::size_t at) {
        std::uint16_t v = 0;
        std::memcpy(&v, b.data() + at, 2);
        return v;
    };
    // 44 bytes is the RIFF header (12), a plain fmt chunk (24) and a data chunk header (8). A file
    // that failed to open leaves b empty and is turned away here too.
    if (b.size() < 44 || std::string(b.data(), 4) != "RIFF") return {};
    int channels = 0, rate = 0, bits = 0;
    std::size_t at = 12;
    const std::int16_t* data = nullptr;
    std::size_t count = 0;
    // Walks the chunks by their sizes, so extra ones before or between fmt and data are stepped
    // over.
    while (at + 8 <= b.size()) {
        const std::string id(b.data() + at, 4);
        const std::uint32_t size = u32(at + 4);
        if (id == "fmt ") {
            channels = u16(at + 10);
            rate = static_cast<int>(u32(at + 12));
            bits = u16(at + 22);
        } else if (id == "data") {
            data = reinterpret_cast<const std::int16_t*>(b.data() + at + 8);
            // Limits the declared size to the bytes actually present, so a truncated file yields a
            // shorter clip. Halving turns bytes into 16-bit samples.
            count = std::min<std::size_t>(size, b.size() - at - 8) / 2;
        }
        // Chunks are padded to an even length: a size of 5 advances by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    if (!data || bits != 16 || channels < 1 || channels > 2 || rate <= 0) return {};
    const std::size_t frames = count / static_cast<std::size_t>(channels);
    // A four-second clip at 22050 Hz has 88200 frames and becomes 176400. With no input frames
    // this is 0, so the loop never evaluates frames - 1.
    const auto outFrames = static_cast<std::size_t>(static_cast<double>(frames) * 44100.0 / rate);
    std::vector<std::int16_t> out(outFrames * 2);
    for (std::size_t i = 0; i < outFrames; ++i) {
        // Position in the source, usually between two frames: from 22050 Hz, output frame 3 falls
        // at 1.5, the mean of source frames 1 and 2.
        const double pos = static_cast<double>(i) * rate / 44100.0;
        const std::size_t i0 = std::min(frames - 1, static_cast<std::size_t>(pos));
        const std::size_t i1 = std::min(frames - 1, i0 + 1);
        const double w = pos - static_cast<double>(i0);
        for (std::size_t c = 0; c < 2; ++c) {
            // A mono source feeds its one channel to both sides.
            const std::size_t ch = channels == 2 ? c : 0;
            const double v = data[i0 * static_cast<std::size_t>(channels) + ch] * (1 - w) +
                             data[i1 * static_cast<std::size_t>(channels) + ch] * w;
            // A weighted mean of two 16-bit samples stays within their range, so the cast cannot
            // overflow.
            out[i * 2 + c] = static_cast<std::int16_t>(std::lround(v));
        }
    }
    return out;
}

// Records every rendered frame into the writer (after the frame is presented).
struct Recorder : engine::EngineModule {
    // Borrowed, not owned; it must be set before the recorder is added to the engine, since
    // endFrame uses it unchecked.
    engine::VideoWriter* writer = nullptr;
    int width = 0, height = 0;
    // Latches on the first frame the writer refuses; later frames are skipped, and main reports
    // the error after the run.
    bool failed = false;
    void endFrame() override {
        auto* r = engine::Renderer::current();
        if (!r || failed) return;
        if (!writer->addFrame(r->readPixels(0, 0, width, height))) failed = true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Makes the intro video from the game's Mountains world"};
    std::string out = std::string(WINGSUIT_CONTENT_DIR) + "/Video/intro.mp4";
    std::string size = "640x360";
    double seconds = 4.0;
    int fps = 30, bitrate = 700'000;
    cli.add_option("--out", out, "the video file to write");
    cli.add_option("--size", size, "frame size WxH (even numbers)");
    cli.add_option("--seconds", seconds, "length")->check(CLI::Range(0.5, 30.0));
    cli.add_option("--fps", fps, "frames per second")->check(CLI::Range(5, 60));
    cli.add_option("--bitrate", bitrate, "video bits per second")->check(CLI::PositiveNumber);
    CLI11_PARSE(cli, argc, argv);
    int w = 0, h = 0;
    // Odd sizes such as 641x360 are refused here, before anything is loaded. Bad usage exits with
    // 2, later failures with 1.
    if (std::sscanf(size.c_str(), "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0 || w % 2 || h % 2) {
        std::cerr << "intro_tool: --size wants even WxH such as 640x360\n";
        return 2;
    }
    const auto theme = std::filesystem::path(WINGSUIT_CONTENT_DIR) / "Audio" / "introTheme.wav";
    // Read before the application is built, so a missing theme ends the run without rendering a
    // frame.
    std::vector<std::int16_t> sound = readWavStereo44k(theme);
    if (sound.empty()) {
        std::cerr << "intro_tool: cannot read " << theme << " (run soundsynth first)\n";
        return 1;
    }

    engine::AppOptions o;
    o.scene = "Mountains";
    o.headless = true;
    o.width = w;
    o.height = h;
    o.sizeGiven = true;
    o.quality = "High";
    o.fixedFrameMs = 1000.0 / fps;
    // Step and count go together: at 30 fps, 120 frames of 33.3 ms make up the 4 seconds. Change
    // both if the timing changes.
    o.frames = std::llround(seconds * fps);
    o.flags.insert("--autopilot");
    o.dataDir = std::filesystem::temp_directory_path() / "wingsuit-intro-tool";
    engine::Application app(o);
    game::setUp(app);

    std::filesystem::create_directories(std::filesystem::path(out).parent_path());
    engine::VideoWriter writer;
    engine::VideoWriterConfig vc;
    vc.width = w;
    vc.height = h;
    vc.frameRate = fps;
    vc.bitRate = bitrate;
    if (!writer.open(out, vc)) {
        std::cerr << "intro_tool: " << writer.error() << "\n";
        return 1;
    }
    Recorder recorder;
    recorder.writer = &writer;
    recorder.width = w;
    recorder.height = h;
    int titleCallback = 0;
    app.addSetup([&](engine::Application& a) {
        // Without a renderer the recorder would quietly skip every frame, so setup stops here
        // instead.
        if (!engine::Renderer::current())
            throw std::runtime_error("no offscreen renderer: the intro needs one");
        a.engine().addModule(&recorder);
        engine::TypeRegistry::instance().add<FlyPastCamera>("IntroFlyPastCamera");
        engine::Object* cam = a.engine().createObject("Intro camera");
        // The component must still be there once the Mountains scene has loaded, as that is where
        // it finds its targets.
        a.engine().keepAcrossLoads(cam);
        cam->addComponent<FlyPastCamera>()->seconds = static_cast<float>(seconds);
        // The title fades in over the first second and a half and stays.
        titleCallback = engine::Overlay2D::instance().addDrawCallback([&, w, h] {
            auto& ov = engine::Overlay2D::instance();
            const float t = a.engine().time().unscaledTime();
            // Zero until 0.3 s, half at 0.9 s and full from 1.5 s.
            const float alpha = std::clamp((t - 0.3f) / 1.2f, 0.0f, 1.0f);
            // Layout and text sizes are fractions of the frame, so the title keeps its proportions
            // at other --size values. Tagline (0.34 to 0.43 of the height), bar (0.455 to 0.463)
            // and title (0.48 to 0.68) do not overlap.
            const float H = static_cast<float>(h), W = static_cast<float>(w);
            ov.drawRect({0, 0, W, H}, {0.03f, 0.05f, 0.09f, 0.25f * alpha});
            ov.drawText("WINGSUIT", engine::Rect{0, H * 0.48f, W, H * 0.2f}, H * 0.16f,
                        {0.95f, 0.96f, 0.98f, alpha}, engine::HAlign::Center,
                        engine::VAlign::Middle, false, true);
            ov.drawRect({W * 0.32f, H * 0.455f, W * 0.36f, H * 0.008f},
                        {0.91f, 0.51f, 0.23f, alpha}, nullptr, {0, 0, 1, 1}, H * 0.004f);
            ov.drawText("fly the ridges, close to the ground",
                        engine::Rect{0, H * 0.34f, W, H * 0.09f}, H * 0.05f,
                        {0.80f, 0.86f, 0.93f, alpha}, engine::HAlign::Center,
                        engine::VAlign::Middle);
        });
    });
    // Undoes the setup. The engine and overlay were given references to main's locals, and
    // recorder and writer are destroyed before app, so both registrations have to go first.
    app.addShutdown([&](engine::Application& a) {
        engine::Overlay2D::instance().removeDrawCallback(titleCallback);
        a.engine().removeModule(&recorder);
    });
    const int status = app.run();
    if (status != 0) return status;
    // The run can end with status 0 although recording broke off, so the flag is checked
    // separately.
    if (recorder.failed) {
        std::cerr << "intro_tool: " << writer.error() << "\n";
        return 1;
    }
    // The sound goes in after the last frame but before finish, which completes the file. sound
    // must not be used after the move.
    writer.setSoundTrack(std::move(sound));
    const int frames = writer.framesWritten();
    if (!writer.finish()) {
        std::cerr << "intro_tool: " << writer.error() << "\n";
        return 1;
    }
    // Reads the size from disk, so it has to follow a successful finish.
    std::printf("%s: %d frames, %dx%d at %d fps, %.1f KB\n", out.c_str(), frames, w, h, fps,
                static_cast<double>(std::filesystem::file_size(out)) / 1024.0);
    return 0;
}
