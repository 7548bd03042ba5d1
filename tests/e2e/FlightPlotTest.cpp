// The end page's flight plot through the binary: what it shows (report endPage) against the
// flight's own record (report flight), the PB badge only for the world's best, and one score
// for a flight that is the world's best: shown, kept as the best and banked alike.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/BinaryRun.h"

namespace {

namespace fs = std::filesystem;

nlohmann::json run(const fs::path& dir, const std::string& name, const std::string& options) {
    const std::string cmd = std::string(WINGSUIT_BINARY) +
                            " --no-render --scene Mountains --fixed-frame 20 --data-dir " +
                            (dir / "data").string() + " --report " +
                            (dir / (name + ".json")).string() + " " + options + " > " +
                            (dir / (name + ".log")).string() + " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return nlohmann::json::parse(std::ifstream(dir / (name + ".json")));
}

TEST(FlightPlot, ShowsTheFlightWithItsBonusZonesAndMarksTheWorldsBestOnly) {
    const auto dir =
        fs::temp_directory_path() / ("wingsuit-e2e-plot-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);

    // The demo pilot's long flight down the valley, through bonus gates, on a fresh store.
    const auto long_ = run(dir, "long", "--autopilot --seconds 75");
    ASSERT_TRUE(long_.contains("endPage")) << long_.dump();
    const auto& page = long_["endPage"];
    const auto& flight = long_["flight"];
    EXPECT_TRUE(page["shown"].get<bool>());
    const double duration = flight["time"].get<double>();
    EXPECT_NEAR(page["duration"].get<double>(), duration, 0.05);
    // A sample every half second of the flight, none after the crash.
    EXPECT_NEAR(page["samples"].get<double>(), std::floor(duration / 0.5) + 1, 1.0);
    ASSERT_GT(flight["bonus"].get<int>(), 0) << "the pilot flies through bonus zones";
    EXPECT_EQ(page["bonusMarks"].size(), static_cast<std::size_t>(flight["bonus"].get<int>() / 20));
    for (const auto& t : page["bonusMarks"]) {
        EXPECT_GT(t.get<double>(), 0.0);
        EXPECT_LE(t.get<double>(), duration);
    }
    // Coins taken within one half second share a mark.
    const auto coins = static_cast<std::size_t>(flight["coins"].get<int>());
    EXPECT_LE(page["coinMarks"].size(), coins);
    EXPECT_EQ(page["coinMarks"].empty(), coins == 0);
    EXPECT_EQ(page["distance"],
              std::to_string(static_cast<long>(flight["distance"].get<double>())) + " m");
    EXPECT_EQ(page["bestSpeed"],
              std::to_string(std::lround(flight["bestSpeed"].get<double>())) + " km/h");
    EXPECT_EQ(page["averageSpeed"],
              std::to_string(std::lround(flight["averageSpeed"].get<double>())) + " km/h");
    EXPECT_TRUE(page["pb"].get<bool>()) << "the first flight of a world is its best";

    // A short climb into a stall in the same world afterwards is no PB.
    std::ofstream(dir / "climb.txt") << "0.0 axis Vertical -1\n";
    const auto short_ =
        run(dir, "short", "--seconds 25 --input-script " + (dir / "climb.txt").string());
    ASSERT_TRUE(short_.contains("endPage")) << short_.dump();
    EXPECT_LT(short_["flight"]["distance"].get<double>(), flight["distance"].get<double>());
    EXPECT_FALSE(short_["endPage"]["pb"].get<bool>());
    fs::remove_all(dir);
}

// The valley glide on a fresh store ends with 339.8 points: the display's rounded 340 is the
// score the end page shows for the flight, for the world's best beside it, and the one banked.
TEST(FlightPlot, AFlightThatIsTheWorldsBestShowsOneScoreForBoth) {
    const fs::path dir = testsupport::scratchDir("e2e-plot-best-score");
    std::ofstream(dir / "tap.txt") << "24.6 pointer down 320 180\n24.65 pointer up 320 180\n";
    const auto r = testsupport::runAndRead(
        "--no-render --scene Mountains --fixed-frame 20 --seconds 25 --data-dir " +
            (dir / "data").string() + " --input-script " + (dir / "tap.txt").string() +
            " --report " + (dir / "r.json").string(),
        dir / "r.json", dir / "data");
    ASSERT_TRUE(r.ok()) << r.output;
    ASSERT_TRUE(r.report.contains("endPage")) << r.output;
    const auto& page = r.report["endPage"];
    ASSERT_TRUE(page["shown"].get<bool>()) << "the tap after the crash opened it";
    ASSERT_TRUE(page["pb"].get<bool>());
    const std::string score = std::to_string(r.report["flight"]["score"].get<int>());
    EXPECT_EQ(page["score"], score);
    EXPECT_EQ(page["bestScore"], score);
    const auto kept = nlohmann::json::parse(r.store.at("MountainScores"));
    EXPECT_EQ(std::to_string(kept["mountainsScoreEntriesList"].back()["Score"].get<int>()), score);
    EXPECT_EQ(r.store.at("Scores"), score) << "banked as shown when the game quits";
    if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
