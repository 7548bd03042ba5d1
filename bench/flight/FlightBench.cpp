// What the flying aviator costs: one physics step of the flight (suit and limb flutter, the
// flight laws, the move) and one rendered frame of pose blending, on the real aviator prefab
// with its stored poses. Run: build/bench/flight/bench_flight
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderTypes.h"
#include "game/flight/AviatorController.h"
#include "game/flight/FlightTypes.h"
#include "game/flight/JointsPoseController.h"
#include "game/flight/SuitMembrane.h"
#include "game/state/GameManager.h"
#include "game/world/FlightRecorder.h"
#include "tests/support/Registered.h"

namespace {

// Components of modules the benchmark does not register are left out of the prefab.
using testsupport::keepRegistered;

// The aviator from its prefab, with its kinematic body in a physics world, in free flight.
struct FlyingAviator {
    engine::Engine e;
    engine::PhysicsWorld physics{e};
    engine::Object* aviator = nullptr;
    AviatorController* flight = nullptr;
    JointsPoseController* poses = nullptr;

    FlyingAviator() {
        registerFlightTypes();
        FlightRecorder::registerType();  // the prefab's flight record, as before
        engine::registerRenderTypes();   // meshes and the suit's sheets, with nothing drawn
        engine::log::setConsoleLevel(engine::log::Level::Warning);
        engine::layers::define(9, "Player");
        engine::random::seed(1);
        engine::JsonAsset prefab;
        prefab.json = e.resources().require<engine::JsonAsset>("Prefabs/Aviator")->json;
        keepRegistered(prefab.json["object"]);
        aviator = e.instantiate(prefab);
        aviator->transform().setPosition({0, 1000, 0});
        flight = aviator->getComponent<AviatorController>();
        poses = aviator->getComponent<JointsPoseController>();
        flight->initialize();
        flight->nextVelocityZ = 30;
        GameManager::currentSpeed = 150;
    }
};

// The flight step of one physics step: suit and limb flutter, the three laws, a steering turn
// and the move request to the body.
void BM_FlightStep(benchmark::State& state) {
    FlyingAviator a;
    a.poses->inAnimate = false;  // between blends: the limbs flutter too
    for (auto _ : state) {
        a.flight->flyingUpdate();
        a.flight->turnRight();
        benchmark::DoNotOptimize(a.flight->velocity());
    }
}
BENCHMARK(BM_FlightStep);

// A whole 50 fps frame of the flying aviator: one physics step (flight step, the body's sweep
// in the physics world) and one frame of pose blending and sequences.
void BM_FlightFrame(benchmark::State& state) {
    FlyingAviator a;
    for (int i = 0; i < 200; ++i) a.e.runFrame(20'000);  // past the jump, into the glide
    for (auto _ : state) a.e.runFrame(20'000);
    state.counters["speed"] = GameManager::currentSpeed;
}
BENCHMARK(BM_FlightFrame);

void BM_PoseBlendFrame(benchmark::State& state) {
    FlyingAviator a;
    // An end far past 1: the blend steps every frame and never completes.
    a.poses->SetPose(HandleOnAnimation::StopNDrop, 1e9f);
    for (auto _ : state) {
        a.poses->blendStep(1.0f / 60.0f);
        if (a.poses->PoseTime01 > 0.9f) a.poses->PoseTime01 = 0;
        benchmark::DoNotOptimize(a.poses->PoseTime01);
    }
}
BENCHMARK(BM_PoseBlendFrame);

// The wingsuit's three sheets rebuilt from the joints, as every frame does after the blend.
void BM_SuitMembranes(benchmark::State& state) {
    FlyingAviator a;
    auto sheets = a.aviator->getComponentsInChildren<SuitMembrane>();
    for (auto _ : state)
        for (auto* s : sheets) s->rebuild();
    state.counters["sheets"] = static_cast<double>(sheets.size());
}
BENCHMARK(BM_SuitMembranes);

void BM_PoseRequest(benchmark::State& state) {
    FlyingAviator a;
    // What the aviator manager does every physics step while the player steers.
    for (auto _ : state) {
        a.poses->SetPose(HandleOnAnimation::RightTurn, 0);
        benchmark::DoNotOptimize(a.poses->currentPose);
    }
}
BENCHMARK(BM_PoseRequest);

}  // namespace

BENCHMARK_MAIN();
