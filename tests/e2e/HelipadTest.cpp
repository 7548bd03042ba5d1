// The helipad through the binary: the picker tints the helicopter, FLY takes it up over the
// valley (the picker goes and the colours come back), LAND brings helicopter and camera back
// to the stand and the picker returns.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>
#include "tests/support/BinaryRun.h"

namespace fs = std::filesystem;

namespace {

nlohmann::json runHelipad(const fs::path& dir, double seconds, const std::string& script) {
    std::ofstream(dir / "script.txt") << script;
    const testsupport::BinaryRun run = testsupport::runBinary(
        "--no-render --scene Helipad --size 1280x720 --fixed-frame 20 --seconds " +
        std::to_string(seconds) + " --input-script " + (dir / "script.txt").string() +
        " --data-dir " + (dir / "data").string() + " --report " + (dir / "r.json").string());
    EXPECT_TRUE(run.ok()) << run.output;
    return nlohmann::json::parse(std::ifstream(dir / "r.json"))["helipad"];
}

// Screen points of the picker's controls on a 1280 x 720 screen.
constexpr const char* kHueMiddle = "240 340";
constexpr const char* kFly = "161 170";
constexpr const char* kLand = "173 93";

std::string tap(double t, const char* at) {
    return std::to_string(t) + " pointer down " + at + "\n" + std::to_string(t + 0.04) +
           " pointer up " + at + "\n";
}

TEST(HelipadRun, ThePickerTintsFlyingRestoresAndTheHelicopterComesBack) {
    const auto dir = fs::temp_directory_path() / ("wingsuit-helipad-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // Parked: the hue picked mid-way along the gradient (cyan) is on the body.
    auto parked = runHelipad(dir, 2, tap(1.0, kHueMiddle));
    ASSERT_TRUE(parked.is_object());
    EXPECT_TRUE(parked["pickerShown"].get<bool>());
    EXPECT_TRUE(parked["atStart"].get<bool>());
    const auto& tint = parked["bodyColor"];
    EXPECT_LT(tint[0].get<float>(), 0.1f);
    EXPECT_GT(tint[1].get<float>(), 0.9f);
    EXPECT_GT(tint[2].get<float>(), 0.9f);
    // Tint, fly for four and a half seconds, land.
    auto ride = runHelipad(dir, 7, tap(1.0, kHueMiddle) + tap(1.5, kFly) + tap(6.0, kLand));
    EXPECT_EQ(ride["takeOffs"], 1);
    EXPECT_EQ(ride["landings"], 1);
    EXPECT_GT(ride["maxDistance"].get<float>(), 80.0f) << "it flew off over the valley";
    EXPECT_TRUE(ride["atStart"].get<bool>()) << "back on the pad, level";
    EXPECT_TRUE(ride["cameraAtStart"].get<bool>()) << "the camera back under the stand";
    EXPECT_TRUE(ride["pickerShown"].get<bool>());
    const auto& body = ride["bodyColor"];  // the authored colour, restored
    EXPECT_NEAR(body[0].get<float>(), 0.85f, 1e-3f);
    EXPECT_NEAR(body[1].get<float>(), 0.22f, 1e-3f);
    EXPECT_NEAR(body[2].get<float>(), 0.12f, 1e-3f);
    fs::remove_all(dir);
}

}  // namespace
