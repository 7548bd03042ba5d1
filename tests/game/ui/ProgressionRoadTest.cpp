// Progression through the real binary: the countdown keeper in the menu across restarts, a
// suit chosen on the suit page and worn in flight, and the road from a score just short of
// Skylands through a Mountains flight to Skylands open, chosen and flown. Every press is a
// pointer press an input script makes, at the menu's authored places.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stb_image.h>
#include <unistd.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include "tests/support/BinaryRun.h"

namespace {

namespace fs = std::filesystem;

// Places on the menu's pages, in the 1920x1080 reference frame with the origin at the bottom
// left (the pages scale evenly on a 16:9 screen).
struct RefPoint {
    float x, y;
};
constexpr RefPoint kPlay{390, 310}, kWorldButton{185, 155}, kSuitsButton{390, 155},
    kRightArrow{745, 825}, kChoose{430, 145}, kBack{1730, 970}, kEndMenu{1190, 240};

class Script {
  public:
    explicit Script(float scale) : scale_(scale) {}
    Script& press(float t, RefPoint p) {
        const long x = std::lround(p.x * scale_), y = std::lround(p.y * scale_);
        text_ += std::to_string(t) + " pointer down " + std::to_string(x) + " " +
                 std::to_string(y) + "\n" + std::to_string(t + 0.05f) + " pointer up " +
                 std::to_string(x) + " " + std::to_string(y) + "\n";
        return *this;
    }
    Script& key(float t, const std::string& k) {
        text_ += std::to_string(t) + " key down " + k + "\n" + std::to_string(t + 0.05f) +
                 " key up " + k + "\n";
        return *this;
    }
    const std::string& text() const { return text_; }

  private:
    float scale_;
    std::string text_;
};

struct StoredValue {
    int type;  // 0 int, 2 text
    std::string value;
};

class Device {
  public:
    explicit Device(const std::string& name)
        : dir_(fs::temp_directory_path() /
               ("wingsuit-progress-" + name + "-" + std::to_string(::getpid()))) {
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
    }
    ~Device() { fs::remove_all(dir_); }

    // Writes values into the device's settings store before a run.
    void seed(const std::map<std::string, StoredValue>& values) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir_ / "data" / "settings.sqlite3").c_str(), &db), SQLITE_OK);
        sqlite3_exec(db,
                     "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, type "
                     "INTEGER NOT NULL, value) WITHOUT ROWID",
                     nullptr, nullptr, nullptr);
        for (const auto& [k, v] : values) {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings VALUES(?1, ?2, ?3)", -1, &s,
                               nullptr);
            sqlite3_bind_text(s, 1, k.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(s, 2, v.type);
            if (v.type == 0)
                sqlite3_bind_int(s, 3, std::stoi(v.value));
            else
                sqlite3_bind_text(s, 3, v.value.c_str(), -1, SQLITE_TRANSIENT);
            EXPECT_EQ(sqlite3_step(s), SQLITE_DONE) << sqlite3_errmsg(db);
            sqlite3_finalize(s);
        }
        sqlite3_close(db);
    }

    struct Run {
        int status = -1;
        std::string output;
        nlohmann::json report;
        std::map<std::string, std::string> store;
        int storedInt(const std::string& k) const {
            return store.count(k) ? std::stoi(store.at(k)) : -99999;
        }
    };

    Run run(const std::string& args, const std::string& script = {}) {
        std::string cmd = args + " --data-dir " + (dir_ / "data").string() + " --report " +
                          (dir_ / "r.json").string();
        if (!script.empty()) {
            std::ofstream(dir_ / "s.txt") << script;
            cmd += " --input-script " + (dir_ / "s.txt").string();
        }
        Run r;
        const testsupport::BinaryRun run = testsupport::runBinary(cmd);
        r.output = run.output;
        r.status = run.status;
        if (std::ifstream in(dir_ / "r.json"); in)
            r.report = nlohmann::json::parse(in, nullptr, false);
        r.store = testsupport::readStore(dir_ / "data");
        return r;
    }
    fs::path file(const std::string& name) const { return dir_ / name; }

  private:
    fs::path dir_;
};

