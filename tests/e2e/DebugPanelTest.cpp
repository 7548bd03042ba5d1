// The developer's flight panel through the binary: off for players, F2 or --debug-panel shows
// it, its suit button dresses the aviator in the next suit and its parachute button opens the
// canopy (and goes away).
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

nlohmann::json runFlightRange(const fs::path& dir, const std::string& args,
                              const std::string& script = {}) {
    std::string cmd = "--no-render --scene FlightRange --fixed-frame 20 --data-dir " +
                      (dir / "data").string() + " --report " + (dir / "r.json").string() + " " +
                      args;
    if (!script.empty()) {
        std::ofstream(dir / "script.txt") << script;
        cmd += " --input-script " + (dir / "script.txt").string();
    }
    const testsupport::BinaryRun run = testsupport::runBinary(cmd);
    EXPECT_TRUE(run.ok()) << run.output;
    return nlohmann::json::parse(std::ifstream(dir / "r.json"));
}

// The centre of a button in the report's panel section, as "X Y" for an input script.
std::string centreOf(const nlohmann::json& button) {
    const float x = button[0].get<float>() + button[2].get<float>() / 2;
    const float y = button[1].get<float>() + button[3].get<float>() / 2;
    return std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y));
}

TEST(DebugPanel, OffForPlayersAndSwitchedByF2) {
    const auto dir = fs::temp_directory_path() / ("wingsuit-panel-f2-" + std::to_string(getpid()));
    fs::create_directories(dir);
    auto r = runFlightRange(dir, "--seconds 1");
    EXPECT_FALSE(r.contains("debugPanel")) << "never drawn without being asked for";
    r = runFlightRange(dir, "--seconds 1", "0.5 key down F2\n0.52 key up F2\n");
    ASSERT_TRUE(r.contains("debugPanel"));
    EXPECT_TRUE(r["debugPanel"]["shown"].get<bool>());
    r = runFlightRange(dir, "--seconds 1.5",
                       "0.5 key down F2\n0.52 key up F2\n1.0 key down F2\n1.02 key up F2\n");
    EXPECT_FALSE(r["debugPanel"]["shown"].get<bool>()) << "a second F2 hides it";
    fs::remove_all(dir);
}

TEST(DebugPanel, TheSuitAndParachuteButtonsWork) {
    const auto dir =
        fs::temp_directory_path() / ("wingsuit-panel-buttons-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // Where the buttons are at 2 s of the flight.
    auto before = runFlightRange(dir, "--debug-panel --seconds 2");
    const auto& buttons = before["debugPanel"]["buttons"];
    ASSERT_TRUE(buttons.contains("OpenParachute")) << before["debugPanel"].dump();
    ASSERT_TRUE(buttons.contains("Reload"));
    ASSERT_TRUE(buttons.contains("Suit: Blaze")) << "the next suit after the first";
    EXPECT_EQ(before["debugPanel"]["suits"], 12);
    EXPECT_FALSE(before["flight"]["parachute"].get<bool>());
    // A click on each, a few frames apart.
    const std::string suit = centreOf(buttons["Suit: Blaze"]);
    const std::string chute = centreOf(buttons["OpenParachute"]);
    auto after =
        runFlightRange(dir, "--debug-panel --seconds 4",
                       "2.0 pointer down " + suit + "\n2.02 pointer up " + suit +
                           "\n2.06 pointer down " + chute + "\n2.08 pointer up " + chute + "\n");
    const auto& panel = after["debugPanel"];
    EXPECT_EQ(panel["suitNumber"], 1);
    EXPECT_TRUE(panel["buttons"].contains("Suit: Commuter"));
    EXPECT_TRUE(after["flight"]["parachute"].get<bool>()) << "the canopy is open";
    EXPECT_FALSE(panel["buttons"].contains("OpenParachute")) << "and its button is gone";
    EXPECT_EQ(after["flight"]["state"], "Fly");
    fs::remove_all(dir);
}

}  // namespace
