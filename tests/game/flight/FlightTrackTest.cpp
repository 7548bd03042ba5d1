// The flight track: its stored form read back within its precision, damaged or foreign text
// refused with the reason, the path measures the ghost's gap is made of, and each world's best
// track kept only by a better flight, with an unreadable one moved aside (one warning naming
// the key).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "game/ProcessState.h"
#include "game/flight/FlightTrack.h"
#include "game/flight/TrackStore.h"
#include "game/settings/Store.h"

namespace {

// A flight of `n` samples along a gentle dive with a turn, the joints moving as a flutter does,
// the canopy coming out near the end.
FlightTrack flight(std::size_t n, float score = 120.0f, std::size_t joints = 16) {
    FlightTrack t;
    t.score = score;
    t.distance = score / 19.0f * 100.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const float k = static_cast<float>(i);
        TrackSample s;
        s.t = k * 0.1f + (i % 3 == 0 ? 0.004f : 0.0f);  // frames never land exactly on time
        s.position = {150.0f * std::sin(k * 0.01f), 200.0f - 2.5f * k, 10.0f * k};
        s.rotation = glm::angleAxis(k * 0.02f, glm::normalize(engine::Vec3(0.2f, 1, 0.1f)));
        // The last joint turned past half a turn: stored as the same rotation with w >= 0.
        for (std::size_t j = 0; j < joints; ++j)
            s.joints.push_back(glm::angleAxis(
                (j + 1 == joints ? 4.0f : 0.0f) + 0.3f * std::sin(k * 0.7f + static_cast<float>(j)),
                glm::normalize(engine::Vec3(1, 0.2f * static_cast<float>(j % 3), 0))));
        s.parachute = i + 5 >= n;
        s.canopyScale = engine::Vec3(s.parachute ? 1.0f + 0.1f * k : 0.05f);
        EXPECT_TRUE(t.add(std::move(s)));
    }
    return t;
}