std::vector<std::string> loads(const nlohmann::json& report) {
    std::vector<std::string> out;
    for (const auto& l : report["loads"]) out.push_back(l["scene"]);
    return out;
}

// The local date and time `secondsAgo` before now, in the store's text form.
std::string localTimeAgo(long secondsAgo) {
    const std::time_t t = std::time(nullptr) - secondsAgo;
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

TEST(Progression, TheCountdownRunsInTheMenuFromTheFirstRunAcrossRestarts) {
    Device d("countdown");
    const Device::Run first = d.run("--fixed-frame 20 --no-render --scene Menu --seconds 3");
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_TRUE(first.store.count("InsertTimeData")) << "the first run is recorded";
    EXPECT_EQ(first.storedInt("ConstatnInt"), 1);
    // 14400 at the start, the first tick at once and one a second: 14397 after 3 s; a second
    // of slack for the wall clock turning over while the menu loads.
    EXPECT_GE(first.storedInt("Time"), 14396);
    EXPECT_LE(first.storedInt("Time"), 14397);

    const Device::Run second = d.run("--fixed-frame 20 --no-render --scene Menu --seconds 1");
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(second.store.at("InsertTimeData"), first.store.at("InsertTimeData"))
        << "recorded once per device";
    EXPECT_LE(second.storedInt("Time"), 14399);
    EXPECT_GE(second.storedInt("Time"), 14390) << "counted again from the first run";

    // A first run three hours ago leaves an hour; four hours and a minute ago, Winter is open.
    const struct {
        long ago;
        int low, high;
    } cases[] = {{3 * 3600, 3590, 3599}, {4 * 3600 + 60, -65, -58}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ago);
        d.seed({{"InsertTimeData", {2, localTimeAgo(c.ago)}}});
        const Device::Run r = d.run("--fixed-frame 20 --no-render --scene Menu --seconds 1");
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_GE(r.storedInt("Time"), c.low);
        EXPECT_LE(r.storedInt("Time"), c.high);
    }
}

// The colour of the pixels that differ between two same-sized RGBA images, and where they are.
struct Difference {
    int pixels = 0;
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
    double red[2] = {0, 0}, blue[2] = {0, 0};  // summed over the differing pixels, per image
};

Difference compare(const fs::path& a, const fs::path& b) {
    int w = 0, h = 0, n = 0, w2 = 0, h2 = 0;
    unsigned char* pa = stbi_load(a.c_str(), &w, &h, &n, 4);
    unsigned char* pb = stbi_load(b.c_str(), &w2, &h2, &n, 4);
    Difference d;
    if (pa && pb && w == w2 && h == h2)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned char* p = pa + (y * w + x) * 4;
                const unsigned char* q = pb + (y * w + x) * 4;
                int m = 0;
                for (int c = 0; c < 3; ++c) m = std::max(m, std::abs(p[c] - q[c]));
                if (m <= 25) continue;
                ++d.pixels;
                d.minX = std::min(d.minX, x), d.maxX = std::max(d.maxX, x);
                d.minY = std::min(d.minY, y), d.maxY = std::max(d.maxY, y);
                d.red[0] += p[0], d.red[1] += q[0], d.blue[0] += p[2], d.blue[1] += q[2];
            }
    stbi_image_free(pa);
    stbi_image_free(pb);
    return d;
}

