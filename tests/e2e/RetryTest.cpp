// Instant retry through the binary: after a crash any press opens the end page at once, and
// the retry key (R, a controller's Y) flies the world again from the end page or the pause
// page. The report's flight.retry gives the moments (unscaled game seconds).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

nlohmann::json runScript(const std::string& name, const std::string& script, int seconds) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("wingsuit-e2e-retry-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "s.txt") << script;
    const std::string cmd = std::string(WINGSUIT_BINARY) +
                            " --no-render --scene Mountains --fixed-frame 20 --seconds " +
                            std::to_string(seconds) + " --data-dir " + (dir / "data").string() +
                            " --input-script " + (dir / "s.txt").string() + " --report " +
                            (dir / "r.json").string() + " > " + (dir / "log").string() + " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return nlohmann::json::parse(std::ifstream(dir / "r.json"));
}

// The aviator climbs into a stall and crashes within the first half minute; `key` (if any)
// is tapped every quarter second from 2 s on, so the first tap after the crash comes within
// 0.25 s.
std::string climbAndTap(const std::string& press, const std::string& release) {
    std::string s = "0.0 axis Vertical -1\n";
    for (int i = 8; i < 160; ++i) {
        const double t = i * 0.25;
        s += std::to_string(t) + " " + press + "\n" + std::to_string(t + 0.06) + " " + release +
             "\n";
    }
    return s;
}

struct TapCase {
    const char* name;
    const char* press;
    const char* release;
};

class TapAfterCrash : public ::testing::TestWithParam<TapCase> {};

TEST_P(TapAfterCrash, OpensTheEndPageAtOnce) {
    const TapCase c = GetParam();
    const auto j = runScript(c.name, climbAndTap(c.press, c.release), 40);
    const auto& retry = j["flight"]["retry"];
    ASSERT_GE(retry["crashes"].size(), 1u) << j["flight"].dump();
    ASSERT_FALSE(retry["crashToEndPage"][0].is_null()) << retry.dump();
    EXPECT_LE(retry["crashToEndPage"][0].get<double>(), 0.3) << retry.dump();
    EXPECT_EQ(j["page"], "EndGamePageScript");
    EXPECT_EQ(j["loads"].size(), 1u) << "a tap is not a retry";
}

INSTANTIATE_TEST_SUITE_P(
    Presses, TapAfterCrash,
    // Keys and buttons that press nothing on the end page (Return and the pad's A would press
    // its focused button once the page is up, as a player means them to).
    ::testing::Values(TapCase{"key", "key down K", "key up K"},
                      TapCase{"click", "pointer down 640 360", "pointer up 640 360"},
                      TapCase{"finger", "pointer down 640 360 0", "pointer up 640 360 0"},
                      TapCase{"pad", "pad down LeftShoulder", "pad up LeftShoulder"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Retry, WithoutAPressTheEndPageOpensFiveSecondsAfterTheCrash) {
    const auto j = runScript("none", "0.0 axis Vertical -1\n", 40);
    const auto& retry = j["flight"]["retry"];
    ASSERT_GE(retry["crashes"].size(), 1u);
    EXPECT_NEAR(retry["crashToEndPage"][0].get<double>(), 5.0, 0.021) << retry.dump();
    EXPECT_EQ(j["page"], "EndGamePageScript");
}

TEST(Retry, TheRetryKeyAfterACrashFliesAgainWithinTwoSeconds) {
    const auto j = runScript("r", climbAndTap("key down R", "key up R"), 40);
    const auto& retry = j["flight"]["retry"];
    ASSERT_GE(retry["crashes"].size(), 1u) << j["flight"].dump();
    ASSERT_GE(retry["takeOffs"].size(), 2u) << retry.dump();
    ASSERT_FALSE(retry["crashToFlight"][0].is_null()) << retry.dump();
    EXPECT_LT(retry["crashToFlight"][0].get<double>(), 2.0) << retry.dump();
    ASSERT_GE(j["loads"].size(), 2u);
    EXPECT_EQ(j["loads"][1]["scene"], "Mountains");
    // The end page came between (the flight's result is recorded there).
    EXPECT_NE(j["pageHistory"].dump().find("EndGamePageScript"), std::string::npos);
}

TEST(Retry, TheControllersYOnThePausePageRestartsTheFlight) {
    const auto j = runScript("pause",
                             "3.0 key down Escape\n3.05 key up Escape\n"
                             "3.5 pad down Y\n3.55 pad up Y\n",
                             8);
    ASSERT_EQ(j["loads"].size(), 2u) << j.dump();
    EXPECT_NE(j["pageHistory"].dump().find("SettingsPageScript"), std::string::npos);
    EXPECT_EQ(j["page"], "GameUIScript");
    EXPECT_EQ(j["flight"]["retry"]["takeOffs"].size(), 2u);
}

}  // namespace
