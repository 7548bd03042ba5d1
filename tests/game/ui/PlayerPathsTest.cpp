// What a new player meets first, through the real binary at 1280x720 with the presses a player
// makes: no invisible interstitial swallowing taps after PLAY (and, with --test-ads, an ad that
// is drawn, closes with its X and gives the game its input back); the back key closing each
// page back to where it came from; and the stored picture quality rendering from the start.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include "tests/support/BinaryRun.h"

namespace {

namespace fs = std::filesystem;

// One run's folder (settings store, script, report, screenshots), removed with the test.
class RunDir {
  public:
    explicit RunDir(const std::string& name)
        : path_(fs::temp_directory_path() /
                ("wingsuit-player-" + name + "-" + std::to_string(::getpid()))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~RunDir() { fs::remove_all(path_); }
    fs::path operator/(const std::string& f) const { return path_ / f; }

  private:
    fs::path path_;
};

struct GameRun {
    int status = -1;
    std::string output;
    nlohmann::json report;
    std::vector<std::string> history() const {
        std::vector<std::string> out;
        for (const auto& p : report["pageHistory"]) out.push_back(p);
        return out;
    }
};

// `script`: the input script's lines. `options`: the rest of the command line.
GameRun play(const RunDir& dir, const std::string& script, const std::string& options) {
    {
        std::ofstream out(dir / "input.txt");
        out << script;
    }
    fs::remove(dir / "r.json");
    const std::string args = "--fixed-frame 20 " + options + " --input-script " +
                             (dir / "input.txt").string() + " --data-dir " +
                             (dir / "data").string() + " --report " + (dir / "r.json").string();
    GameRun r;
    const testsupport::BinaryRun run = testsupport::runBinary(args);
    r.output = run.output;
    r.status = run.status;
    if (std::ifstream in(dir / "r.json"); in) r.report = nlohmann::json::parse(in, nullptr, false);
    return r;
}

// A tap of the mouse at a screen point (origin bottom-left) at time t.
std::string tap(double t, int x, int y) {
    return std::to_string(t) + " pointer down " + std::to_string(x) + " " + std::to_string(y) +
           "\n" + std::to_string(t + 0.1) + " pointer up " + std::to_string(x) + " " +
           std::to_string(y) + "\n";
}
std::string backKey(double t) {
    return std::to_string(t) + " key down Escape\n" + std::to_string(t + 0.05) + " key up Escape\n";
}

// At 1280x720.
constexpr int kPlayX = 260, kPlayY = 207;
constexpr int kPauseX = 1217, kPauseY = 653;
constexpr int kSettingsX = 397, kWorldX = 123, kSuitsX = 260, kMenuRowY = 103;

TEST(PlayerPaths, WithoutTestAdsNothingCoversTheGameAfterPlay) {
    const RunDir dir("no-ads");
    const GameRun r = play(dir, tap(6.0, kPlayX, kPlayY) + tap(12.0, kPauseX, kPauseY),
                           "--no-render --seconds 13");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.report["scene"], "Mountains");
    EXPECT_EQ(r.report["page"], "SettingsPageScript") << "the pause button answered";
}

TEST(PlayerPaths, ATestAdIsDrawnAndItsCloseButtonGivesTheGameItsInputBack) {
    const RunDir dir("test-ads");
    // Drawn: a headless screenshot while the ad that PLAY asked for is up.
    const GameRun shown =
        play(dir, tap(6.0, kPlayX, kPlayY),
             "--headless --test-ads --seconds 6.6 --screenshot 6.5:" + (dir / "ad.png").string());
    ASSERT_EQ(shown.status, 0) << shown.output;
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load((dir / "ad.png").c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr) << shown.output;
    auto at = [&](int x, int yTop) {
        const unsigned char* p = px + (static_cast<std::size_t>(yTop) * w + x) * 3;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(at(w / 2, h / 2), (std::vector<int>{41, 92, 158})) << "the ad's banner";
    EXPECT_EQ(at(4, h - 4), (std::vector<int>{15, 18, 26})) << "its backdrop, full-screen";
    EXPECT_EQ(at(w - 36, 18), (std::vector<int>{235, 235, 235})) << "its close button";
    stbi_image_free(px);

    // Closing it with the X (top right, where the pause button also sits) pauses nothing; the
    // pause button then works.
    const GameRun closed =
        play(dir, tap(6.0, kPlayX, kPlayY) + tap(7.0, 1244, 684) + tap(12.0, kPauseX, kPauseY),
             "--no-render --test-ads --seconds 13");
    ASSERT_EQ(closed.status, 0) << closed.output;
    EXPECT_EQ(closed.report["page"], "SettingsPageScript") << closed.report.dump();
    const auto pages = closed.history();
    EXPECT_EQ(std::count(pages.begin(), pages.end(), "SettingsPageScript"), 1)
        << "only the pause button opened the settings page";
}

TEST(PlayerPaths, TheBackKeyClosesEachMenuPageAndDoesNothingOnTheMenu) {
    const RunDir dir("back");
    const GameRun r =
        play(dir,
             tap(1.0, kSettingsX, kMenuRowY) + backKey(1.5) + tap(2.0, kWorldX, kMenuRowY) +
                 backKey(2.5) + tap(3.0, kSuitsX, kMenuRowY) + backKey(3.5) + backKey(4.0),
             "--no-render --scene Menu --seconds 4.5");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.history(),
              (std::vector<std::string>{"MenuPageScript", "SettingsPageScript", "MenuPageScript",
                                        "WorldPageScript", "MenuPageScript", "CustomizePageScript",
                                        "MenuPageScript"}));
    EXPECT_EQ(r.report["scene"], "Menu");
}

TEST(PlayerPaths, TheBackKeyOnTheEndPageLeavesForTheMenu) {
    const RunDir dir("back-end");
    // A glide with no steering reaches the ground at about 26 s; the end page is up 5 s later.
    const GameRun r = play(dir, backKey(36.0), "--no-render --scene Mountains --seconds 38");
    ASSERT_EQ(r.status, 0) << r.output;
    const auto pages = r.history();
    ASSERT_GE(pages.size(), 2u) << r.report.dump();
    EXPECT_EQ(pages[pages.size() - 2], "EndGamePageScript") << r.report.dump();
    EXPECT_EQ(r.report["scene"], "Menu");
    EXPECT_EQ(r.report["page"], "MenuPageScript");
}

TEST(PlayerPaths, TheMouseSteersInTheKeysAndMouseControlType) {
    // The desktop's control type from the start; the mouse swept right, then left, across the
    // screen for three seconds of the glide.
    auto sweep = [](int from, int step) {
        // The pointer starts there while the aviator still stands on the ledge.
        std::string s = "0.0 pointer move " + std::to_string(from) + " 360\n";
        int x = from;
        for (int i = 0; i < 75; ++i, x += step)
            s += std::to_string(4.0 + i * 0.04) + " pointer move " + std::to_string(x) + " 360\n";
        return s;
    };
    struct Case {
        const char* name;
        int from, step;
    };
    for (Case c : {Case{"right", 300, 12}, Case{"left", 1200, -12}, Case{"still", 640, 0}}) {
        SCOPED_TRACE(c.name);
        const RunDir dir(std::string("mouse-") + c.name);
        const GameRun r =
            play(dir, sweep(c.from, c.step), "--no-render --scene Mountains --seconds 8");
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.report["settings"]["controlType"], "Mouse");
        const double right = r.report["steering"]["headingRight"];
        const double left = r.report["steering"]["headingLeft"];
        if (c.step > 0) {
            EXPECT_GT(right, 20.0);
            EXPECT_GT(left, -1.0);
        } else if (c.step < 0) {
            EXPECT_LT(left, -20.0);
            EXPECT_LT(right, 1.0);
        } else {
            EXPECT_LT(right - left, 1.0) << "a mouse at rest steers nothing";
        }
    }
}