TEST(Progression, TheSuitChosenOnTheSuitPageIsWornInFlight) {
    // All suits open; SUITS, the right arrow `steps` times, WEAR, BACK, PLAY; a frame of the
    // flight at the same moment in both runs. Blaze (1) burns orange, Moonchase (9) is night blue.
    const float scale = 1.0f / 3.0f;  // 640x360
    auto fly = [&](const std::string& name, int steps) {
        Device d(name);
        d.seed({{"Scores", {0, "50000"}}});
        Script s(scale);
        s.press(1.0f, kSuitsButton);
        for (int i = 0; i < steps; ++i) s.press(1.5f + 0.2f * static_cast<float>(i), kRightArrow);
        s.press(3.5f, kChoose).press(3.8f, kBack).press(4.3f, kPlay);
        const fs::path shot = fs::temp_directory_path() /
                              ("wingsuit-progress-" + name + std::to_string(::getpid()) + ".png");
        const Device::Run r = d.run(
            "--fixed-frame 50 --headless --size 640x360 --scene Menu --seconds 9.2 "
            "--screenshot 9:" +
                shot.string(),
            s.text());
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.storedInt("current_suit_type"), steps) << "chosen on the page";
        EXPECT_EQ(r.report["scene"], "Mountains");
        return shot;
    };
    const fs::path blaze = fly("blaze", 1), moon = fly("moon", 9);
    const Difference d = compare(blaze, moon);
    fs::remove(blaze);
    fs::remove(moon);
    ASSERT_GT(d.pixels, 20) << "the aviator looks the same in both suits";
    // Only the aviator differs: the same flight, the same world, in the middle of the picture.
    EXPECT_GT(d.minX, 640 * 3 / 10);
    EXPECT_LT(d.maxX, 640 * 7 / 10);
    EXPECT_GT(d.minY, 360 * 3 / 10);
    EXPECT_LT(d.maxY, 360 * 7 / 10);
    EXPECT_GT(d.red[0] - d.blue[0], 0) << "Blaze is warm";
    EXPECT_GT(d.blue[1] - d.red[1], 0) << "Moonchase is blue";
}

TEST(Progression, SkylandsOpensOnTheWayChosenAndFlown) {
    // 2900 banked, 100 short of Skylands. Browsing to it and pressing where the button would
    // be chooses nothing (the lock panel is there); the Mountains flight banks enough; then
    // Skylands is chosen and PLAY flies it.
    Device d("skylands");
    d.seed({{"Scores", {0, "2900"}}, {"Time", {0, "5000"}}});
    Script s(720.0f / 1080.0f);  // --no-render frames are 1280x720
    s.press(1.0f, kWorldButton).press(1.5f, kRightArrow).press(2.0f, kRightArrow);
    s.press(2.5f, kChoose).press(3.0f, kBack).press(4.0f, kPlay);
    // The flight glides to the ground; the end page comes 5 s after the crash, under an
    // interstitial that the back key closes.
    s.key(36.0f, "Escape").press(37.0f, kEndMenu);
    // This time one step by the arrow key and back to the menu by the back key.
    s.press(39.0f, kWorldButton).press(39.5f, kRightArrow).key(40.0f, "RightArrow");
    s.press(40.5f, kChoose).key(41.0f, "Escape").press(42.0f, kPlay);
    const Device::Run r = d.run("--fixed-frame 20 --no-render --scene Menu --seconds 50", s.text());
    ASSERT_EQ(r.status, 0) << r.output;
    const auto l = loads(r.report);
    ASSERT_GE(l.size(), 3u) << r.output;
    EXPECT_EQ(l[1], "Mountains") << "Skylands was locked before the flight";
    EXPECT_EQ(l[2], "Menu");
    EXPECT_GE(r.storedInt("Scores"), 3000) << "the flight carried the total past Skylands";
    ASSERT_EQ(l.size(), 4u) << r.output;
    if (fs::exists(fs::path(WINGSUIT_SOURCE_DIR) / "content/Scenes/Skylands.json")) {
        EXPECT_EQ(r.storedInt("current_world_type"), 2) << "Skylands chosen";
        EXPECT_EQ(l[3], "Skylands");
        EXPECT_EQ(r.report["scene"], "Skylands");
        EXPECT_TRUE(r.report.contains("flight")) << "flying Skylands";
    } else {
        // Skylands is not built yet: it is "coming soon", so nothing is chosen and Play flies
        // Mountains again rather than leading to a missing scene.
        EXPECT_FALSE(r.store.count("current_world_type") && r.storedInt("current_world_type") == 2);
        EXPECT_EQ(l[3], "Mountains");
    }
}

}  // namespace
