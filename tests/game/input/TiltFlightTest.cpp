// Tilt steering through the binary, played as a phone with a tilt sensor (--tilt-sensor, the
// tilt from the input script): a steep hold recentred by a two-finger tap flies exactly the
// flight of the standard hold, while the same hold left alone dives and turns; the first pause
// offers the calibration screen, whose SET is stored and steers the next flight, which offers
// the screen no more; RECENTRE on the pause page takes the phone's hold at that moment.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>
#include "tests/support/BinaryRun.h"

namespace {

namespace fs = std::filesystem;

const std::string kHere = std::string(WINGSUIT_SOURCE_DIR) + "/tests/game/input/";

testsupport::BinaryRun fly(const fs::path& dir, const std::string& script, double seconds) {
    const fs::path report = dir / "r.json";
    fs::remove(report);
    return testsupport::runAndRead(
        "--no-render --tilt-sensor --size 1280x720 --fixed-frame 20 "
        "--scene Mountains --seconds " +
            std::to_string(seconds) + " --input-script " + kHere + script + " --data-dir " +
            (dir / "data").string() + " --report " + report.string(),
        report, dir / "data");
}

const nlohmann::json& tiltOf(const testsupport::BinaryRun& r) {
    return r.report["settings"]["tilt"];
}

TEST(TiltFlight, ARecentredSteepHoldFliesLikeTheStandardHoldAndTheSameHoldAloneDivesAndTurns) {
    const fs::path dir = testsupport::scratchDir("tilt-flight");
    const auto standard = fly(dir / "standard", "tilt-standard-hold.txt", 6);
    const auto recentred = fly(dir / "recentred", "tilt-steep-recentred.txt", 6);
    const auto alone = fly(dir / "alone", "tilt-steep-hold.txt", 6);
    for (const auto* r : {&standard, &recentred, &alone}) ASSERT_TRUE(r->ok()) << r->output;

    const nlohmann::json& f = tiltOf(recentred)["flight"];
    EXPECT_EQ(f["recentres"], 1) << "the two-finger tap recentred once";
    // The display said so for a moment after the tap, and no longer does at 6 s.
    const auto justAfter = fly(dir / "just-after", "tilt-steep-recentred.txt", 1.2);
    ASSERT_TRUE(justAfter.ok()) << justAfter.output;
    EXPECT_EQ(tiltOf(justAfter)["flight"]["recentredShown"], true);
    EXPECT_EQ(f["recentredShown"], false);
    EXPECT_EQ(tiltOf(alone)["flight"]["recentredShown"], false) << "no tap, no RECENTRED";
    EXPECT_NEAR(f["neutral"][0].get<double>(), 0.3, 1e-6);
    EXPECT_NEAR(f["neutral"][1].get<double>(), -0.2, 1e-6);
    EXPECT_EQ(f["vertical"], 0.0);
    EXPECT_EQ(f["horizontal"], 0.0);

    // Straight and level as from the standard hold: the same track, row for row.
    const nlohmann::json& want = standard.report["flight"]["track"];
    const nlohmann::json& got = recentred.report["flight"]["track"];
    ASSERT_EQ(got.size(), want.size());
    ASSERT_GE(got.size(), 10u);
    for (std::size_t i = 0; i < got.size(); ++i)
        for (std::size_t k = 1; k <= 3; ++k)
            EXPECT_NEAR(got[i][k].get<double>(), want[i][k].get<double>(), 1e-3)
                << "row " << i << " coordinate " << k;

    // Not recentred: the hold steers (dive 0.55, right 0.3) and the flight leaves that line.
    const nlohmann::json& a = tiltOf(alone)["flight"];
    EXPECT_EQ(a["recentres"], 0);
    EXPECT_NEAR(a["vertical"].get<double>(), 0.55, 1e-5);
    EXPECT_NEAR(a["horizontal"].get<double>(), 0.3, 1e-5);
    const nlohmann::json& off = alone.report["flight"]["track"];
    bool turned = false;
    for (const auto& row : off) turned = turned || row[6] == "RightTurn";
    EXPECT_TRUE(turned) << off.dump();
    const std::size_t at = 6;  // 3 s, in free flight
    ASSERT_GT(off.size(), at);
    const double dx = off[at][1].get<double>() - want[at][1].get<double>();
    const double dz = off[at][3].get<double>() - want[at][3].get<double>();
    EXPECT_GT(dx * dx + dz * dz, 9.0) << "3 s in, the unrecentred flight is off the straight line";
}

TEST(TiltFlight, TheFirstPauseCalibratesOnceAndRecentreOnThePausePageTakesTheHoldThen) {
    const fs::path dir = testsupport::scratchDir("tilt-calibrate");
    const auto first = fly(dir, "tilt-calibrate.txt", 4);
    ASSERT_TRUE(first.ok()) << first.output;
    const nlohmann::json& t = tiltOf(first);
    EXPECT_EQ(t["calibrationSeen"], true);
    EXPECT_EQ(t["calibrated"], true);
    EXPECT_EQ(t["calibration"]["open"], false) << "SET closed it";
    EXPECT_NEAR(t["flight"]["neutral"][1].get<double>(), -0.2, 1e-6) << "this flight at once";
    EXPECT_EQ(t["flight"]["vertical"], 0.0) << "the held angle flies straight after SET";
    EXPECT_EQ(t["flight"]["horizontal"], 0.0);
    EXPECT_EQ(first.report["page"], "GameUIScript") << "resumed";
    EXPECT_EQ(first.store.at("tilt_calibrated"), "1");
    EXPECT_NEAR(std::stod(first.store.at("tilt_neutral_x")), 0.3, 1e-6);
    EXPECT_NEAR(std::stod(first.store.at("tilt_neutral_y")), -0.2, 1e-6);

    // The next flight starts from the stored hold and pauses without the calibration screen.
    const auto next = fly(dir, "tilt-recentre-on-pause.txt", 3);
    ASSERT_TRUE(next.ok()) << next.output;
    const nlohmann::json& n = tiltOf(next);
    EXPECT_EQ(n["calibration"]["open"], false);
    EXPECT_EQ(n["panel"]["recentre"], "RECENTRED");
    EXPECT_EQ(n["flight"]["recentres"], 1);
    EXPECT_NEAR(n["flight"]["neutral"][0].get<double>(), -0.2, 1e-6) << "the hold at the press";
    EXPECT_NEAR(n["flight"]["neutral"][1].get<double>(), -0.5, 1e-6);
    EXPECT_NEAR(n["neutral"][1].get<double>(), -0.2, 1e-6) << "the stored neutral stays";
    EXPECT_EQ(next.report["page"], "SettingsPageScript");
}

}  // namespace
