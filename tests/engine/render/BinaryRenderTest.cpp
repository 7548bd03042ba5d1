// The wingsuit binary's rendering options, run as a script would: a headless screenshot of the
// test scene, the fall-back from OpenGL 3.3 core to OpenGL ES 3.0, and a clear end when no
// context can be made.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>
#include "tests/support/BinaryRun.h"

namespace {

using RunResult = testsupport::BinaryRun;

RunResult wingsuit(const std::string& env, const std::string& args) {
    // The child picks its own GL (a forced one would hide the fall-back) and stays silent.
    return testsupport::runBinary(args, "env -u WINGSUIT_GL SDL_AUDIODRIVER=dummy " + env);
}

class BinaryRender : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("wingsuit-render-bin-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string args(const std::string& more) const {
        return "--headless --scene RenderTest --data-dir " + (dir / "data").string() + " " + more;
    }
    nlohmann::json report() const {
        std::ifstream in(dir / "r.json");
        return nlohmann::json::parse(in, nullptr, false);
    }
    std::filesystem::path dir;
};

}  // namespace

TEST_F(BinaryRender, HeadlessScreenshotOfTheTestSceneThenQuits) {
    const auto shot = dir / "shot.png";
    // No --frames: a headless run with screenshots ends after the last one.
    const RunResult r =
        wingsuit("", args("--size 480x270 --fixed-frame 20 --screenshot 0.5:" + shot.string() +
                          " --report " + (dir / "r.json").string()));
    ASSERT_EQ(r.status, 0) << r.output;
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(shot.string().c_str(), &w, &h, &n, 3);
    ASSERT_TRUE(px) << "no screenshot written: " << r.output;
    EXPECT_EQ(w, 480);
    EXPECT_EQ(h, 270);
    // Sky at the top (blue above red), ground at the bottom (green above blue).
    const unsigned char* top = px + (5 * w + w / 2) * 3;
    const unsigned char* bottom = px + ((h - 5) * w + w / 4) * 3;
    EXPECT_GT(top[2], top[0]);
    EXPECT_GT(bottom[1], bottom[2]);
    stbi_image_free(px);
    const auto rep = report();
    ASSERT_TRUE(rep.contains("render")) << rep.dump();
    EXPECT_GT(rep["render"]["drawCalls"].get<int>(), 5);
    EXPECT_GT(rep["render"]["triangles"].get<long long>(), 10000);
    EXPECT_NEAR(rep["gameTime"].get<double>(), 0.5, 0.021) << "stopped at the screenshot";
}

TEST_F(BinaryRender, FallsBackToOpenGlEsAndSaysWhy) {
    // Mesa refuses a 3.3 core context when told its desktop GL stops at 3.1.
    const RunResult r =
        wingsuit("MESA_GL_VERSION_OVERRIDE=3.1",
                 args("--size 160x90 --frames 2 --report " + (dir / "r.json").string()));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("OpenGL 3.3 core context could not be created"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("trying OpenGL ES 3.0"), std::string::npos) << r.output;
    const auto rep = report();
    ASSERT_TRUE(rep.contains("render"));
    EXPECT_EQ(rep["render"]["api"].get<std::string>().rfind("OpenGL ES 3.0", 0), 0u);
}

TEST_F(BinaryRender, NoContextAtAllEndsWithOneLineNamingBoth) {
    const RunResult r = wingsuit("MESA_GL_VERSION_OVERRIDE=3.1 MESA_GLES_VERSION_OVERRIDE=2.0",
                                 args("--size 160x90 --frames 2"));
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("no OpenGL context could be created (OpenGL 3.3 core:"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("OpenGL ES 3.0:"), std::string::npos) << r.output;
}

TEST_F(BinaryRender, NoRenderMakesNoContextAndNoRenderReport) {
    const RunResult r =
        wingsuit("", "--no-render --scene RenderTest --frames 3 --data-dir " +
                         (dir / "data").string() + " --report " + (dir / "r.json").string());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("rendering with"), std::string::npos) << r.output;
    EXPECT_FALSE(report().contains("render"));
}
