// The six worlds through the real binary: each loads with nothing missing, its shown height
// reads a few thousand metres at the jump-off and far less at the crash, the autopilot flies
// it to a crash whose score is distance / 100 x 19 + bonus, picking up coins and bonuses on
// the way (they lie on the line a flight takes), and each renders a picture of its own at 10 s.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include "tests/support/BinaryRun.h"

namespace {

using WorldRun = testsupport::BinaryRun;

WorldRun wingsuit(const std::string& args) {
    return testsupport::runBinary(args);
}

std::filesystem::path scratch(const std::string& name) {
    return testsupport::scratchDir("worlds-" + name);
}

struct WorldCase {
    const char* name;
    double minFlight;  // seconds the autopilot stays up at least
};
const WorldCase kWorlds[] = {{"Mountains", 30}, {"Winter", 30}, {"Skylands", 30},
                             {"Forest", 30},    {"Desert", 30}, {"Cave", 30}};

TEST(Worlds, EachLoadsCompleteAndItsAutopilotFlightEndsInAScoredCrash) {
    for (const WorldCase& w : kWorlds) {
        SCOPED_TRACE(w.name);
        const auto dir = scratch(w.name);
        const auto report = dir / "r.json";
        const WorldRun r = wingsuit(std::string("--no-render --autopilot --scene ") + w.name +
                                    " --fixed-frame 20 --seconds 100 --data-dir " +
                                    (dir / "data").string() + " --report " + report.string());
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;
        const auto j = nlohmann::json::parse(std::ifstream(report));
        ASSERT_EQ(j["loads"].size(), 1u);
        EXPECT_EQ(j["loads"][0]["scene"], w.name);
        ASSERT_TRUE(j.contains("flight")) << j.dump();
        const auto& f = j["flight"];
        EXPECT_TRUE(f["crashed"].get<bool>());
        EXPECT_GE(f["time"].get<double>(), w.minFlight);
        const double distance = f["distance"].get<double>();
        EXPECT_NEAR(f["score"].get<double>(), distance / 100 * 19 + f["bonus"].get<int>(), 1.0);
        EXPECT_GT(f["coins"].get<int>(), 0) << "the coins lie off the line the flight takes";
        EXPECT_GT(f["bonus"].get<int>(), 0) << "no bonus zone on the line the flight takes";
        // Shown heights: a few thousand metres once the flight is under way, far less at the end.
        const auto& track = f["track"];
        ASSERT_GT(track.size(), 4u);
        const double start = track[3][5].get<double>(), end = track.back()[5].get<double>();
        EXPECT_GT(start, 2500.0);
        EXPECT_LT(start, 6500.0);
        EXPECT_LT(end, start - 250.0);
        EXPECT_GT(end, 0.0) << "below sea level";
        std::filesystem::remove_all(dir);
    }
}

TEST(Worlds, EachRendersItsOwnPictureAtTenSeconds) {
    std::vector<std::string> pictures;
    for (const WorldCase& w : kWorlds) {
        SCOPED_TRACE(w.name);
        const auto dir = scratch(std::string("shot-") + w.name);
        const auto png = dir / "10s.png";
        const WorldRun r =
            wingsuit(std::string("--headless --size 640x360 --autopilot --scene ") + w.name +
                     " --fixed-frame 40 --seconds 10.1 --screenshot 10:" + png.string() +
                     " --data-dir " + (dir / "data").string());
        ASSERT_EQ(r.status, 0) << r.output;
        std::ifstream in(png, std::ios::binary);
        ASSERT_TRUE(in.good()) << "no picture";
        pictures.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        EXPECT_GT(pictures.back().size(), 20000u) << "an empty frame";
        std::filesystem::remove_all(dir);
    }
    for (std::size_t a = 0; a < pictures.size(); ++a)
        for (std::size_t b = a + 1; b < pictures.size(); ++b)
            EXPECT_NE(pictures[a], pictures[b])
                << kWorlds[a].name << " looks like " << kWorlds[b].name;
}

}  // namespace
