// The game as a player starts it: no scene named, so the intro plays and hands over to the
// menu by itself.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

// Starts the built binary as a child process with its own data directory, then judges the run by
// its exit status and the JSON report it leaves.
TEST(GameStart, HeadlessRunFromTheIntroReachesTheMenu) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("wingsuit-state-intro-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto report = dir / "r.json";
    // Folding stderr into stdout lets the pipe catch both, so a failed check below can print what
    // the child said.
    const std::string cmd = std::string(WINGSUIT_BINARY) +
                            " --headless --size 320x180 --fixed-frame 16.667 --frames 300"
                            " --data-dir " +
                            (dir / "data").string() + " --report " + report.string() + " 2>&1";
    std::string output;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[512];
    while (fgets(buf, sizeof buf, p)) output += buf;
    // The read loop has drained the pipe to its end by now, so the child cannot hang on a full
    // pipe while pclose waits for it.
    const int st = pclose(p);
    ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << output;
    const auto j = nlohmann::json::parse(std::ifstream(report));
    EXPECT_EQ(j["scene"], "Menu") << output;
    // Must stop the test when short, because indexing a const JSON array past its end is
    // undefined.
    ASSERT_GE(j["loads"].size(), 2u);
    EXPECT_EQ(j["loads"][0]["scene"], "Intro");
    EXPECT_EQ(j["loads"][1]["scene"], "Menu");
    std::filesystem::remove_all(dir);
}
