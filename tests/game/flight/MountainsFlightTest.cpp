// Flights in Mountains through the real binary, as a player's keys fly them: whatever the
// player does from the ledge on (nothing, a dive from the start, the canopy early, late or
// during the stand jump), the flight ends on the ground, never under it, and what is recorded
// and banked is that flight. The run report's flight object and the settings store tell.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>
#include "tests/support/BinaryRun.h"

namespace {

namespace fs = std::filesystem;

struct FlightRun {
    int status = -1;
    std::string output;
    nlohmann::json report;
    nlohmann::json flight;
    std::map<std::string, std::string> store;  // key -> value as text
};

// Flies Mountains for `seconds` with the timed input `script` (docs/input-script.md).
FlightRun fly(const std::string& name, const std::string& script, double seconds) {
    const fs::path dir = fs::temp_directory_path() /
                         ("wingsuit-mountains-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "input.txt") << script;
    const std::string args =
        std::string("--no-render --scene Mountains --fixed-frame 20 --seconds ") +
        std::to_string(seconds) + " --input-script " + (dir / "input.txt").string() +
        " --data-dir " + (dir / "data").string() + " --report " + (dir / "r.json").string();
    FlightRun r;
    const testsupport::BinaryRun run = testsupport::runBinary(args);
    r.output = run.output;
    r.status = run.status;
    if (std::ifstream in(dir / "r.json"); in) r.report = nlohmann::json::parse(in, nullptr, false);
    if (r.report.is_object() && r.report.contains("flight")) r.flight = r.report["flight"];
    r.store = testsupport::readStore(dir / "data");
    fs::remove_all(dir);
    return r;
}

struct Row {
    double t, x, y, z, speed;
    std::string pose;
};
std::vector<Row> track(const nlohmann::json& flight) {
    std::vector<Row> rows;
    for (const auto& r : flight["track"])
        rows.push_back({r[0], r[1], r[2], r[3], r[4], r[6].get<std::string>()});
    return rows;
}
const Row& rowAt(const std::vector<Row>& rows, double t) {
    for (const Row& r : rows)
        if (r.t >= t - 1e-3) return r;
    return rows.back();
}

// The level direction of travel between two rows.
void levelDirection(const Row& a, const Row& b, double& dx, double& dz) {
    dx = b.x - a.x;
    dz = b.z - a.z;
    const double l = std::hypot(dx, dz);
    dx /= l;
    dz /= l;
}

TEST(MountainsFlight, EveryFlightEndsOnTheGroundAndIsBankedAsFlown) {
    struct Case {
        const char* name;
        const char* script;
        double crashBy;  // seconds
        bool parachute;
    };
    const Case cases[] = {
        {"glide", "", 40, false},
        {"dive-from-the-start", "0.0 key down W\n", 15, false},
        {"canopy-at-two-seconds", "2.0 key down P\n2.1 key up P\n", 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FlightRun r = fly(c.name, c.script, c.crashBy + 6);
        ASSERT_EQ(r.status, 0) << r.output;
        ASSERT_TRUE(r.flight.is_object()) << r.output;
        EXPECT_TRUE(r.flight["crashed"].get<bool>()) << "the terrain ends the flight";
        EXPECT_LT(r.flight["time"].get<double>(), c.crashBy);
        EXPECT_EQ(r.flight["parachute"].get<bool>(), c.parachute);
        ASSERT_TRUE(r.flight["lowestClearance"].is_number());
        EXPECT_GE(r.flight["lowestClearance"].get<double>(), 0.0) << "never under the surface";
        EXPECT_EQ(r.report["page"], "EndGamePageScript") << "5 s after the crash";
        // The first sample measures from the ledge: no speed from the world's origin.
        for (const Row& row : track(r.flight)) EXPECT_LT(row.speed, 300) << "at " << row.t;
        // The end page recorded this flight and quitting banked it, once.
        ASSERT_TRUE(r.store.count("MountainScores")) << r.output;
        const auto entry = nlohmann::json::parse(r.store.at("MountainScores"))
                               .at("mountainsScoreEntriesList")
                               .back();
        EXPECT_NEAR(entry["Distence"].get<double>(), r.flight["distance"].get<double>(), 1.0);
        ASSERT_TRUE(r.store.count("Scores"));
        EXPECT_EQ(std::stoi(r.store.at("Scores")), entry["Score"].get<int>());
    }
}

TEST(MountainsFlight, ACanopyTapDuringTheStandJumpLeavesAFlightToSteerAndScore) {
    // Tapped while the aviator tips off the ledge (0.5 to 1.25 s), then a right turn.
    const FlightRun r = fly("canopy-in-the-jump",
                            "0.6 key down P\n0.7 key up P\n4.0 key down D\n6.0 key up D\n", 45);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(r.flight["parachute"].get<bool>());
    EXPECT_GT(r.report["steering"]["headingRight"].get<double>(), 30) << "the turn steered";
    EXPECT_GT(r.flight["score"].get<int>(), 50) << "the glide scored";
    for (const Row& row : track(r.flight))
        if (row.t > 0.9 && row.t < 5) {
            EXPECT_NE(row.pose, "OpenParachute") << "at " << row.t;
        }
    EXPECT_TRUE(r.flight["crashed"].get<bool>());
}

TEST(MountainsFlight, TheCanopyOpenedMidGlideGoesOnAlongTheHeadingAndLandsAhead) {
    const FlightRun r = fly("canopy-mid-glide", "8.0 key down P\n8.1 key up P\n", 60);
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_TRUE(r.flight["parachute"].get<bool>());
    ASSERT_TRUE(r.flight["crashed"].get<bool>()) << "the canopy comes down on the ground";
    const auto rows = track(r.flight);
    const Row& opened = rowAt(rows, 8.0);
    ASSERT_EQ(rowAt(rows, 8.5).pose, "OpenParachute");
    double hx, hz;  // the heading before the canopy
    levelDirection(rowAt(rows, 7.0), opened, hx, hz);
    const double landed = r.flight["time"].get<double>();
    for (double t = 9.0; t + 1.0 < landed; t += 1.0) {
        double dx, dz;
        levelDirection(rowAt(rows, t), rowAt(rows, t + 1.0), dx, dz);
        EXPECT_GT(dx * hx + dz * hz, 0.99) << "heading kept at " << t << " s";
    }
    const auto& end = r.flight["end"];
    const double ahead =
        (end[0].get<double>() - opened.x) * hx + (end[2].get<double>() - opened.z) * hz;
    EXPECT_GT(ahead, 50) << "landed in front of where the canopy opened";
    EXPECT_LT(end[1].get<double>(), opened.y);
    EXPECT_GE(r.flight["lowestClearance"].get<double>(), 0.0);
}

}  // namespace
