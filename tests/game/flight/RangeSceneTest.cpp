// The flight test range as the binary runs it: the scene loads, the aviator jumps off the
// cliff and glides over the ground, and the run report carries the flight with its track. Also
// the range's own pieces: the ground's shape and collider, the follow view, the suit's sheets.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"
#include "game/flight/FlightRangeGround.h"
#include "game/flight/FlightTypes.h"
#include "game/flight/RangeFollowCamera.h"
#include "game/flight/SuitMembrane.h"
#include "game/state/GameManager.h"
#include "game/world/FlightRecorder.h"

namespace {
// Runs the binary through the shell and appends what it prints to output. The result is the exit
// code, or -1 when the process could not be started or did not exit by itself, for example when a
// signal ended it.
int runWingsuit(const std::string& args, std::string& output) {
    // Standard error is merged into the pipe, so log lines and error messages reach output and can
    // be shown when a check fails.
    const std::string cmd = std::string(WINGSUIT_BINARY) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) output += buf;
    // The pipe has been read to its end by now, so the child is not stopped by a full pipe while
    // pclose waits for it.
    const int st = pclose(p);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}
}  // namespace

TEST(FlightRangeScene, TheBinaryFliesTheRangeAndReportsTheFlight) {
    // The process id in the name keeps test processes running side by side out of each other's
    // data and report.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("wingsuit-flightrange-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto report = dir / "r.json";
    std::string out;
    const int status = runWingsuit(
        "--no-render --scene FlightRange --fixed-frame 20 --seconds 12 "
        "--data-dir " +
            (dir / "data").string() + " --report " + report.string(),
        out);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("aviator initialize"), std::string::npos) << out;
    const auto j = nlohmann::json::parse(std::ifstream(report));
    ASSERT_TRUE(j.contains("flight")) << j.dump();
    const auto& f = j["flight"];
    EXPECT_EQ(f["state"], "Fly");
    EXPECT_FALSE(f["crashed"].get<bool>());
    EXPECT_FALSE(f["parachute"].get<bool>());
    EXPECT_NEAR(f["time"].get<float>(), 12, 0.05f);
    EXPECT_GT(f["distance"].get<float>(), 500);
    EXPECT_GT(f["bestSpeed"].get<float>(), 50);
    EXPECT_LT(f["bestSpeed"].get<float>(), 300);
    EXPECT_GT(f["averageSpeed"].get<float>(), 50);
    const auto& track = f["track"];
    // Rows at 0, 0.5 and so on up to 11.5 s make 24. One at 12 s falls on the end of the run, so
    // it is allowed but not required. The tolerance below is just over one 20 ms frame, the most a
    // row can be late.
    ASSERT_GE(track.size(), 24u);
    for (std::size_t i = 0; i < track.size(); ++i)
        EXPECT_NEAR(track[i][0].get<float>(), 0.5f * i, 0.021f) << "row " << i;
    // Off the cliff and down the valley, well above the ground.
    const auto& last = track.back();
    // Column 3 of a row is z and column 2 is y, so these two lines ask for at least 300 units
    // forward and 200 down.
    EXPECT_GT(last[3].get<float>(), track[0][3].get<float>() + 300);
    EXPECT_LT(last[2].get<float>(), track[0][2].get<float>() - 200);
    EXPECT_EQ(last[6], "StopNDrop");
    // A failed ASSERT above returns before this line, so the report and data of such a run stay on
    // disk.
    std::filesystem::remove_all(dir);
}

TEST(FlightRangeScene, GroundHasItsCliffAndMatchingCollider) {
    registerFlightTypes();
    engine::Engine e;
    engine::PhysicsWorld physics(e);
    engine::registerRenderTypes();
    auto* ground = e.createObject("Ground");
    // The object stays inactive until the sample count and the collider are set. The mesh and the
    // collider's heights are built on activation, without a frame being run, and would otherwise
    // be made from incomplete settings.
    ground->setActive(false);
    ground->addComponent<engine::MeshRenderer>();
    auto* shape = ground->addComponent<FlightRangeGround>();
    // 65 samples a side make 64 cells, hence the division by 64 below and the 65 * 65 vertices.
    shape->samples = 65;
    auto* col = e.createObject("GroundCollider");
    col->transform().setParent(&ground->transform(), false);
    shape->collider = col->addComponent<engine::HeightfieldCollider>();
    ground->setActive(true);

    // The plateau, the cliff face and the valley below, falling away.
    EXPECT_NEAR(shape->heightAt(0, shape->cliffEdge - 10), shape->cliffTop, 10);
    // The arguments of heightAt are x and z. The edge runs across z, and this point lies as far
    // beyond it as the cliff drops.
    const float foot = shape->heightAt(0, shape->cliffEdge + shape->cliffDrop);
    EXPECT_LT(foot, shape->cliffTop - 800);
    EXPECT_LT(shape->heightAt(0, 4000), foot - 300);
    EXPECT_GT(shape->heightAt(3000, 0), shape->heightAt(0, 0)) << "a valley: sides rise";

    auto* r = ground->getComponent<engine::MeshRenderer>();
    ASSERT_TRUE(r->mesh);
    EXPECT_EQ(r->mesh->vertexCount(), 65u * 65u);
    // The collider's grid sits on the mesh's corner and gives the same heights.
    auto* hc = shape->collider.get();
    // The collider counts from its corner while the ground is centred on the origin, so the same
    // point differs by half in both axes. Column 32 is 32 * size / 64 = half, which is x = 0 on
    // the ground; column 8 lies towards the side. All the points are grid points, so no
    // interpolation between samples enters the comparison.
    const float half = shape->size / 2, step = shape->size / 64;
    for (int row : {3, 16, 40}) {
        for (int column : {8, 32}) {
            EXPECT_NEAR(hc->heightAt(column * step, row * step),
                        shape->heightAt(-half + column * step, -half + row * step), 1e-2f);
        }
    }
    EXPECT_EQ(hc->transform().position(), engine::Vec3(-half, 0, -half));
}

