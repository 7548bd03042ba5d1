// The game as a player starts it: no scene named, so the intro plays and hands over to the
// menu by itself.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>
#include "tests/support/BinaryRun.h"

TEST(GameStart, HeadlessRunFromTheIntroReachesTheMenu) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("wingsuit-state-intro-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto report = dir / "r.json";
    const testsupport::BinaryRun run = testsupport::runBinary(
        "--headless --size 320x180 --fixed-frame 16.667 --frames 300 --data-dir " +
        (dir / "data").string() + " --report " + report.string());
    const std::string& output = run.output;
    ASSERT_TRUE(run.ok()) << output;
    const auto j = nlohmann::json::parse(std::ifstream(report));
    EXPECT_EQ(j["scene"], "Menu") << output;
    ASSERT_GE(j["loads"].size(), 2u);
    EXPECT_EQ(j["loads"][0]["scene"], "Intro");
    EXPECT_EQ(j["loads"][1]["scene"], "Menu");
    std::filesystem::remove_all(dir);
}
