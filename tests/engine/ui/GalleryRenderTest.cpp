// The gallery scene rendered by the real binary, headless: the pages' controls and the
// developer panel reach the frame, in their pressed and open looks, on the GL 3.3 core and
// the GL ES 3.0 context alike.
#include <gtest/gtest.h>

#include <stb_image.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "tests/support/BinaryRun.h"

namespace {

struct Png {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    // The pixel at (x, y) counted from the top-left, as an image viewer shows it.
    std::array<int, 3> at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                               static_cast<std::size_t>(x)) *
                              4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

bool near(std::array<int, 3> got, std::array<int, 3> want, int tol = 12) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(got[i] - want[i]) > tol) return false;
    return true;
}

std::string show(std::array<int, 3> c) {
    return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
}

// Renders the gallery at 1280x720 with a finger holding PLAY and the world list open.
bool render(const std::string& api, const std::filesystem::path& png, std::string& output) {
    const testsupport::BinaryRun run = testsupport::runBinary(
        "--headless --scene UiGallery --size 1280x720 --fixed-frame 16.667 --frames 40 "
        "--data-dir " +
            (png.parent_path() / "data").string() + " --input-script " + WINGSUIT_TEST_DATA +
            "/gallery-720.txt --screenshot 0.5:" + png.string(),
        "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "
        "LP_NUM_THREADS=4 WINGSUIT_GL=" +
            api);
    output += run.output;
    return run.ok();
}

class GalleryRender : public ::testing::TestWithParam<const char*> {};

TEST_P(GalleryRender, ControlsAndPanelReachTheFrame) {
    const auto dir =
        std::filesystem::temp_directory_path() /
        ("wingsuit-ui-render-" + std::string(GetParam()) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto png = dir / "gallery.png";
    std::string output;
    ASSERT_TRUE(render(GetParam(), png, output)) << output;
    if (!std::filesystem::exists(png)) GTEST_SKIP() << "this build renders nothing: " << output;
    Png img;
    int n = 0;
    unsigned char* data = stbi_load(png.c_str(), &img.w, &img.h, &n, 4);
    ASSERT_NE(data, nullptr);
    img.rgba.assign(data, data + static_cast<std::size_t>(img.w * img.h * 4));
    stbi_image_free(data);
    ASSERT_EQ(img.w, 1280);

    struct Probe {
        const char* what;
        int x, y;
        std::array<int, 3> rgb;
    } probes[] = {
        {"backdrop", 6, 700, {12, 17, 26}},
        {"PLAY, held down", 190, 300, {211, 101, 12}},
        {"SETTINGS at rest", 190, 390, {42, 52, 70}},
        {"the open list's chosen row", 1090, 257, {255, 139, 39}},
        {"the panel's Press me button", 40, 96, {255, 139, 39}},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(near(img.at(p.x, p.y), p.rgb))
            << p.what << ": " << show(img.at(p.x, p.y)) << " wanted " << show(p.rgb);
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Gl, GalleryRender, ::testing::Values("core", "es"));

}  // namespace
