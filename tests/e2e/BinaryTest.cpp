// Runs the wingsuit binary as a player or a script would and reads its report.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

struct RunResult {
    // The exit code of the command, or -1 when the pipe could not be opened or the shell did not
    // exit normally, so 0 is the one value that means success.
    int status;
    std::string output;  // stdout and stderr together
};

// The command goes through the shell, so args is split at spaces and a path containing one would
// need quoting. The 2>&1 sends errors down the same pipe, which lets a failed check print them.
RunResult runWingsuit(const std::string& args) {
    const std::string cmd = std::string(WINGSUIT_BINARY) + " " + args + " 2>&1";
    RunResult r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    // A line longer than 511 characters arrives in pieces, and appending joins them again.
    char buf[512];
    while (fgets(buf, sizeof buf, p)) r.output += buf;
    // Waits for the process to end and returns a wait status, not an exit code, hence the macros
    // on the next line.
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// The process id keeps test processes running at the same time apart; within one process each
// caller needs its own name, since a repeated name empties the earlier directory.
std::filesystem::path scratch(const std::string& name) {
    auto d = std::filesystem::temp_directory_path() /
             ("wingsuit-e2e-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d;
}

TEST(Binary, SandboxRunsTenSecondsOfFixedFrames) {
    const auto dir = scratch("sandbox");
    const auto report = dir / "r.json";
    const RunResult r =
        runWingsuit("--no-render --scene Sandbox --fixed-frame 16.667 --frames 600 --data-dir " +
                    (dir / "data").string() + " --report " + report.string());
    // Stops here on failure, because parsing a report that was never written would throw and hide
    // the run's output.
    ASSERT_EQ(r.status, 0) << r.output;
    nlohmann::json j = nlohmann::json::parse(std::ifstream(report));
    EXPECT_EQ(j["scene"], "Sandbox");
    EXPECT_EQ(j["frames"], 600);
    // 600 frames of 16.667 ms make 10.0002 s, inside the tolerance.
    EXPECT_NEAR(j["gameTime"].get<double>(), 10.0, 0.001);
    // 500 steps in 10 s means 0.02 s a step; the extra 0.0002 s is too little for another.
    EXPECT_EQ(j["physicsSteps"], 500);
    ASSERT_EQ(j["loads"].size(), 1u);
    EXPECT_EQ(j["loads"][0]["scene"], "Sandbox");
    for (const char* k : {"median", "p99", "max"}) EXPECT_TRUE(j["frameMs"][k].is_number()) << k;
    // Where the frames' time went: every stage, each no longer than the slowest frame.
    for (const char* stage :
         {"input", "physics", "update", "lateUpdate", "render", "present", "other"}) {
        const auto& st = j["stages"][stage];
        ASSERT_TRUE(st["median"].is_number() && st["p99"].is_number()) << stage;
        EXPECT_LE(st["median"].get<double>(), st["p99"].get<double>()) << stage;
        EXPECT_LE(st["p99"].get<double>(), j["frameMs"]["max"].get<double>() * 1.02) << stage;
    }
    // The slowest frames, slowest first, the first being the run's maximum; each names its
    // frame and scene, and its stages fit in its time.
    const auto& slow = j["slowFrames"];
    ASSERT_EQ(slow.size(), 8u);
    EXPECT_DOUBLE_EQ(slow[0]["ms"].get<double>(), j["frameMs"]["max"].get<double>());
    for (std::size_t i = 0; i < slow.size(); ++i) {
        const auto& f = slow[i];
        // The first entry has nothing before it, and i - 1 would wrap round at 0.
        if (i > 0) {
            EXPECT_LE(f["ms"].get<double>(), slow[i - 1]["ms"].get<double>()) << i;
        }
        EXPECT_GE(f["frame"].get<int>(), 1);
        EXPECT_LE(f["frame"].get<int>(), 600);
        EXPECT_EQ(f["scene"], "Sandbox");
        double staged = 0;
        for (const auto& [stage, ms] : f["stages"].items()) staged += ms.get<double>();
        // The fixed 0.01 ms matters for very short frames: one of 0.1 ms allows stages adding up
        // to 0.112 ms.
        EXPECT_LE(staged, f["ms"].get<double>() * 1.02 + 0.01) << i;
    }
    // The probe's work: every kind of call and wait happened.
    const auto& s = j["sandbox"];
    EXPECT_EQ(s["awakes"], 1);
    EXPECT_EQ(s["starts"], 1);
    EXPECT_EQ(s["updates"], 600);
    EXPECT_EQ(s["fixedUpdates"], 500);
    EXPECT_EQ(s["ticks"], 19);  // every 0.5 s from the first frame
    EXPECT_GT(s["framesWaited"].get<int>(), 0);
    EXPECT_GT(s["stepsWaited"].get<int>(), 0);
    EXPECT_GT(s["endOfFrames"].get<int>(), 0);
    EXPECT_EQ(s["invokes"], 9);
}

TEST(Binary, BadOptionsEndAtOnceWithOneLine) {
    const auto dir = scratch("bad");
    const std::string data = " --data-dir " + (dir / "data").string();
    for (const std::string args :
         {"--no-render --scene Nowhere", "--size 12", "--fixed-frame -3", "--screenshot nope",
          "--frobnicate", "--input-script /no/such/file"}) {
        const RunResult r = runWingsuit(args + data);
        EXPECT_NE(r.status, 0) << args;
        // Must come before the newline check: for empty output both find and size() - 1 give the
        // largest size_t, so that check would pass.
        ASSERT_FALSE(r.output.empty()) << args;
        // The first newline has to be the last character, which means exactly one line, and a
        // finished one.
        EXPECT_EQ(r.output.find('\n'), r.output.size() - 1) << args << ": " << r.output;
    }
}

}  // namespace

namespace {

TEST(Binary, AutopilotFliesMountainsToACrash) {
    const auto dir = scratch("mountains");
    const auto report = dir / "r.json";
    const RunResult r = runWingsuit(
        "--no-render --autopilot --scene Mountains --fixed-frame 20 --seconds 90 --data-dir " +
        (dir / "data").string() + " --report " + report.string());
    ASSERT_EQ(r.status, 0) << r.output;
    nlohmann::json j = nlohmann::json::parse(std::ifstream(report));
    // Looking up a missing key in this non-const json would insert a null, so its presence is
    // checked first.
    ASSERT_TRUE(j.contains("flight")) << j.dump();
    const auto& f = j["flight"];
    EXPECT_EQ(f["state"], "Crashed");
    EXPECT_TRUE(f["crashed"].get<bool>());
    EXPECT_GT(f["time"].get<double>(), 30.0) << "a real flight, not a fall off the ledge";
    EXPECT_GT(f["distance"].get<double>(), 3000.0);
    EXPECT_GT(f["bonus"].get<int>(), 0) << "the pilot skims the gates down the valley";
    EXPECT_GT(f["score"].get<int>(), 0);
    ASSERT_EQ(j["loads"].size(), 1u);
    EXPECT_EQ(j["loads"][0]["scene"], "Mountains");
}

}  // namespace

namespace {

TEST(Binary, TheSameFlightTwiceGivesTheSameTrack) {
    nlohmann::json tracks[2];
    for (int i = 0; i < 2; ++i) {
        // Each run has its own empty store, so nothing the first flight saves can reach the
        // second.
        const auto dir = scratch("determinism" + std::to_string(i));
        const auto report = dir / "r.json";
        const RunResult r = runWingsuit(
            "--no-render --autopilot --scene Mountains --fixed-frame 20 --seconds 25 --data-dir " +
            (dir / "data").string() + " --report " + report.string());
        ASSERT_EQ(r.status, 0) << r.output;
        tracks[i] = nlohmann::json::parse(std::ifstream(report))["flight"]["track"];
    }
    // Two missing or empty tracks would compare equal, so a real length is required before the
    // comparison.
    ASSERT_GT(tracks[0].size(), 40u);
    // Compares every number exactly, with no tolerance: the slightest drift between the runs
    // fails.
    EXPECT_EQ(tracks[0], tracks[1]);
}

}  // namespace
