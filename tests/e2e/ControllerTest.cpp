// A game controller and the keyboard through the binary: a flight flown with the controller
// alone (the stick steers, a trigger boosts, B opens the canopy), the pages walked with keys and
// the controller from the menu through the settings to a flight and back, and a key rebound on
// the settings page that steers the next flight after a restart.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

struct Run {
    fs::path dir;
    nlohmann::json report;
};

fs::path scratch(const std::string& name) {
    const auto dir =
        fs::temp_directory_path() / ("wingsuit-e2e-pad-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Runs the binary on `script` with its settings store in `data`.
nlohmann::json run(const fs::path& dir, const fs::path& data, const std::string& scene,
                   const std::string& script, double seconds) {
    std::ofstream(dir / "s.txt") << script;
    const std::string cmd = std::string(WINGSUIT_BINARY) + " --no-render --scene " + scene +
                            " --fixed-frame 20 --seconds " + std::to_string(seconds) +
                            " --data-dir " + data.string() + " --input-script " +
                            (dir / "s.txt").string() + " --report " + (dir / "r.json").string() +
                            " > " + (dir / "log").string() + " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return nlohmann::json::parse(std::ifstream(dir / "r.json"));
}

// "T key down K" and "T+0.05 key up K" for each key, one every `step` seconds from `t`.
std::string keys(double t, const std::vector<std::string>& names, double step = 0.3) {
    std::string s;
    char line[96];
    for (const auto& k : names) {
        std::snprintf(line, sizeof line, "%.2f key down %s\n%.2f key up %s\n", t, k.c_str(),
                      t + 0.05, k.c_str());
        s += line;
        t += step;
    }
    return s;
}
// The same for a controller's buttons.
std::string buttons(double t, const std::vector<std::string>& names, double step = 0.3) {
    std::string s;
    char line[112];
    for (const auto& b : names) {
        std::snprintf(line, sizeof line, "%.2f pad button %s down\n%.2f pad button %s up\n", t,
                      b.c_str(), t + 0.05, b.c_str());
        s += line;
        t += step;
    }
    return s;
}

double endX(const nlohmann::json& r) {
    return r["flight"]["end"][0].get<double>();
}

TEST(ControllerFlight, TheStickSteersATriggerBoostsAndBOpensTheCanopy) {
    const auto dir = scratch("flight");
    const auto still = run(dir, dir / "d0", "FlightRange", "# nothing\n", 12);
    ASSERT_EQ(still["flight"]["state"], "Fly") << still["flight"].dump();
    // Once gliding: the stick pushed right, then forward (a dive).
    const auto right = run(dir, dir / "d1", "FlightRange", "4.0 pad axis LeftX 1\n", 12);
    EXPECT_GT(endX(right), endX(still) + 50) << "turned right";
    const auto dive = run(dir, dir / "d2", "FlightRange", "4.0 pad axis LeftY 1\n", 12);
    EXPECT_GT(dive["flight"]["bestSpeed"].get<double>(),
              still["flight"]["bestSpeed"].get<double>() + 10);
    // The trigger holds the boost exactly as the boost key does.
    const auto trigger = run(dir, dir / "d3", "FlightRange",
                             "4.0 pad axis RightTrigger 1\n5.0 pad axis RightTrigger 0\n", 12);
    const auto space =
        run(dir, dir / "d4", "FlightRange", "4.0 key down Space\n5.0 key up Space\n", 12);
    EXPECT_EQ(trigger["flight"]["end"], space["flight"]["end"]);
    EXPECT_GT(trigger["flight"]["distance"].get<double>(),
              still["flight"]["distance"].get<double>());
    EXPECT_FALSE(trigger["flight"]["parachute"].get<bool>());
    const auto canopy = run(dir, dir / "d5", "FlightRange", buttons(5.0, {"B"}), 8);
    EXPECT_TRUE(canopy["flight"]["parachute"].get<bool>());
    EXPECT_FALSE(still["flight"]["parachute"].get<bool>());
    fs::remove_all(dir);
}

TEST(ControllerFlight, WithoutAControllerTheFlightIsAsBefore) {
    // Controller axes at rest (inside the dead zone) change nothing.
    const auto dir = scratch("rest");
    const auto still = run(dir, dir / "d0", "FlightRange", "# nothing\n", 8);
    const auto rest =
        run(dir, dir / "d1", "FlightRange", "1.5 pad axis LeftX 0.1\n1.5 pad axis LeftY -0.1\n", 8);
    EXPECT_EQ(rest["flight"]["end"], still["flight"]["end"]);
    fs::remove_all(dir);
}

TEST(PageNavigation, KeysAndAControllerWalkFromTheMenuThroughTheSettingsToAFlightAndBack) {
    const auto dir = scratch("pages");
    // Menu: Down shows the ring on PLAY, Down to SUITS, Right to SETTINGS, Return opens it;
    // Escape goes back; Return presses the focus again (SETTINGS), the pad's B goes back; Up to
    // PLAY and the pad's A flies. In flight Start pauses, B resumes, Start pauses again, and
    // right twice then A on the pause page is MAIN MENU.
    std::string s = keys(1.0, {"Down", "Down", "Right", "Return", "Escape", "Return"});
    s += buttons(3.0, {"B"});
    s += keys(3.5, {"Up"});
    s += buttons(4.0, {"A"});
    s += buttons(9.0, {"Start", "B", "Start", "DpadRight", "DpadRight", "A"});
    const auto r = run(dir, dir / "d", "Menu", s, 14);
    const std::vector<std::string> pages = r["pageHistory"];
    const std::vector<std::string> expected = {"MenuPageScript", "SettingsPageScript",
                                               "MenuPageScript", "SettingsPageScript",
                                               "MenuPageScript", "LoadingPageScript"};
    ASSERT_GE(pages.size(), expected.size()) << r["pageHistory"].dump();
    EXPECT_EQ(std::vector<std::string>(pages.begin(), pages.begin() + 6), expected)
        << r["pageHistory"].dump();
    std::vector<std::string> loads;
    for (const auto& l : r["loads"]) loads.push_back(l["scene"]);
    EXPECT_EQ(loads, (std::vector<std::string>{"Menu", "Mountains", "Menu"})) << r["loads"];
    // In the world (which opens on the flight): pause, flight, pause, then the loading page to
    // the menu.
    std::string tail;
    for (std::size_t i = 6; i < pages.size(); ++i) tail += pages[i] + " ";
    EXPECT_EQ(tail,
              "SettingsPageScript GameUIScript SettingsPageScript LoadingPageScript "
              "MenuPageScript ");
    EXPECT_EQ(r["scene"], "Menu");
    fs::remove_all(dir);
}

TEST(KeyRemapping, AKeyReboundOnTheSettingsPageSteersTheNextFlightAfterARestart) {
    const auto dir = scratch("remap");
    const auto data = dir / "d";
    // Menu -> SETTINGS by keys; a click on KEYS (at the CONTROLS heading); Return shows the
    // ring on DIVE, Return chooses it, I is its new key; Escape closes the panel, Escape the page.
    const std::string remap = keys(1.0, {"Down", "Down", "Right", "Return"}) +
                              "2.2 pointer down 550 500\n2.25 pointer up 550 500\n" +
                              keys(2.5, {"Return", "Return", "I", "Escape", "Escape"});
    const auto menu = run(dir, data, "Menu", remap, 6);
    EXPECT_EQ(menu["settings"]["keys"]["DIVE"], "I") << menu["settings"]["keys"].dump();
    EXPECT_EQ(menu["settings"]["keys"]["CLIMB"], "S");
    EXPECT_EQ(menu["page"], "MenuPageScript");

    // A new run on the same store: I dives, W no longer does.
    const auto hold = [](const char* key) {
        return std::string("4 key down ") + key + "\n11 key up " + key + "\n";
    };
    const auto byI = run(dir, data, "FlightRange", hold("I"), 12);
    const auto byW = run(dir, data, "FlightRange", hold("W"), 12);
    const auto still = run(dir, data, "FlightRange", "# nothing\n", 12);
    EXPECT_EQ(byI["settings"]["keys"]["DIVE"], "I");
    EXPECT_EQ(byW["flight"]["end"], still["flight"]["end"]) << "W is no key of the flight now";
    EXPECT_GT(byI["flight"]["bestSpeed"].get<double>(),
              still["flight"]["bestSpeed"].get<double>() + 5)
        << "diving";
    fs::remove_all(dir);
}

}  // namespace