TEST(PlayerPaths, TheMetricsReadoutKeepsItsCornerFreeOfTheFlightDisplay) {
    // A small landscape window, F3 pressed during the flight.
    const RunDir dir("metrics");
    const GameRun r = play(dir, "0.2 key down F3\n0.25 key up F3\n",
                           "--headless --size 1100x400 --scene Mountains --seconds 1");
    ASSERT_EQ(r.status, 0) << r.output;
    const auto& box = r.report["render"]["metricsBox"];
    ASSERT_GT(box[2].get<double>(), 0) << "the readout is up";
    const auto& in = r.report["layout"]["insets"];
    // The free area the pages lie in, and the readout: apart.
    const double freeX0 = in[0], freeY0 = in[1], freeX1 = 1100.0 - in[2].get<double>(),
                 freeY1 = 400.0 - in[3].get<double>();
    const double bx0 = box[0], by0 = box[1], bx1 = bx0 + box[2].get<double>(),
                 by1 = by0 + box[3].get<double>();
    EXPECT_TRUE(bx0 >= freeX1 || by0 >= freeY1 || bx1 <= freeX0 || by1 <= freeY0)
        << "readout " << box.dump() << ", insets " << in.dump();
    EXPECT_EQ(r.report["page"], "GameUIScript");
    EXPECT_EQ(r.report["layout"]["faults"], nlohmann::json::array()) << "the TIME card and all";
}

TEST(PlayerPaths, NothingDebugColouredShowsInAFlight) {
    // The first seconds of a glide, where the bonus zones' marker posts stood out pink.
    const RunDir dir("debug-colours");
    const GameRun r = play(dir, "",
                           "--headless --size 640x360 --scene Mountains --seconds 5.1 " +
                               std::string("--screenshot 5:") + (dir / "glide.png").string());
    ASSERT_EQ(r.status, 0) << r.output;
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load((dir / "glide.png").c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr) << r.output;
    int magenta = 0;
    for (int i = 0; i < w * h; ++i) {
        const int red = px[i * 3], green = px[i * 3 + 1], blue = px[i * 3 + 2];
        magenta += red > green + 60 && blue > green + 40;
    }
    stbi_image_free(px);
    EXPECT_EQ(magenta, 0);
}

TEST(PlayerPaths, TheStoredQualityRendersFromTheFirstFrame) {
    const RunDir dir("quality");
    // HIGH chosen on the settings page of the menu (at 640x360 every point is half the
    // 1280x720 one).
    const GameRun chosen = play(dir, tap(1.0, kSettingsX / 2, kMenuRowY / 2) + tap(2.0, 268, 171),
                                "--headless --size 640x360 --scene Menu --seconds 2.5");
    ASSERT_EQ(chosen.status, 0) << chosen.output;
    EXPECT_EQ(chosen.report["render"]["quality"], 2) << chosen.report.dump();
    // The next start renders at High at once, and the page shows it.
    const GameRun again = play(dir, "", "--headless --size 640x360 --scene Menu --frames 2");
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(again.report["render"]["quality"], 2);
    EXPECT_EQ(again.report["settings"]["quality"], "High");
    // A --quality option wins for its run without changing the player's choice.
    const GameRun low =
        play(dir, "", "--headless --size 640x360 --scene Menu --frames 2 --quality Low");
    EXPECT_EQ(low.report["render"]["quality"], 0);
    EXPECT_EQ(low.report["settings"]["quality"], "Low");
    const GameRun after = play(dir, "", "--headless --size 640x360 --scene Menu --frames 2");
    EXPECT_EQ(after.report["render"]["quality"], 2);
}

}  // namespace
