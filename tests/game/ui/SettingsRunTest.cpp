// The settings page through the real binary, driven by the presses a player would make: every
// setting changed in the menu and still chosen (stored and shown) when the game starts again
// with the same data folder; and a flight in Mountains paused and resumed by the pause button
// and the back key, restarted from the pause page and left for the main menu.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include "tests/support/BinaryRun.h"

namespace {

namespace fs = std::filesystem;

const std::string kHere = std::string(WINGSUIT_SOURCE_DIR) + "/tests/game/ui/";

struct GameRun {
    int status = -1;
    std::string output;
    nlohmann::json report;
    std::map<std::string, std::string> store;  // key -> value as text
};

// A folder for one test's settings store, removed at the end of the test.
class DataDir {
  public:
    explicit DataDir(const std::string& name)
        : path_(fs::temp_directory_path() /
                ("wingsuit-settings-" + name + "-" + std::to_string(::getpid()))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~DataDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// `scene` empty: from the intro, as the game starts.
GameRun play(const DataDir& dir, const std::string& scene, const std::string& script,
             double seconds, const std::string& extra = {}) {
    const fs::path report = dir.path() / "r.json";
    fs::remove(report);
    const std::string args = std::string("--no-render --size 1280x720 --fixed-frame 20") +
                             (scene.empty() ? std::string() : " --scene " + scene) + " --seconds " +
                             std::to_string(seconds) + extra + " --input-script " + kHere + script +
                             " --data-dir " + (dir.path() / "data").string() + " --report " +
                             report.string();
    GameRun r;
    const testsupport::BinaryRun run = testsupport::runBinary(args);
    r.output = run.output;
    r.status = run.status;
    if (std::ifstream in(report); in) r.report = nlohmann::json::parse(in, nullptr, false);
    r.store = testsupport::readStore(dir.path() / "data");
    return r;
}

std::vector<std::string> loads(const nlohmann::json& report) {
    std::vector<std::string> out;
    for (const auto& l : report["loads"]) out.push_back(l["scene"]);
    return out;
}

TEST(SettingsRun, EverySettingChangedInTheMenuIsKeptAndShownAfterARestart) {
    const DataDir dir("menu");
    const GameRun changed = play(dir, "Menu", "change-every-setting.txt", 5);
    ASSERT_EQ(changed.status, 0) << changed.output;
    EXPECT_EQ(changed.report["page"], "MenuPageScript") << "BACK returned to the menu page";

    // The game again, with the same data folder: open the page and look.
    const GameRun again = play(dir, "Menu", "open-settings.txt", 2);
    ASSERT_EQ(again.status, 0) << again.output;
    ASSERT_EQ(again.report["page"], "SettingsPageScript");
    const nlohmann::json& s = again.report["settings"];
    EXPECT_EQ(s["controlType"], "UI") << "BUTTONS; TILT is not offered without a sensor";
    EXPECT_EQ(s["quality"], "High");
    EXPECT_NEAR(s["sensitivity"].get<double>(), 1.25, 0.01);
    EXPECT_NEAR(s["music"].get<int>(), 42, 2);
    EXPECT_EQ(s["musicState"], true);
    EXPECT_EQ(s["soundState"], false) << "muted with its toggle";
    EXPECT_EQ(s["sound"], 80) << "muting keeps the level";
    EXPECT_NEAR(s["volume"].get<int>(), 60, 2);
    EXPECT_EQ(s["volumeState"], true);

    const nlohmann::json& page = s["page"];
    EXPECT_EQ(page["visible"], true);
    EXPECT_EQ(page["tilt"], false);
    EXPECT_EQ(page["tiltOffered"], false);
    EXPECT_EQ(page["buttons"], true);
    EXPECT_EQ(page["keysAndMouse"], false);
    EXPECT_EQ(page["high"], true);
    EXPECT_EQ(page["medium"], false);
    EXPECT_EQ(page["low"], false);
    EXPECT_EQ(page["quality"], "High");
    EXPECT_EQ(page["sensitivity"], "50%");
    EXPECT_EQ(page["music"], std::to_string(s["music"].get<int>()) + "%");
    EXPECT_EQ(page["musicMuted"], false);
    EXPECT_EQ(page["sound"], "0%");
    EXPECT_EQ(page["soundMuted"], true);
    EXPECT_EQ(page["volume"], std::to_string(s["volume"].get<int>()) + "%");
    EXPECT_EQ(page["volumeMuted"], false);

    // And in the store file itself, under the settings' own keys.
    EXPECT_EQ(again.store.at("control_type"), "0");
    EXPECT_EQ(again.store.at("quality"), "4");
    EXPECT_EQ(again.store.at("sound_state"), "0");
}

TEST(SettingsRun, KeysAndMouseIsLitOnADesktopAndCanBeChosenAgainAfterButtons) {
    const DataDir dir("keys");
    const GameRun first = play(dir, "Menu", "open-settings.txt", 1.5);
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_EQ(first.report["settings"]["controlType"], "Mouse");
    EXPECT_EQ(first.report["settings"]["page"]["keysAndMouse"], true) << "lit at first";
    EXPECT_EQ(first.report["settings"]["page"]["buttons"], false);

    const GameRun again = play(dir, "Menu", "keys-and-mouse-again.txt", 2.5);
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(again.report["settings"]["controlType"], "Mouse");
    EXPECT_EQ(again.report["settings"]["page"]["keysAndMouse"], true);
    EXPECT_EQ(again.report["settings"]["page"]["buttons"], false);
    EXPECT_EQ(again.store.at("control_type"), "2");
}

TEST(SettingsRun, AFlightIsPausedResumedRestartedAndLeftForTheMenu) {
    const DataDir dir("flight");
    const std::string script = "pause-a-flight.txt";

    const GameRun paused = play(dir, "Mountains", script, 4);
    ASSERT_EQ(paused.status, 0) << paused.output;
    EXPECT_EQ(paused.report["page"], "SettingsPageScript");
    EXPECT_NEAR(paused.report["gameTime"].get<double>(), 3.1, 0.03) << "no game time passes";

    // Paused 3 to 5 (button) and 7 to 8 (back key): 9 s of the run are 6 s of flight.
    const GameRun resumed = play(dir, "Mountains", script, 9);
    ASSERT_EQ(resumed.status, 0) << resumed.output;
    EXPECT_EQ(resumed.report["page"], "GameUIScript");
    EXPECT_NEAR(resumed.report["gameTime"].get<double>(), 6.0, 0.05);
    EXPECT_EQ(loads(resumed.report), std::vector<std::string>{"Mountains"});

    // RESTART at 11: a new world, a new flight; the first flight banked and recorded.
    const GameRun restarted = play(dir, "Mountains", script, 12.5);
    ASSERT_EQ(restarted.status, 0) << restarted.output;
    EXPECT_EQ(restarted.report["page"], "GameUIScript");
    EXPECT_EQ(loads(restarted.report), (std::vector<std::string>{"Mountains", "Mountains"}));
    EXPECT_LT(restarted.report["flight"]["time"].get<double>(), 2.0) << "the clock began again";
    ASSERT_TRUE(restarted.store.count("MountainScores")) << restarted.output;
    const auto list =
        nlohmann::json::parse(restarted.store.at("MountainScores")).at("mountainsScoreEntriesList");
    ASSERT_EQ(list.size(), 1u);
    const int first = list[0]["Score"];
    EXPECT_GT(first, 0);
    // Banked: the first flight at the restart, and the new one as far as it went when the game
    // was quit (each earlier run of the script banked its own flight when it quit).
    const int before = std::stoi(resumed.store.at("Scores"));
    const int second = restarted.report["flight"]["score"];
    EXPECT_NEAR(std::stoi(restarted.store.at("Scores")) - before, first + second, 1);

    // MAIN MENU at 14: the loading page, then the menu scene.
    const GameRun left = play(dir, "Mountains", script, 18);
    ASSERT_EQ(left.status, 0) << left.output;
    EXPECT_EQ(left.report["scene"], "Menu");
    EXPECT_EQ(left.report["page"], "MenuPageScript");
    EXPECT_EQ(loads(left.report), (std::vector<std::string>{"Mountains", "Mountains", "Menu"}));
}

TEST(SettingsRun, TheBackKeyThatClosesTheRestartsInterstitialLeavesTheNewFlightRunning) {
    const DataDir dir("ad");
    const GameRun r = play(dir, "", "restart-under-an-ad.txt", 16, " --test-ads");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(loads(r.report),
              (std::vector<std::string>{"Intro", "Menu", "Mountains", "Mountains"}));
    EXPECT_EQ(r.report["page"], "GameUIScript") << "the back key paused the new flight";
    EXPECT_NEAR(r.report["gameTime"].get<double>(), 15.0, 0.05) << "paused only 12 to 13";
}

}  // namespace
