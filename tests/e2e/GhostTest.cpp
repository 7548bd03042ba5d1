// The ghost of a world's best flight and the end page's replay, through the binary: a long
// glide becomes Mountains' best track and a worse flight after it does not replace it; REPLAY
// plays the flight with a camera the player turns and leaves everything stored as it was, from
// its first frame seen through its own view with the world parts around the figure; the
// next flight has the ghost beside the aviator with the gap on the display, and the settings
// switch takes it away, in flight and for the flights after.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/BinaryRun.h"

namespace {

namespace fs = std::filesystem;
using testsupport::BinaryRun;

const std::string kTrackKey = "ghost_track_mountains";

BinaryRun fly(const fs::path& dir, const std::string& name, const fs::path& data,
              const std::string& script, const std::string& options) {
    std::ofstream(dir / (name + ".txt")) << script;
    const fs::path report = dir / (name + ".json");
    BinaryRun r = testsupport::runAndRead(
        "--scene Mountains --fixed-frame 20 --data-dir " + data.string() + " --input-script " +
            (dir / (name + ".txt")).string() + " --report " + report.string() + " " + options,
        report, data);
    EXPECT_TRUE(r.ok()) << name << ": " << r.output;
    return r;
}

struct Image {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
};
Image load(const fs::path& p) {
    Image i;
    int n = 0;
    unsigned char* d = stbi_load(p.c_str(), &i.w, &i.h, &n, 3);
    if (!d) return i;
    i.px.assign(d, d + static_cast<std::size_t>(i.w) * static_cast<std::size_t>(i.h) * 3);
    stbi_image_free(d);
    return i;
}

// 640x360 screen points (origin bottom-left) of the controls the runs press.
constexpr const char* kPause = "key down Escape\n";
const std::string kGhostSwitch = "160 92", kResume = "170 62", kReplay = "483 306";

std::string press(float t, const std::string& at) {
    return std::to_string(t) + " pointer down " + at + "\n" + std::to_string(t + 0.05f) +
           " pointer up " + at + "\n";
}

// A long glide down the valley on a fresh store: the world's best, kept as its track.
BinaryRun bestGlide(const fs::path& dir, const fs::path& data) {
    return fly(dir, "best", data, "", "--no-render --seconds 25");
}

const std::string kVeer = "2.0 axis Horizontal 0.5\n";  // off the glide's line, into the side

TEST(Ghost, TheWorldsBestFlightIsKeptAsItsTrack) {
    const fs::path dir = testsupport::scratchDir("e2e-ghost-best");
    const fs::path data = dir / "data";
    const BinaryRun best = bestGlide(dir, data);
    ASSERT_TRUE(best.report.contains("flightTrack")) << best.output;
    const auto& track = best.report["flightTrack"];
    EXPECT_TRUE(track["ended"].get<bool>());
    EXPECT_TRUE(track["storedAsBest"].get<bool>());
    const double duration = best.report["flight"]["time"].get<double>();
    EXPECT_NEAR(track["duration"].get<double>(), duration, 0.05);
    EXPECT_NEAR(track["samples"].get<double>(), duration * 10, 2.0) << "ten samples a second";
    EXPECT_FALSE(best.report.contains("ghost")) << "no best flight before this one";
    ASSERT_TRUE(best.store.count(kTrackKey)) << best.output;

    // A veer into the valley's side with the glide's ghost beside it, and a tap that opens the
    // end page at once: a worse flight, so the kept track stays.
    const BinaryRun worse =
        fly(dir, "worse", data, kVeer + press(5.6f, "320 180"), "--no-render --seconds 8.5");
    EXPECT_LT(worse.report["flight"]["score"].get<int>(),
              best.report["flight"]["score"].get<int>());
    EXPECT_EQ(worse.report["page"], "EndGamePageScript");
    EXPECT_FALSE(worse.report["flightTrack"]["storedAsBest"].get<bool>());
    EXPECT_EQ(worse.store.at(kTrackKey), best.store.at(kTrackKey));
    ASSERT_TRUE(worse.report.contains("ghost"));
    EXPECT_FALSE(worse.report["ghost"]["showing"].get<bool>()) << "no gap after the crash";
    if (!HasFailure()) fs::remove_all(dir);
}

TEST(Ghost, ReplayPlaysTheFlightAroundAFreeCameraAndLeavesEverythingStoredAsItWas) {
    const fs::path dir = testsupport::scratchDir("e2e-ghost-replay");
    const fs::path data = dir / "data";
    const std::string headless = "--headless --size 640x360 ";
    ASSERT_TRUE(bestGlide(dir, data).ok());
    fs::copy(data, dir / "data-replay", fs::copy_options::recursive);
    fs::copy(data, dir / "data-replay-mid", fs::copy_options::recursive);
    // The veer to the end page, without and with REPLAY, a drag around the figure and back.
    const std::string crash = kVeer + press(5.6f, "320 180");
    const BinaryRun plain = fly(dir, "plain", data, crash, "--no-render --seconds 8.5");
    EXPECT_FALSE(plain.report["replay"]["active"].get<bool>());
    EXPECT_TRUE(plain.report["replay"]["available"].get<bool>());
    const std::string replayScript = crash + press(6.0f, kReplay) +
                                     "6.3 pointer down 320 180\n6.4 pointer move 360 185\n"
                                     "6.5 pointer move 400 190\n6.6 pointer up 400 190\n"
                                     "8.0 key down Escape\n8.05 key up Escape\n";
    const BinaryRun during =
        fly(dir, "replay-during", dir / "data-replay-mid", replayScript,
            headless + "--seconds 7.6 --screenshot 7.5:" + (dir / "replay.png").string());
    ASSERT_TRUE(during.report.contains("replay")) << during.output;
    EXPECT_TRUE(during.report["replay"]["active"].get<bool>());
    EXPECT_GT(during.report["replay"]["turnedDegrees"].get<double>(), 5.0) << "the drag turned it";
    const double t = during.report["replay"]["time"].get<double>();
    EXPECT_GT(t, 1.0) << "the flight plays";
    // The figure flies the recorded track: where the flight was at that time.
    const auto& rows = during.report["flight"]["track"];
    const auto& row = rows.at(static_cast<std::size_t>(std::lround(t / 0.5)));
    const auto& fig = during.report["replay"]["figure"];
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(fig[k].get<double>(), row[k + 1].get<double>(), 15.0) << "axis " << k;

    const BinaryRun replay =
        fly(dir, "replay", dir / "data-replay", replayScript,
            headless + "--seconds 8.5 --screenshot 8.4:" + (dir / "back.png").string());
    EXPECT_FALSE(replay.report["replay"]["active"].get<bool>());
    EXPECT_EQ(replay.report["page"], "EndGamePageScript") << "back on the end page, not the menu";
    EXPECT_TRUE(replay.report["endPage"]["shown"].get<bool>());
    for (const char* key : {"MountainScores", "Scores", "ghost_track_mountains"})
        EXPECT_EQ(replay.store.count(key) ? replay.store.at(key) : "-",
                  plain.store.count(key) ? plain.store.at(key) : "-")
            << key << ": the replay changes nothing stored";
    EXPECT_EQ(load(dir / "replay.png").w, 640);
    EXPECT_EQ(load(dir / "back.png").w, 640);

    if (!HasFailure()) fs::remove_all(dir);
}

// The replay starts at the jump-off, far from where the flight ended: its first frames are
// drawn from the replay's own view (no sweep from the crash through the ground), with the
// figure standing on the outcrop as it stays for the stand jump's first moments.
TEST(Ghost, TheReplaysFirstFramesShowTheFigureFromTheReplaysView) {
    const fs::path dir = testsupport::scratchDir("e2e-ghost-replay-start");
    const BinaryRun r =
        fly(dir, "start", dir / "data", kVeer + press(5.6f, "320 180") + press(6.0f, kReplay),
            "--headless --size 640x360 --seconds 6.45 --screenshot 6.1:" +
                (dir / "first.png").string() + " --screenshot 6.4:" + (dir / "later.png").string());
    ASSERT_TRUE(r.report.contains("replay")) << r.output;
    const auto& replay = r.report["replay"];
    ASSERT_TRUE(replay["active"].get<bool>()) << r.output;
    EXPECT_LT(replay["time"].get<double>(), 0.5);
    EXPECT_TRUE(replay["figureVisible"].get<bool>());
    EXPECT_LT(replay["cameraOffView"].get<double>(), 0.01) << "the drawing camera is the replay's";
    // The frame a few hundredths of a second in is the one a third of a second later: the
    // same view of the same standing figure, not the crash site or a view on its way.
    const Image a = load(dir / "first.png"), b = load(dir / "later.png");
    ASSERT_FALSE(a.px.empty());
    ASSERT_EQ(a.px.size(), b.px.size());
    long long diff = 0;
    for (std::size_t i = 0; i < a.px.size(); ++i) diff += std::abs(a.px[i] - b.px[i]);
    EXPECT_LT(static_cast<double>(diff) / static_cast<double>(a.px.size()), 4.0)
        << "mean difference per channel between the replay's first frames";
    if (!HasFailure()) fs::remove_all(dir);
}

// The demo pilot's long flight down Forest ends kilometres from the jump-off, where the groves
// around the jump-off were streamed out. Its replay starts back there with them streamed in
// again, though the game is paused behind it.
TEST(Ghost, TheReplayOfALongFlightHasTheWorldPartsAroundItsFigure) {
    const fs::path dir = testsupport::scratchDir("e2e-ghost-replay-parts");
    const std::string script = press(49.5f, "320 180") + press(50.0f, kReplay);
    std::ofstream(dir / "long.txt") << script;
    const BinaryRun r = testsupport::runAndRead(
        "--scene Forest --autopilot --no-render --size 640x360 --fixed-frame 20 --seconds 50.2 "
        "--data-dir " +
            (dir / "data").string() + " --input-script " + (dir / "long.txt").string() +
            " --report " + (dir / "long.json").string(),
        dir / "long.json", dir / "data");
    ASSERT_TRUE(r.ok()) << r.output;
    ASSERT_TRUE(r.report["flight"]["crashed"].get<bool>());
    ASSERT_LT(r.report["flight"]["time"].get<double>(), 49.3)
        << "the pilot's flight ends later now: move the script's taps after its crash";
    EXPECT_GT(r.report["flight"]["distance"].get<double>(), 2000.0);
    const auto& replay = r.report["replay"];
    ASSERT_TRUE(replay["active"].get<bool>()) << r.output;
    const auto& near = replay["partsNearFigure"];
    EXPECT_GT(near["parts"].get<int>(), 0) << "groves around the jump-off";
    EXPECT_EQ(near["loaded"], near["parts"]);
    if (!HasFailure()) fs::remove_all(dir);
}

TEST(Ghost, FliesBesideTheNextFlightWithTheGapUntilTheSwitchTakesItAway) {
    const fs::path dir = testsupport::scratchDir("e2e-ghost-switch");
    const fs::path data = dir / "data";
    const std::string headless = "--headless --size 640x360 ";
    ASSERT_TRUE(bestGlide(dir, data).ok());
    // A flight veering off the glide's line: the ghost flies beside it, the display tells the
    // gap along the ghost's path.
    fs::copy(data, dir / "data-off", fs::copy_options::recursive);
    const BinaryRun on =
        fly(dir, "on", data, kVeer,
            headless + "--seconds 3.6 --screenshot 3.5:" + (dir / "on.png").string());
    ASSERT_TRUE(on.report.contains("ghost")) << on.output;
    const auto& ghost = on.report["ghost"];
    EXPECT_TRUE(ghost["showing"].get<bool>());
    EXPECT_TRUE(ghost["visible"].get<bool>());
    EXPECT_NEAR(ghost["time"].get<double>(), on.report["flight"]["time"].get<double>(), 0.05)
        << "in step with the flight's clock";
    const double gap = ghost["gap"].get<double>();
    const std::string metres = std::to_string(std::lround(std::abs(gap)));
    EXPECT_EQ(ghost["label"], std::lround(gap) == 0
                                  ? "GHOST  LEVEL"
                                  : "GHOST  " + metres + " m " + (gap > 0 ? "AHEAD" : "BEHIND"));
    // Beside the aviator, not on it, not far away.
    const auto& end = on.report["flight"]["end"];
    const auto& g = ghost["position"];
    const double apart = std::hypot(g[0].get<double>() - end[0].get<double>(),
                                    g[1].get<double>() - end[1].get<double>(),
                                    g[2].get<double>() - end[2].get<double>());
    EXPECT_GT(apart, 2.0);
    EXPECT_LT(apart, 80.0);

    // The switch on the pause page, mid-flight: the ghost and its gap go at once, and the
    // setting is stored.
    const BinaryRun off = fly(dir, "off", dir / "data-off",
                              kVeer + "2.5 " + kPause + "2.55 key up Escape\n" +
                                  press(2.8f, kGhostSwitch) + press(3.1f, kResume),
                              headless + "--seconds 3.6");
    ASSERT_TRUE(off.report.contains("ghost")) << off.output;
    EXPECT_FALSE(off.report["ghost"]["visible"].get<bool>());
    EXPECT_FALSE(off.report["ghost"]["showing"].get<bool>());
    EXPECT_EQ(off.report["ghost"]["label"], "");
    EXPECT_EQ(off.store.at("ghost"), "0");
    EXPECT_EQ(off.report["page"], "GameUIScript") << off.output;

    // The next flight with the switch off has no ghost at all; its picture is the ghost
    // flight's without the ghost and its pill.
    const BinaryRun none =
        fly(dir, "none", dir / "data-off", kVeer,
            headless + "--seconds 3.6 --screenshot 3.5:" + (dir / "none.png").string());
    EXPECT_FALSE(none.report.contains("ghost"));
    EXPECT_EQ(none.report["flight"]["end"], on.report["flight"]["end"]) << "the same flight";
    const Image a = load(dir / "on.png"), b = load(dir / "none.png");
    ASSERT_EQ(a.px.size(), b.px.size());
    ASSERT_FALSE(a.px.empty());
    int changed = 0, pill = 0;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * a.w + x) * 3;
            int d = 0;
            for (int c = 0; c < 3; ++c) d += std::abs(a.px[i + c] - b.px[i + c]);
            if (d < 24) continue;
            ++changed;
            if (x > 490 && y > 58 && y < 82) ++pill;  // the pill under the time (top right)
        }
    EXPECT_GT(pill, 100) << "the gap pill";
    EXPECT_GT(changed - pill, 100) << "the ghost itself";
    if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
