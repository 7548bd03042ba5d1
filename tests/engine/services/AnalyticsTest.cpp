// Analytics events as JSON lines in the data folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/DateTime.h"
#include "engine/services/Analytics.h"

namespace fs = std::filesystem;
using engine::Analytics;

namespace {

// Parses each line by itself. The parser throws on bad input, so an event split over two lines
// fails the test here.
std::vector<nlohmann::json> lines(const fs::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string l; std::getline(in, l);) out.push_back(nlohmann::json::parse(l));
    return out;
}

TEST(Analytics, EachEventIsOneJsonLineAppendedToTheFile) {
    // The process id keeps test runs at the same time out of each other's folder.
    const auto dir = fs::temp_directory_path() / ("wingsuit-analytics-" + std::to_string(getpid()));
    fs::remove_all(dir);
    // Fixes the clock so that the time written in the first line can be compared exactly.
    engine::setFixedNow(engine::DateTime{2026, 12, 23, 2, 15, 51});
    Analytics::open(dir);
    EXPECT_EQ(Analytics::file(), dir / "analytics.jsonl");
    EXPECT_TRUE(Analytics::sendEvent("2020_android_start"));
    EXPECT_TRUE(Analytics::sendEvent("2020_android_", {{"world", "Mountains"}, {"score", 973}}));
    // The newline has to be escaped in the JSON, or this event would take up two lines of the
    // file.
    EXPECT_TRUE(Analytics::sendEvent("quote\"and\nnewline"));
    // Parameters must be an object; an array is refused and leaves no line behind.
    EXPECT_FALSE(Analytics::sendEvent("bad", nlohmann::json::array({1, 2})));
    Analytics::close();
    EXPECT_FALSE(Analytics::sendEvent("after close"));
    // A new run appends.
    Analytics::open(dir);
    EXPECT_TRUE(Analytics::sendEvent("second run"));
    Analytics::close();
    // Releases the fixed clock so that later tests in this process do not inherit it.
    engine::setFixedNow(std::nullopt);

    const auto l = lines(dir / "analytics.jsonl");
    // Six events were tried; the array and the one sent after closing are missing, and the second
    // `open` kept the first three.
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[0], (nlohmann::json{{"time", "2026-12-23 02:15:51"},
                                    {"name", "2020_android_start"},
                                    {"params", nlohmann::json::object()}}));
    EXPECT_EQ(l[1]["params"]["world"], "Mountains");
    EXPECT_EQ(l[1]["params"]["score"], 973);
    EXPECT_EQ(l[2]["name"], "quote\"and\nnewline");
    EXPECT_EQ(l[3]["name"], "second run");
    fs::remove_all(dir);
}

TEST(Analytics, AnUnwritableFileIsReportedNotThrown) {
    const auto dir =
        fs::temp_directory_path() / ("wingsuit-analytics-ro-" + std::to_string(getpid()));
    fs::create_directories(dir / "analytics.jsonl");  // a folder where the file should be
    Analytics::open(dir);
    // The path is a folder and cannot be opened for writing, so the event is turned down with a
    // false result.
    EXPECT_FALSE(Analytics::sendEvent("start"));
    Analytics::close();
    fs::remove_all(dir);
}

}  // namespace
