// The road of one flight through the real binary, driven by the input script a player's
// presses would make: intro, menu, Play, loading, a glide in Mountains to the ground, the end
// page, and back to the menu or into the air again. The run report says where it ended; the
// settings store says what was banked and recorded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>
#include "tests/support/BinaryRun.h"

namespace {

namespace fs = std::filesystem;

const std::string kScript =
    std::string(WINGSUIT_SOURCE_DIR) + "/tests/scripts/road-of-a-flight.txt";

struct RoadRun {
    int status = -1;
    std::string output;
    nlohmann::json report;
    std::map<std::string, std::string> store;  // key -> value as text
};

RoadRun play(const std::string& name, const std::string& script, double seconds,
             const std::string& extra = {}) {
    const fs::path dir =
        fs::temp_directory_path() / ("wingsuit-road-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string args = "--no-render --fixed-frame 20 --seconds " + std::to_string(seconds) +
                             extra + " --input-script " + script + " --data-dir " +
                             (dir / "data").string() + " --report " + (dir / "r.json").string();
    RoadRun r;
    const testsupport::BinaryRun run = testsupport::runBinary(args);
    r.output = run.output;
    r.status = run.status;
    if (std::ifstream in(dir / "r.json"); in) r.report = nlohmann::json::parse(in, nullptr, false);
    r.store = testsupport::readStore(dir / "data");
    fs::remove_all(dir);
    return r;
}

std::vector<std::string> loads(const nlohmann::json& report) {
    std::vector<std::string> out;
    for (const auto& l : report["loads"]) out.push_back(l["scene"]);
    return out;
}

TEST(Road, IntroMenuPlayFlightCrashEndPageAndBackToTheMenu) {
    // Stopped while the end page is up.
    const RoadRun atEnd = play("end", kScript, 39.5);
    ASSERT_EQ(atEnd.status, 0) << atEnd.output;
    EXPECT_EQ(atEnd.report["scene"], "Mountains");
    EXPECT_EQ(atEnd.report["page"], "EndGamePageScript") << atEnd.output;
    // Quitting the game from the end page banks the flight that is in the result list.
    ASSERT_TRUE(atEnd.store.count("MountainScores")) << atEnd.output;
    const int ended = nlohmann::json::parse(atEnd.store.at("MountainScores"))
                          .at("mountainsScoreEntriesList")
                          .back()
                          .at("Score");
    EXPECT_GT(ended, 0);
    ASSERT_TRUE(atEnd.store.count("Scores"));
    EXPECT_EQ(std::stoi(atEnd.store.at("Scores")), ended);

    const RoadRun r = play("menu", kScript, 44);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.report["scene"], "Menu");
    EXPECT_EQ(r.report["page"], "MenuPageScript");
    EXPECT_EQ(loads(r.report), (std::vector<std::string>{"Intro", "Menu", "Mountains", "Menu"}));

    // The flight is in the Mountains list (after the default entry the menu's result list
    // wrote on its first showing), and the menu banked its score.
    ASSERT_TRUE(r.store.count("MountainScores")) << r.output;
    const auto holder = nlohmann::json::parse(r.store.at("MountainScores"));
    const auto& list = holder.at("mountainsScoreEntriesList");
    ASSERT_EQ(list.size(), 2u) << holder.dump();
    EXPECT_EQ(list[0]["Distence"].get<double>(), 0.0) << "the default entry";
    const auto& entry = list[1];
    EXPECT_GT(entry["Distence"].get<double>(), 500.0) << "a real glide before the ground";
    EXPECT_GT(entry["Score"].get<int>(), 0);
    EXPECT_GT(entry["Speed"].get<int>(), 50);
    ASSERT_TRUE(r.store.count("Scores"));
    EXPECT_EQ(std::stoi(r.store.at("Scores")), entry["Score"].get<int>());
    for (const char* k :
         {"HighScoreTable", "avatarScores", "winterScores", "desertScores", "caveScores"})
        EXPECT_TRUE(r.store.count(k)) << k << " gets its default list";
}

TEST(Road, FlyAgainFromTheEndPageStartsTheWorldAgainAndKeepsTheScore) {
    // The same road, but FLY AGAIN instead of MENU on the end page.
    const fs::path script =
        fs::temp_directory_path() / ("wingsuit-road-again-" + std::to_string(::getpid()) + ".txt");
    {
        std::ifstream in(kScript);
        std::ofstream out(script);
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("40.0", 0) == 0) line = "40.0 pointer down 487 160";
            if (line.rfind("40.1", 0) == 0) line = "40.1 pointer up 487 160";
            out << line << "\n";
        }
    }
    const RoadRun r = play("again", script.string(), 46);
    fs::remove(script);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.report["scene"], "Mountains");
    EXPECT_EQ(r.report["page"], "GameUIScript") << "flying again";
    EXPECT_EQ(loads(r.report),
              (std::vector<std::string>{"Intro", "Menu", "Mountains", "Mountains"}));
    const auto holder = nlohmann::json::parse(r.store.at("MountainScores"));
    const int score = holder["mountainsScoreEntriesList"].back()["Score"];
    const int second = r.report["flight"]["score"];
    EXPECT_GT(second, 0);
    EXPECT_NEAR(std::stoi(r.store.at("Scores")), score + second, 1)
        << "the first flight banked by fly-again, the second as far as it went by quitting";
}

TEST(Road, ThePauseButtonStopsTheFlightAndResumeGoesOn) {
    // At 1280x720: the pause button in the top right corner, RESUME at the bottom left of its
    // page.
    const fs::path script =
        fs::temp_directory_path() / ("wingsuit-road-pause-" + std::to_string(::getpid()) + ".txt");
    {
        std::ofstream out(script);
        out << "4.0 pointer down 1217 653\n4.1 pointer up 1217 653\n";
    }
    const RoadRun paused = play("paused", script.string(), 8, " --scene Mountains");
    ASSERT_EQ(paused.status, 0) << paused.output;
    EXPECT_EQ(paused.report["page"], "SettingsPageScript");
    EXPECT_NEAR(paused.report["gameTime"].get<double>(), 4.1, 0.03) << "no game time passes";
    {
        std::ofstream out(script, std::ios::app);
        out << "6.0 pointer down 340 123\n6.1 pointer up 340 123\n";
    }
    const RoadRun resumed = play("resumed", script.string(), 8, " --scene Mountains");
    fs::remove(script);
    ASSERT_EQ(resumed.status, 0) << resumed.output;
    EXPECT_EQ(resumed.report["page"], "GameUIScript");
    EXPECT_NEAR(resumed.report["gameTime"].get<double>(), 4.1 + 1.9, 0.05);
}

}  // namespace
