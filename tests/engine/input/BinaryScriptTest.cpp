// The binary with --input-script: a good script runs, a malformed line stops it at once.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Runs the built program through the shell and judges it by exit status and printed text.
// runWingsuit() returns both, with -1 as the status when the pipe cannot be opened or the program
// did not exit normally, as after a signal. The test writes the same script file twice, first
// malformed and then good.
std::pair<int, std::string> runWingsuit(const std::string& args) {
    // popen reads standard output only, so error output is folded into it.
    const std::string cmd = std::string(WINGSUIT_BINARY) + " " + args + " 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return {-1, out};
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    const int st = pclose(p);
    return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, out};
}

TEST(BinaryInputScript, AMalformedLineEndsTheRunNamingFileAndLine) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("wingsuit-input-script-e2e-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto script = dir / "bad.txt";
    // Thirty frames of 16.667 ms end at 0.5 s, before the bad line's 1.0 s, so the error cannot
    // wait for its time to come.
    std::ofstream(script) << "# demo\n0.5 key down Space\n1.0 key up Spcae\n";
    const auto [status, out] =
        runWingsuit("--no-render --scene Sandbox --fixed-frame 16.667 --frames 30 --data-dir " +
                    (dir / "data").string() + " --input-script " + script.string());
    EXPECT_EQ(status, 2) << out;
    EXPECT_NE(out.find("wingsuit: input script " + script.string() + " line 3: unknown key"),
              std::string::npos)
        << out;

    // Opening the file again empties it. Ninety frames last 1.5 s, past the last event at 1.0 s.
    std::ofstream(script) << "0.5 key down Space\n1.0 key up Space\n0.2 tilt 0 -0.75 -0.66\n";
    const auto [ok, out2] =
        runWingsuit("--no-render --scene Sandbox --fixed-frame 16.667 --frames 90 --data-dir " +
                    (dir / "data").string() + " --input-script " + script.string());
    EXPECT_EQ(ok, 0) << out2;
    // The settings store lives in the data folder.
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "settings.sqlite3"));
    std::filesystem::remove_all(dir);
}

}  // namespace
