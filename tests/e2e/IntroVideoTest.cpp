// The intro video through the binary: it plays its length and hands over to the menu, a tap,
// a click, Space or the back key cut it short, and a damaged or missing clip goes straight to
// the menu with one warning.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>
#include "tests/support/BinaryRun.h"

namespace fs = std::filesystem;

namespace {

// What one run leaves behind for a test to look at. The report stays a null JSON value when the
// binary wrote none, and reading a flag out of that would throw, so the tests assert the status
// before they touch the report.
struct IntroRun {
    int status = -1;
    std::string output;
    nlohmann::json report;
};

fs::path scratch(const std::string& name) {
    return testsupport::scratchDir("intro-" + name);
}

// The data folder and the report path both hang off dir, so two calls with the same dir share
// stored data and the later report replaces the earlier one.
IntroRun run(const fs::path& dir, const std::string& args) {
    IntroRun r;
    const auto report = dir / "r.json";
    const testsupport::BinaryRun run = testsupport::runBinary(
        args + " --data-dir " + (dir / "data").string() + " --report " + report.string());
    r.output = run.output;
    r.status = run.status;
    // Parsing a file that is not there would throw; the check lets the caller's status assertion
    // fail with the binary's output instead.
    if (fs::exists(report)) r.report = nlohmann::json::parse(std::ifstream(report));
    return r;
}

TEST(IntroVideo, PlaysItsLengthThenTheMenuLoads) {
    const auto dir = scratch("plays");
    // 4 s of clip at 20 ms frames: still on at 3.9 s, the menu by 4.4 s.
    IntroRun early = run(dir, "--no-render --fixed-frame 20 --frames 195");
    ASSERT_EQ(early.status, 0) << early.output;
    EXPECT_EQ(early.report["scene"], "Intro");
    // 225 frames of 20 ms are 4.5 s, half a second past the end of the clip, which leaves room for
    // the menu to load.
    IntroRun r = run(dir, "--headless --size 320x180 --fixed-frame 20 --frames 225");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.report["scene"], "Menu") << r.output;
    const auto& i = r.report["intro"];
    EXPECT_FALSE(i["skipped"].get<bool>());
    EXPECT_FALSE(i["failed"].get<bool>());
    EXPECT_EQ(i["frame"], i["frameCount"]);
    // 120 frames over 4 s are 30 a second, while the run steps 50 times a second, so clip frames
    // and game frames do not match one to one.
    EXPECT_EQ(i["frameCount"], 120);
    // The tolerance is one 20 ms frame plus a little for rounding, since the end can only be
    // noticed on a frame.
    EXPECT_NEAR(i["endedAt"].get<double>(), 4.0, 0.021) << "never longer than its length";
    EXPECT_GT(i["firstFrameMs"].get<double>(), 0);
    EXPECT_EQ(r.output.find("warning"), std::string::npos) << r.output;
    fs::remove_all(dir);
}

TEST(IntroVideo, ATapAClickSpaceOrBackSkipsIt) {
    const auto dir = scratch("skip");
    struct Case {
        const char* name;
        const char* script;
    };
    // The trailing 0 is a finger index and makes the tap a touch; the same lines without it are a
    // mouse click. Press and release lie 60 ms apart, three frames, so they never fall into the
    // same one.
    const Case cases[] = {
        {"tap", "0.5 pointer down 160 90 0\n0.56 pointer up 160 90 0\n"},
        {"click", "0.5 pointer down 160 90\n0.56 pointer up 160 90\n"},
        {"space", "0.5 key down Space\n0.56 key up Space\n"},
        {"back", "0.5 key down Back\n0.56 key up Back\n"},
    };
    for (const Case& c : cases) {
        const auto script = dir / (std::string(c.name) + ".txt");
        std::ofstream(script) << c.script;
        // 50 frames are only 1 s, so a clip left to play its 4 s would still be on and the scene
        // would not be Menu.
        IntroRun r =
            run(dir, "--no-render --size 320x180 --fixed-frame 20 --frames 50 --input-script " +
                         script.string());
        ASSERT_EQ(r.status, 0) << c.name << r.output;
        EXPECT_EQ(r.report["scene"], "Menu") << c.name;
        const auto& i = r.report["intro"];
        EXPECT_TRUE(i["skipped"].get<bool>()) << c.name;
        EXPECT_NEAR(i["endedAt"].get<double>(), 0.5, 0.021) << c.name;
        EXPECT_EQ(i["frame"], i["frameCount"]) << c.name << ": the end path ran";
    }
    fs::remove_all(dir);
}

TEST(IntroVideo, ADamagedOrMissingClipGoesToTheMenuWithOneWarning) {
    const auto dir = scratch("damaged");
    const fs::path source = WINGSUIT_CONTENT_DIR;
    for (const bool missing : {false, true}) {
        // The game's content, with the intro video replaced by a damaged one (or none).
        const auto content = dir / (missing ? "missing" : "damaged");
        fs::create_directories(content / "Video");
        // Everything but Video is linked, not copied. Video has to be a real folder here, or the
        // damaged clip would be written through the link into the game's own content. The final
        // remove_all deletes the links, not what they point to.
        for (const auto& entry : fs::directory_iterator(source))
            if (entry.path().filename() != "Video")
                fs::create_directory_symlink(entry.path(), content / entry.path().filename());
        if (!missing) std::ofstream(content / "Video" / "intro.mp4") << std::string(4000, 'x');
        // 20 frames are 0.4 s, far less than the clip's length, so the menu cannot have come from
        // playing it through.
        IntroRun r =
            run(dir, "--no-render --fixed-frame 20 --frames 20 --content " + content.string());
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.report["scene"], "Menu") << r.output;
        EXPECT_TRUE(r.report["intro"]["failed"].get<bool>());
        std::size_t warnings = 0;
        // Counts the warnings that mention the video on their own line: the word must come before
        // the next newline. Without a newline after it, find gives npos, the largest value, so a
        // last line still counts.
        for (std::size_t at = r.output.find("[warning]"); at != std::string::npos;
             at = r.output.find("[warning]", at + 1))
            if (r.output.find("video", at) < r.output.find('\n', at)) ++warnings;
        EXPECT_EQ(warnings, 1u) << r.output;
    }
    fs::remove_all(dir);
}

}  // namespace