TEST(FlightRangeScene, FollowViewStaysBehindAndAboveAlongTheHeading) {
    registerFlightTypes();
    engine::Engine e;
    auto* target = e.createObject("Aviator");
    target->transform().setPosition({100, 500, 0});
    // The pitch of 30 degrees is there to be ignored. A camera placed along the tilted axis would
    // be 10 * cos 30 = 8.66 behind, at x = 91.34; placed along the level heading it is at x = 90.
    target->transform().setRotation(engine::euler(30, 90, 0));  // diving, heading +x
    auto* cam = e.createObject("Camera")->addComponent<RangeFollowCamera>();
    cam->target = &target->transform();
    cam->distance = 10;
    cam->height = 4;
    // A single frame is enough here: the first placement goes straight to the goal, and the easing
    // begins with later changes of heading.
    e.runFrame(20'000);
    const engine::Vec3 p = cam->transform().position();
    EXPECT_NEAR(p.x, 90, 1e-3f);
    EXPECT_NEAR(p.y, 504, 1e-3f);
    EXPECT_NEAR(p.z, 0, 1e-3f);
    // Above 0.8 means within about 37 degrees of the heading, which leaves room for the camera to
    // look down at the target from 4 units higher.
    EXPECT_GT(glm::dot(cam->transform().forward(), engine::Vec3(1, 0, 0)), 0.8f);

    // A turn to heading +z: the view swings round behind it over the next frames.
    target->transform().setRotation(engine::euler(0, 0, 0));
    // The new goal is 10 units behind along z, at (100, 504, -10). One frame moves the camera part
    // of the way there, and the 200 frames below, 4 s, let it settle.
    e.runFrame(20'000);
    EXPECT_GT(cam->transform().position().x, 90.01f) << "eases round, no jump";
    for (int i = 0; i < 200; ++i) e.runFrame(20'000);
    EXPECT_NEAR(cam->transform().position().z, -10, 0.05f);
    EXPECT_NEAR(cam->transform().position().x, 100, 0.05f);
}

TEST(FlightRangeScene, SuitSheetFollowsItsPoints) {
    registerFlightTypes();
    engine::Engine e;
    engine::registerRenderTypes();
    auto* body = e.createObject("Body");
    std::vector<engine::Object*> pts;
    for (engine::Vec3 p : {engine::Vec3(0, 0, 0), engine::Vec3(0, 0, 2), engine::Vec3(2, 0, 0)}) {
        pts.push_back(e.createObject("P"));
        pts.back()->transform().setParent(&body->transform(), false);
        pts.back()->transform().setLocalPosition(p);
    }
    auto* sheetObj = e.createObject("Sheet");
    // Held inactive until the three points are in place, since the mesh is checked right after
    // activation, before any frame has run.
    sheetObj->setActive(false);
    sheetObj->transform().setPosition({0, 1, 0});
    sheetObj->addComponent<engine::MeshRenderer>();
    auto* sheet = sheetObj->addComponent<SuitMembrane>();
    for (auto* p : pts) sheet->points.emplace_back(&p->transform());
    sheetObj->setActive(true);
    auto* r = sheetObj->getComponent<engine::MeshRenderer>();
    ASSERT_EQ(r->mesh, sheet->mesh());
    ASSERT_EQ(sheet->mesh()->vertexCount(), 8u);
    // Vertices are relative to the sheet, not to the body that carries the points. The second
    // point is at (0, 0, 2) in the world and the sheet at (0, 1, 0), which gives (0, -1, 2).
    EXPECT_EQ(sheet->mesh()->vertices()[2], engine::Vec3(0, -1, 2)) << "in the sheet's own space";

    // Nothing tells the sheet about the move; running a frame is what updates it. The world height
    // 0.5 less the sheet's 1 gives -0.5.
    pts[1]->transform().setLocalPosition({0, 0.5f, 2});
    e.runFrame(20'000);
    EXPECT_EQ(sheet->mesh()->vertices()[2], engine::Vec3(0, -0.5f, 2)) << "rebuilt every frame";
}