float angle(const engine::Quat& a, const engine::Quat& b) {
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

TEST(FlightTrack, ReadsBackWhatItStoredWithinItsPrecision) {
    const FlightTrack t = flight(600);  // a minute of flight
    const std::string text = flighttrack::encode(t);
    // Compact: far below the 300-odd bytes a sample of plain floats takes.
    EXPECT_LT(text.size(), t.samples.size() * 150);
    FlightTrack back;
    std::string why;
    ASSERT_TRUE(flighttrack::decode(text, back, why)) << why;
    EXPECT_FLOAT_EQ(back.score, t.score);
    EXPECT_FLOAT_EQ(back.distance, t.distance);
    ASSERT_EQ(back.samples.size(), t.samples.size());
    ASSERT_EQ(back.jointCount, 16u);
    for (std::size_t i = 0; i < t.samples.size(); ++i) {
        const TrackSample &a = t.samples[i], &b = back.samples[i];
        EXPECT_NEAR(b.t, a.t, 0.0006f);
        EXPECT_LE(glm::distance(a.position, b.position), 0.01f) << "sample " << i;
        EXPECT_LE(angle(a.rotation, b.rotation), 0.2f) << "sample " << i;
        for (std::size_t j = 0; j < a.joints.size(); ++j)
            EXPECT_LE(angle(a.joints[j], b.joints[j]), 0.5f) << "sample " << i << " joint " << j;
        EXPECT_EQ(b.parachute, a.parachute);
        EXPECT_LE(glm::distance(a.canopyScale, b.canopyScale), 0.002f);
    }
    // An empty track and one without joints (a figure with no pose controller) too.
    for (const FlightTrack& small : {FlightTrack{}, flight(3, 5.0f, 0)}) {
        ASSERT_TRUE(flighttrack::decode(flighttrack::encode(small), back, why)) << why;
        EXPECT_EQ(back.samples.size(), small.samples.size());
    }
}

TEST(FlightTrack, RefusesDamagedOrForeignTextAndSaysWhy) {
    const std::string good = flighttrack::encode(flight(50));
    std::string flipped = good;
    flipped[good.size() / 2] = flipped[good.size() / 2] == 'A' ? 'B' : 'A';
    // Version 2 in the fourth byte ("WGT", 1, then 16 joints reads "V0dUAR..."); the checksum
    // covers only the body, so only the version is wrong.
    ASSERT_EQ(good.substr(0, 6), "V0dUAR");
    const std::string otherVersion = "V0dUAh" + good.substr(6);
    const struct {
        const char* name;
        std::string text;
        const char* why;
    } cases[] = {
        {"empty", "", "is too short for its header"},
        {"not base64", "a track!", "is not base64 text"},
        {"a ragged end", good.substr(0, good.size() - 1), "is not base64 text"},
        {"cut short", good.substr(0, good.size() / 2 / 4 * 4), "is truncated"},
        {"a changed byte", flipped, "fails its checksum"},
        {"another kind of text",
         "YSBwYWdlIG9mIHBsYWluIHRleHQsIGxvbmcgZW5vdWdoIGZvciBhIGhlYWRlcg==", "is not a track"},
        {"another version", otherVersion, "is of an unknown version"},
        {"too long", std::string(FlightTrack::kMaxTextBytes + 4, 'A'), "is too long"},
    };
    for (const auto& c : cases) {
        FlightTrack out = flight(2);
        std::string why;
        EXPECT_FALSE(flighttrack::decode(c.text, out, why)) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
        EXPECT_TRUE(out.samples.empty()) << c.name << ": nothing half read is left";
    }
}

TEST(FlightTrack, KeepsOnlyFiniteSamplesInTimeOrder) {
    FlightTrack t = flight(2);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    TrackSample s = t.samples.back();
    s.t += 0.1f;
    TrackSample bad = s;
    bad.position.y = nan;
    EXPECT_FALSE(t.add(bad));
    bad = s;
    bad.joints[3].w = inf;
    EXPECT_FALSE(t.add(bad));
    bad = s;
    bad.t = nan;
    EXPECT_FALSE(t.add(bad));
    bad = s;
    bad.t = 0.05f;  // before the last sample
    EXPECT_FALSE(t.add(bad));
    bad = s;
    bad.joints.pop_back();
    EXPECT_FALSE(t.add(bad)) << "every sample has the track's joints";
    EXPECT_TRUE(t.add(s));
    EXPECT_EQ(t.samples.size(), 3u);
}

TEST(FlightTrack, MeasuresPlaceAndGapAlongThePath) {
    // Straight out along z, then a right angle along x: 10 units a sample, 0.1 s apart.
    FlightTrack t;
    for (int i = 0; i <= 4; ++i) {
        TrackSample s;
        s.t = 0.1f * static_cast<float>(i);
        s.position = i <= 2 ? engine::Vec3(0, 0, 10.0f * static_cast<float>(i))
                            : engine::Vec3(10.0f * static_cast<float>(i - 2), 0, 20);
        ASSERT_TRUE(t.add(s));
    }
    EXPECT_NEAR(t.at(0.15f).position.z, 15.0f, 1e-4f);
    EXPECT_EQ(t.at(-1.0f).position, t.samples.front().position) << "held at the start";
    EXPECT_EQ(t.at(9.0f).position, t.samples.back().position) << "held at the end";
    EXPECT_NEAR(t.pathLengthAt(0.25f), 25.0f, 1e-4f);
    EXPECT_NEAR(t.pathLengthAt(5.0f), 40.0f, 1e-4f);
    const struct {
        engine::Vec3 p;
        float along;
    } cases[] = {
        {{3, 0, 12}, 12.0f},   // beside the first leg
        {{15, 5, 21}, 35.0f},  // above the second leg
        {{0, 0, -7}, -7.0f},   // behind the start: the path goes on back
        {{55, 0, 20}, 75.0f},  // 35 past the end: the path goes on ahead
    };
    for (const auto& c : cases) EXPECT_NEAR(t.pathLengthNear(c.p), c.along, 1e-3f);
}

class BestTracks : public ::testing::Test {
  protected:
    void SetUp() override {
        game::resetProcessState();
        engine::log::startCapture();
    }
    void TearDown() override {
        engine::log::stopCapture();
        game::resetProcessState();
    }
    static int warningsNaming(const std::string& key) {
        int n = 0;
        for (const auto& l : engine::log::captured())
            if (l.level == engine::log::Level::Warning && l.message.find(key) != std::string::npos)
                ++n;
        return n;
    }
};

TEST_F(BestTracks, OnlyABetterFlightReplacesAWorldsTrack) {
    EXPECT_EQ(trackstore::keyOf(GameWorlds::Mountains), "ghost_track_mountains");
    EXPECT_EQ(trackstore::keyOf(GameWorlds::Cave), "ghost_track_cave");
    FlightTrack kept;
    EXPECT_FALSE(trackstore::load(GameWorlds::Mountains, kept)) << "none yet";

    EXPECT_TRUE(trackstore::storeIfBest(GameWorlds::Mountains, flight(30, 100.0f)));
    EXPECT_FALSE(trackstore::storeIfBest(GameWorlds::Mountains, flight(40, 90.0f)));
    EXPECT_FALSE(trackstore::storeIfBest(GameWorlds::Mountains, flight(40, 100.0f)))
        << "a tie keeps the flight already there";
    EXPECT_FALSE(trackstore::storeIfBest(GameWorlds::Mountains, flight(1, 500.0f)))
        << "a single sample is no flight to fly again";
    ASSERT_TRUE(trackstore::load(GameWorlds::Mountains, kept));
    EXPECT_EQ(kept.samples.size(), 30u);
    EXPECT_TRUE(trackstore::storeIfBest(GameWorlds::Mountains, flight(50, 130.0f)));
    ASSERT_TRUE(trackstore::load(GameWorlds::Mountains, kept));
    EXPECT_EQ(kept.samples.size(), 50u);
    EXPECT_FLOAT_EQ(kept.score, 130.0f);
    EXPECT_FALSE(trackstore::load(GameWorlds::Winter, kept)) << "each world has its own";
    EXPECT_EQ(warningsNaming("ghost_track"), 0);
}

TEST_F(BestTracks, AnUnreadableTrackIsMovedAsideWithOneWarningAndABetterOneMayFollow) {
    const std::string cut = flighttrack::encode(flight(30)).substr(0, 200);
    store::setString("ghost_track_winter", cut);
    store::setInt("ghost_track_desert", 7);
    FlightTrack kept;
    EXPECT_FALSE(trackstore::load(GameWorlds::Winter, kept));
    EXPECT_FALSE(trackstore::load(GameWorlds::Desert, kept));
    EXPECT_EQ(store::getString("ghost_track_winter_unreadable"), cut) << "nothing is lost";
    EXPECT_EQ(store::getInt("ghost_track_desert_unreadable"), 7);
    EXPECT_FALSE(store::hasKey("ghost_track_winter"));
    EXPECT_EQ(warningsNaming("\"ghost_track_winter\" is truncated"), 1);
    EXPECT_EQ(warningsNaming("\"ghost_track_desert\" is not text"), 1);
    EXPECT_FALSE(trackstore::load(GameWorlds::Winter, kept));
    EXPECT_EQ(warningsNaming("ghost_track_winter"), 1) << "the warning comes once";

    // Any flight is better than an unreadable track.
    store::setString("ghost_track_winter", "####");
    EXPECT_TRUE(trackstore::storeIfBest(GameWorlds::Winter, flight(20, 1.0f)));
    EXPECT_EQ(store::getString("ghost_track_winter_unreadable2"), "####");
    EXPECT_TRUE(trackstore::load(GameWorlds::Winter, kept));
}

TEST_F(BestTracks, TheGhostIsOnUntilTurnedOff) {
    EXPECT_TRUE(trackstore::ghostEnabled());
    trackstore::setGhostEnabled(false);
    EXPECT_FALSE(trackstore::ghostEnabled());
    EXPECT_EQ(store::getInt("ghost", -1), 0);
    trackstore::setGhostEnabled(true);
    EXPECT_TRUE(trackstore::ghostEnabled());
}

}  // namespace
