// The comfort settings through the binary: the pause page's COMFORT panel, each slider pushed
// to one end, the flight resumed and photographed. The report's settings.comfort gives the
// stored values and what they did (field of view, camera distance, display scale).
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/BinaryRun.h"

namespace {

namespace fs = std::filesystem;

fs::path runDir(const std::string& name) {
    const auto d = fs::temp_directory_path() /
                   ("wingsuit-e2e-comfort-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

// 640x360: the page's points are half those of a 1280x720 screen. `x` is where every slider
// is pressed (its far left or far right end); no x leaves the panel unopened.
std::string comfortScript(int x) {
    std::string s = "5.0 key down Escape\n5.05 key up Escape\n";
    if (x > 0) {
        s += "5.3 pointer down 525 304\n5.35 pointer up 525 304\n";
        const int rows[] = {262, 224, 187, 150, 112};
        double t = 5.6;
        for (int y : rows) {
            s += std::to_string(t) + " pointer down " + std::to_string(x) + " " +
                 std::to_string(y) + "\n" + std::to_string(t + 0.05) + " pointer up " +
                 std::to_string(x) + " " + std::to_string(y) + "\n";
            t += 0.1;
        }
        s += "6.4 pointer down 320 62\n6.45 pointer up 320 62\n";  // DONE
    }
    s += "6.7 pointer down 170 62\n6.75 pointer up 170 62\n";  // RESUME
    return s;
}

struct Shot {
    nlohmann::json report;
    long orangeTop = 0;  // the score's orange digits in the top quarter of the picture
};

Shot fly(const fs::path& dir, const std::string& script) {
    std::ofstream(dir / "s.txt") << script;
    const std::string args =
        "--headless --size 640x360 --scene Mountains --fixed-frame 20 "
        "--seconds 9.1 --data-dir " +
        (dir / "data").string() + " --input-script " + (dir / "s.txt").string() + " --report " +
        (dir / "r.json").string() + " --screenshot 9.0:" + (dir / "flight.png").string();
    const testsupport::BinaryRun run = testsupport::runBinary(args);
    // What the run printed is the only trace of why it failed.
    EXPECT_TRUE(run.ok()) << args << "\nexited " << run.status << ":\n"
                          << run.output.substr(run.output.size() > 6000 ? run.output.size() - 6000
                                                                        : 0);
    Shot s;
    s.report = testsupport::readJson(dir / "r.json");
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load((dir / "flight.png").c_str(), &w, &h, &n, 3);
    EXPECT_NE(px, nullptr);
    if (!px) return s;
    for (int y = 0; y < h / 4; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = px + (y * w + x) * 3;
            if (p[0] > 200 && p[1] > 100 && p[1] < 175 && p[2] < 100) ++s.orangeTop;
        }
    stbi_image_free(px);
    return s;
}

TEST(Comfort, EachExtremeChangesTheViewAndTheDisplayAndIsStored) {
    const auto defDir = runDir("default"), minDir = runDir("min"), maxDir = runDir("max");
    const Shot def = fly(defDir, comfortScript(0));
    const Shot lo = fly(minDir, comfortScript(336));
    const Shot hi = fly(maxDir, comfortScript(544));
    const auto& d = def.report["settings"]["comfort"];
    const auto& l = lo.report["settings"]["comfort"];
    const auto& u = hi.report["settings"]["comfort"];

    struct Expect {
        const char* key;
        double byDefault, min, max;
    };
    for (const Expect& e : {Expect{"fovStrength", 1, 0, 1}, Expect{"cameraDistance", 1, 0.6, 1.6},
                            Expect{"cameraShake", 0, 0, 1}, Expect{"speedStreaks", 1, 0, 1},
                            Expect{"hudSize", 1, 0.75, 1.4}}) {
        EXPECT_NEAR(d[e.key].get<double>(), e.byDefault, 1e-4) << e.key;
        EXPECT_NEAR(l[e.key].get<double>(), e.min, 1e-4) << e.key;
        EXPECT_NEAR(u[e.key].get<double>(), e.max, 1e-4) << e.key;
    }
    // A calm view stays near 70 degrees at speed; the full law widens it.
    EXPECT_NEAR(l["fieldOfView"].get<double>(), 70.0, 3.0) << l.dump();
    EXPECT_GT(d["fieldOfView"].get<double>(), 90.0) << d.dump();
    EXPECT_NEAR(u["fieldOfView"].get<double>(), d["fieldOfView"].get<double>(), 2.0);
    EXPECT_LT(l["cameraToAviator"].get<double>(), d["cameraToAviator"].get<double>() - 2);
    EXPECT_GT(u["cameraToAviator"].get<double>(), d["cameraToAviator"].get<double>() + 2);
    EXPECT_NEAR(d["hudScale"].get<double>(), 1.0, 1e-4);
    EXPECT_NEAR(l["hudScale"].get<double>(), 0.75, 1e-3);
    EXPECT_NEAR(u["hudScale"].get<double>(), 1.4, 1e-3);
    // The score's digits grow and shrink with the display, and at its largest nothing of the
    // display overlaps.
    EXPECT_LT(lo.orangeTop * 1.3, def.orangeTop) << lo.orangeTop << " " << def.orangeTop;
    EXPECT_GT(hi.orangeTop, def.orangeTop * 1.4) << hi.orangeTop << " " << def.orangeTop;
    for (const Shot* s : {&def, &lo, &hi})
        EXPECT_TRUE(s->report["layout"]["faults"].empty()) << s->report["layout"].dump();

    // Stored like the other settings: the next start of the game keeps them.
    std::ofstream(maxDir / "s.txt") << "";
    const std::string again = std::string(WINGSUIT_BINARY) +
                              " --no-render --scene Mountains --fixed-frame 20 --seconds 1 "
                              "--data-dir " +
                              (maxDir / "data").string() + " --report " +
                              (maxDir / "again.json").string() + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(again.c_str()), 0);
    const auto next = nlohmann::json::parse(std::ifstream(maxDir / "again.json"));
    EXPECT_NEAR(next["settings"]["comfort"]["cameraDistance"].get<double>(), 1.6, 1e-4);
    EXPECT_NEAR(next["settings"]["comfort"]["hudSize"].get<double>(), 1.4, 1e-4);
    for (const auto& dir : {defDir, minDir, maxDir}) fs::remove_all(dir);
}

}  // namespace
