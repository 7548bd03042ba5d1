// The steering demo as the binary flies it: the input script tests/scripts/steering-demo.txt
// presses the keys a player would (dive, left, right, boost, parachute) over the flight range,
// and the run report shows each manoeuvre: the height falling faster in the dive, the heading
// swinging both ways, the boost and the open canopy.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>
#include "tests/support/BinaryRun.h"

namespace {

int runWingsuit(const std::string& args, std::string& output) {
    const testsupport::BinaryRun run = testsupport::runBinary(args);
    output += run.output;
    return run.status;
}

// Track rows: [t, x, y, z, speed, height, pose], one every 0.5 s.
struct Track {
    const nlohmann::json& rows;
    const nlohmann::json& at(float t) const {
        return rows.at(static_cast<std::size_t>(std::lround(t / 0.5f)));
    }
    // Height change per second between two moments.
    float sink(float t0, float t1) const {
        return (at(t1)[2].get<float>() - at(t0)[2].get<float>()) / (t1 - t0);
    }
    // Direction of travel between two moments, degrees, positive to the right of +z.
    float heading(float t0, float t1) const {
        const float dx = at(t1)[1].get<float>() - at(t0)[1].get<float>();
        const float dz = at(t1)[3].get<float>() - at(t0)[3].get<float>();
        return std::atan2(dx, dz) * 57.29578f;
    }
};

TEST(SteeringDemo, TheKeyboardDivesTurnsBothWaysBoostsAndOpensTheCanopy) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("wingsuit-steering-demo-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto report = dir / "r.json";
    const std::string script =
        std::string(WINGSUIT_SOURCE_DIR) + "/tests/scripts/steering-demo.txt";
    std::string out;
    const int status = runWingsuit(
        "--no-render --scene FlightRange --fixed-frame 20 --seconds 24 "
        "--input-script " +
            script + " --data-dir " + (dir / "data").string() + " --report " + report.string(),
        out);
    ASSERT_EQ(status, 0) << out;
    const auto j = nlohmann::json::parse(std::ifstream(report));
    ASSERT_TRUE(j.contains("flight") && j.contains("steering")) << j.dump();
    const auto& f = j["flight"];
    const Track track{f["track"]};
    ASSERT_GE(track.rows.size(), 47u);

    // The dive (W, 4 to 6 s) sinks faster than the glide before it.
    EXPECT_EQ(track.at(5.0f)[6], "Squeeze");
    const float glide = track.sink(3.0f, 4.0f), dive = track.sink(6.0f, 7.5f);
    EXPECT_LT(dive, glide * 2) << "glide " << glide << " per second, dive " << dive;

    // Left (A, 8 to 10 s), then right (D, 12 to 16 s): about 30 degrees a second each way.
    EXPECT_EQ(track.at(9.0f)[6], "LeftTurn");
    EXPECT_EQ(track.at(13.0f)[6], "RightTurn");
    const float before = track.heading(7.0f, 8.0f);
    const float afterLeft = track.heading(10.5f, 11.5f);
    const float afterRight = track.heading(16.5f, 17.5f);
    EXPECT_NEAR(before, 0, 3);
    EXPECT_LT(afterLeft - before, -45) << "turned left";
    EXPECT_GT(afterRight - afterLeft, 90) << "then right, past the first heading";
    const auto& s = j["steering"];
    EXPECT_LT(s["headingLeft"].get<float>(), -45);
    EXPECT_GT(s["headingRight"].get<float>(), 45);

    // The boost (Space, 14 to 15 s) built up to full strength while held.
    EXPECT_GT(s["boostRequests"].get<int>(), 40);
    EXPECT_GT(s["boostPeak"].get<float>(), 0.9f);

    // The parachute (P at 19 s): open, the canopy's pose, a slow sink.
    EXPECT_TRUE(f["parachute"].get<bool>());
    EXPECT_NEAR(s["parachuteOpenedAt"].get<float>(), 19, 0.05f);
    EXPECT_EQ(track.at(23.5f)[6], "OpenParachute");
    EXPECT_GT(track.sink(22.0f, 23.5f), -35) << "under the canopy";
    EXPECT_EQ(f["state"], "Fly");
    EXPECT_FALSE(f["crashed"].get<bool>());
    std::filesystem::remove_all(dir);
}

}  // namespace
