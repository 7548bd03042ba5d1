// The real aviator (prefab, stored poses, flutter ranges) jumps and glides for 20 s of game
// time with the range pilot holding its slope and the recorder writing the report's track.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "game/flight/AviatorController.h"
#include "game/flight/FlightRangePilot.h"
#include "game/flight/FlightTypes.h"
#include "game/state/GameManager.h"
#include "game/world/FlightRecorder.h"

namespace {
// Drops components of modules this test does not set up (drawing, bodies), so the flight runs
// on plain transforms whatever the build holds.
void keepRegistered(nlohmann::json& desc) {
    if (desc.contains("components")) {
        auto& list = desc["components"];
        // Builds a new list instead of erasing while looping; the components that stay keep their
        // order. A component needs a text under "type", otherwise the conversion throws and the
        // test fails.
        nlohmann::json kept = nlohmann::json::array();
        for (auto& c : list)
            if (engine::TypeRegistry::instance().find(c["type"].get<std::string>()))
                kept.push_back(c);
        list = kept;
    }
    // Children are visited whether or not their parent has components, so the filter reaches the
    // whole tree.
    if (desc.contains("children"))
        for (auto& ch : desc["children"]) keepRegistered(ch);
}
}  // namespace

TEST(RangeFlight, JumpsGlidesAndRecordsTheTrack) {
    // Registration comes first because keepRegistered asks the registry: a type registered after
    // the filter would already have been cut out of the prefab.
    registerFlightTypes();
    FlightRecorder::registerType();
    // The speeds checked below are static members of GameManager, so values left by an earlier
    // test in the same process have to be cleared.
    GameManager::reset();
    // A fixed seed makes the random numbers, and so the flight, the same on each run.
    engine::random::seed(3);
    engine::log::startCapture();
    engine::Engine e;
    engine::layers::define(9, "Player");
    auto prefab = e.resources().require<engine::JsonAsset>("Prefabs/Aviator");
    engine::JsonAsset stripped;
    // The JSON is copied so that the filter and the added pilot change this test's copy and not
    // the asset the resource store handed out.
    stripped.json = prefab->json;
    stripped.file = prefab->file;
    keepRegistered(stripped.json["object"]);
    stripped.json["object"]["components"].push_back({{"type", "FlightRangePilot"}});
    engine::Object* aviator = e.instantiate(stripped);
    aviator->transform().setPosition({0, 1500, 0});

    auto* flight = aviator->getComponent<AviatorController>();
    auto* poses = aviator->getComponent<JointsPoseController>();
    ASSERT_TRUE(flight && poses);
    EXPECT_EQ(poses->Poses.size(), 20u) << "every stored pose fits the joint list";

    // runFrame takes microseconds: 1000 frames of 20,000 make the 20 s.
    for (int i = 0; i < 1000; ++i) e.runFrame(20'000);  // 20 s at 50 fps

    EXPECT_TRUE(engine::log::wasLogged("aviator initialize"));
    EXPECT_EQ(flight->state, HeroState::Fly);
    EXPECT_EQ(poses->UpdateSpeed, 4) << "the opening TPose was answered with the gliding pose";
    const engine::Vec3 p = aviator->transform().position();
    EXPECT_GT(p.z, 1000) << "it glides forward";
    EXPECT_LT(p.y, 1500);
    EXPECT_GT(p.y, 500) << "at a glide, not a fall";
    // Gliding speed: roughly 100 units a second, shown as about 120.
    EXPECT_GT(GameManager::bestSpeed, 90);
    EXPECT_LT(GameManager::bestSpeed, 300);
    EXPECT_GT(GameManager::averageSpeed, 50);
    // The y part of the unit forward vector is the sine of the pitch. -0.3 is about 17 degrees
    // below level, and the tolerance allows roughly 14 to 21.
    EXPECT_NEAR(aviator->transform().forward().y, -0.3f, 0.06f) << "the pilot holds its slope";

    auto* rec = aviator->getComponent<FlightRecorder>();
    ASSERT_TRUE(rec);
    // One row at 0 s and one per half second give 40 rows up to 19.5 s. The row for 20 s falls on
    // the very end of the run and may or may not be there.
    EXPECT_GE(rec->track().size(), 40u);
    EXPECT_LE(rec->track().size(), 41u);
    EXPECT_NEAR(rec->track()[1].t, 0.5f, 1e-3f);
    const auto report = rec->report();
    if (std::getenv("FLIGHT_DUMP")) std::cout << report.dump() << "\n";
    EXPECT_EQ(report["state"], "Fly");
    EXPECT_GT(report["distance"].get<float>(), 1000);
    // The score follows from the distance alone, at 19 points per 100 units: 2000 units would give
    // 380.
    EXPECT_EQ(report["score"].get<long long>(),
              std::llround(report["distance"].get<float>() / 100 * 19));
    EXPECT_EQ(report["bonus"], 0);
    EXPECT_EQ(report["track"][0].size(), 7u);
    engine::log::stopCapture();
}

TEST(RangeFlight, TrackRowsKeepToTheHalfSecondsThroughLongFrames) {
    registerFlightTypes();
    engine::Engine e;
    auto* rec = e.createObject("Aviator")->addComponent<FlightRecorder>();
    // The first frame is at 0 s, so the 157th is at 156 * 0.064 = 9.984 s. That is just short of
    // 10 s, which leaves the 20 rows from 0 to 9.5 s.
    for (int i = 0; i < 157; ++i) e.runFrame(64'000);  // about 10 s at 15 frames per second
    ASSERT_EQ(rec->track().size(), 20u);
    for (std::size_t i = 0; i < rec->track().size(); ++i) {
        // Rows are due at fixed multiples of 0.5 s, not half a second after the previous row, so
        // lateness does not add up. Row 19 is due at 9.5 s and comes with the frame at 9.536 s;
        // counted from row to row, at 0.512 s each, it would come at 9.728 s.
        EXPECT_GE(rec->track()[i].t, 0.5f * i - 1e-4f) << i;
        EXPECT_LT(rec->track()[i].t, 0.5f * i + 0.064f) << "late by at most one frame: " << i;
    }
    EXPECT_EQ(rec->report()["state"], "Stand") << "no flight controller: it never flew";
}
