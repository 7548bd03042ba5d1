// Photo mode through the binary: PHOTO on the pause page, a drag turning the camera around the
// aviator, SAVE PNG writing the view to the pictures folder (XDG_PICTURES_DIR) and saying
// where, BACK returning to the pause page; two fingers spreading or closing bring the camera
// nearer or further.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// Two runs of the binary share one script file and one command prefix. The first stops while photo
// mode is still open, to look at the saved picture; the second replays the same steps with BACK
// added at the end.
TEST(PhotoMode, SavesTheTurnedViewToThePicturesFolderAndReturnsToThePausePage) {
    const auto dir =
        fs::temp_directory_path() / ("wingsuit-e2e-photo-" + std::to_string(::getpid()));
    // A folder left by an earlier process with the same id could hold an old picture or report, so
    // the test starts from an empty one.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // 640x360: half the points of a 1280x720 screen.
    std::ofstream(dir / "s.txt") << "3.0 key down Escape\n3.05 key up Escape\n"
                                    "3.3 pointer down 110 304\n3.35 pointer up 110 304\n"
                                    "3.5 pointer down 320 200\n3.55 pointer move 350 200\n"
                                    "3.6 pointer move 380 205\n3.65 pointer up 380 205\n"
                                    "4.0 pointer down 431 30\n4.05 pointer up 431 30\n";
    // The variable assignment in front works because std::system hands the line to a shell, which
    // sets it for this one command. The run length and report path are left out because they
    // differ between the two runs.
    const std::string base =
        "XDG_PICTURES_DIR=" + (dir / "pictures").string() + " " + WINGSUIT_BINARY +
        " --headless --size 640x360 --scene Mountains --fixed-frame 20"
        " --data-dir " +
        (dir / "data").string() + " --input-script " + (dir / "s.txt").string();
    // SAVE PNG is pressed at 4.0 s and released at 4.05 s; stopping at 4.5 s leaves time for the
    // file to be written.
    ASSERT_EQ(std::system((base + " --seconds 4.5 --report " + (dir / "r.json").string() + " > " +
                           (dir / "log").string() + " 2>&1")
                              .c_str()),
              0);
    const auto photo = nlohmann::json::parse(std::ifstream(dir / "r.json"))["photo"];
    ASSERT_TRUE(photo.is_object());
    EXPECT_TRUE(photo["active"].get<bool>());
    EXPECT_GT(photo["turnedDegrees"].get<double>(), 5.0) << "the drag turned the camera";
    const fs::path saved = photo["saved"].get<std::string>();
    EXPECT_EQ(saved.parent_path(), dir / "pictures");
    EXPECT_EQ(photo["message"], "Saved to " + saved.string());
    int w = 0, h = 0, n = 0;
    // Decoding the file shows it is a complete image, not just a name on disk. The 3 asks for RGB
    // pixels, while n receives the channel count stored in the file. The buffer belongs to the
    // caller until stbi_image_free.
    unsigned char* px = stbi_load(saved.c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr) << saved;
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 360);
    stbi_image_free(px);

    // BACK: the pause page again, photo mode over.
    std::ofstream(dir / "s.txt", std::ios::app)
        << "4.6 pointer down 522 30\n4.65 pointer up 522 30\n";
    // A new process starts from the beginning, so the script was appended to, not replaced: the
    // earlier steps bring it back into photo mode before BACK at 4.6 s. The length grows to 5 s to
    // reach that tap.
    ASSERT_EQ(std::system((base + " --seconds 5 --report " + (dir / "r2.json").string() + " > " +
                           (dir / "log2").string() + " 2>&1")
                              .c_str()),
              0);
    const auto r2 = nlohmann::json::parse(std::ifstream(dir / "r2.json"));
    EXPECT_FALSE(r2["photo"]["active"].get<bool>());
    EXPECT_EQ(r2["page"], "SettingsPageScript");
    EXPECT_TRUE(r2["settings"]["page"]["visible"].get<bool>());
    fs::remove_all(dir);
}

TEST(PhotoMode, TwoFingersSpreadingBringTheCameraNearerAndClosingTakeItAway) {
    const auto dir =
        fs::temp_directory_path() / ("wingsuit-e2e-pinch-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The camera's distance after PHOTO and two fingers moving from `from` to `to` pixels apart
    // about the screen's middle (640x360).
    auto distanceAfter = [&](int from, int to) {
        // Both fingers sit evenly about x = 320. For 60 to 300 they start at 290 and 350, pass 230
        // and 410 half way, and end at 170 and 470. Even distances keep the halves exact.
        const int a0 = 320 - from / 2, b0 = 320 + from / 2, a1 = 320 - to / 2, b1 = 320 + to / 2;
        // Opening the file truncates it, so each call replaces the script before it. The last
        // number on a pointer line is the finger, 0 or 1, and both go down at 3.5 s so that they
        // count as a pair.
        std::ofstream(dir / "s.txt")
            << "3.0 key down Escape\n3.05 key up Escape\n"
               "3.3 pointer down 110 304\n3.35 pointer up 110 304\n"
            << "3.5 pointer down " << a0 << " 200 0\n3.5 pointer down " << b0 << " 200 1\n"
            << "3.6 pointer move " << (a0 + a1) / 2 << " 200 0\n3.6 pointer move " << (b0 + b1) / 2
            << " 200 1\n"
            << "3.7 pointer move " << a1 << " 200 0\n3.7 pointer move " << b1 << " 200 1\n"
            << "3.8 pointer up " << a1 << " 200 0\n3.8 pointer up " << b1 << " 200 1\n";
        const std::string cmd =
            std::string(WINGSUIT_BINARY) +
            " --headless --size 640x360 --scene Mountains --fixed-frame 20"
            " --seconds 4 --data-dir " +
            (dir / "data").string() + " --input-script " + (dir / "s.txt").string() + " --report " +
            (dir / "r.json").string() + " > " + (dir / "log").string() + " 2>&1";
        // EXPECT, not ASSERT: the lambda returns a value, and a fatal assertion can only return
        // from a void function.
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        const auto photo = nlohmann::json::parse(std::ifstream(dir / "r.json"))["photo"];
        EXPECT_TRUE(photo["active"].get<bool>());
        return photo["distance"].get<double>();
    };
    // The baseline has the same taps and two fingers that keep their distance, so the comparisons
    // below measure only the change in the gap, whatever distance photo mode starts from.
    const double still = distanceAfter(100, 100);
    const double spread = distanceAfter(60, 300);
    const double closed = distanceAfter(300, 60);
    // The full unit of margin on either side keeps a tiny drift from passing as a pinch.
    EXPECT_LT(spread, still - 1.0);
    EXPECT_GT(closed, still + 1.0);
    fs::remove_all(dir);
}

}  // namespace
