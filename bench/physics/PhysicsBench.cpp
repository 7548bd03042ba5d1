// The physics cost of a flight: one physics step with the aviator flying at 150 units per
// second over a 2049 x 2049 terrain, its 15-limb ragdoll kinematic below it, and one downward
// ray cast onto the terrain (the debug panel's ground height). Run:
// build/bench/physics/physics_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Queries.h"
#include "engine/physics/Ragdoll.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/physics/HumanoidSkeleton.h"

namespace {

using engine::Vec3;

// Flight builds its world once, terrain first, then the aviator, its ragdoll and the static parts;
// its step moves the aviator and drives the physics world directly, not through runFrame. The
// flight benchmarks repeat that step after 50 untimed ones, and the ray benchmark casts into the
// same kind of world without stepping it. The terrain benchmark instead builds everything anew
// inside the timing loop.
constexpr int kSamples = 2049;
constexpr float kSpacing = 2.0f;  // a 4 km square
constexpr float kSize = (kSamples - 1) * kSpacing;

// The waves add at most 180 + 40 + 6 to 300 or take as much away, so heights stay between 74 and
// 526. The flight's floor of 600 and the rays' start at 1000 count on that.
float ridge(float x, float z) {
    return 300.0f + 180.0f * std::sin(x / 410.0f) * std::cos(z / 330.0f) +
           40.0f * std::sin(x / 57.0f + z / 83.0f) +
           6.0f * std::cos(x / 9.0f) * std::sin(z / 11.0f);
}

struct Flight {
    engine::Engine engine;
    // Declared after the engine it refers to, so it is destroyed first.
    engine::PhysicsWorld physics{engine};
    engine::Object* aviator = nullptr;
    engine::Rigidbody* body = nullptr;
    engine::Ragdoll* ragdoll = nullptr;

    explicit Flight(bool limbColliders, int worldParts = 0) {
        auto* t = engine.createObject("Terrain");
        t->setLayer(8);
        std::vector<float> h(std::size_t(kSamples) * kSamples);
        // Rows run along z and columns along x: r = 1, c = 3 fills index 2052 with ridge(6, 2).
        for (int r = 0; r < kSamples; ++r)
            for (int c = 0; c < kSamples; ++c)
                h[std::size_t(r) * kSamples + c] = ridge(c * kSpacing, r * kSpacing);
        t->addComponent<engine::HeightfieldCollider>()->setHeights(kSamples, kSamples, std::move(h),
                                                                   kSpacing);
        aviator = engine.createObject("Aviator");
        aviator->setLayer(9);
        aviator->transform().setPosition({100, 800, 100});
        body = aviator->addComponent<engine::Rigidbody>();
        body->useGravity = false;
        aviator->addComponent<engine::BoxCollider>()->size = {1.2f, 0.6f, 4.5f};
        physics_test::buildHumanoidJoints(engine, aviator);
        auto def = engine::RagdollDef::humanoid();
        def.layer = 10;
        def.collidersEnabled = limbColliders;
        ragdoll = engine::Ragdoll::build(aviator->transform(), def);
        // Keeps the aviator's box (layer 9) from colliding with its own limbs (layer 10).
        physics.setLayerCollision(9, 10, false);
        // Rocks and coins along the map (static boxes; one in five a coin trigger).
        for (int i = 0; i < worldParts; ++i) {
            // The remainders scatter the parts the same way on each run, from 50 to 3949 and so
            // inside the 4096 square. For i = 200, 7400 % 3900 gives x = 3550 and 18200 % 3900
            // gives z = 2650.
            const float x = 50.0f + float(i * 37 % 3900), z = 50.0f + float(i * 91 % 3900);
            auto* o = engine.createObject("Part");
            o->transform().setPosition({x, ridge(x, z) + 5, z});
            if (i % 5 == 0) {
                o->setLayer(13);
                auto* coin = o->addComponent<engine::SphereCollider>();
                coin->radius = 2;
                coin->isTrigger = true;
            } else {
                o->setLayer(12);
                o->addComponent<engine::BoxCollider>()->size = {8, 10, 8};
            }
        }
        physics.sync();
    }

    // One flight step: the flight's move at 150 units per second, gliding down, then physics.
    void step() {
        Vec3 p = aviator->transform().position();
        // Restarts the glide while it is still above the highest ridge; z carries on. Each
        // requested move is (2.8, -1, 0.4), 3 units long, so about 200 steps use up the drop from
        // 800 to 600.
        if (p.x > kSize - 100 || p.y < 600) p = {100, 800, p.z};
        body->movePosition(p + Vec3(140, -50, 20) * 0.02f);
        physics.physicsStep(0.02f);
        physics.afterPhysicsStep();
    }
};

void BM_FlightStep(benchmark::State& state) {
    Flight f(state.range(0) != 0);
    for (int i = 0; i < 50; ++i) f.step();
    for (auto _ : state) f.step();
    state.counters["bodies"] = f.physics.stats().bodies;
    state.counters["colliders"] = f.physics.stats().colliders;
}
BENCHMARK(BM_FlightStep)->Arg(0)->Arg(1)->ArgName("limbColliders")->Unit(benchmark::kMicrosecond);

void BM_FlightStepWithWorldParts(benchmark::State& state) {
    // Limb colliders stay off, so only the parts differ from BM_FlightStep/limbColliders:0.
    Flight f(false, static_cast<int>(state.range(0)));
    for (int i = 0; i < 50; ++i) f.step();
    for (auto _ : state) f.step();
    state.counters["colliders"] = f.physics.stats().colliders;
}
BENCHMARK(BM_FlightStepWithWorldParts)->Arg(500)->ArgName("parts")->Unit(benchmark::kMicrosecond);

void BM_DownwardRaycast(benchmark::State& state) {
    Flight f(false);
    const std::uint32_t mask = 1u << 8;
    std::uint32_t seed = 12345;
    int hits = 0;
    for (auto _ : state) {
        // Unsigned overflow wraps, so the sequence is well defined and repeats on each run. x and
        // z fall between 10 and 4009, within the terrain.
        seed = seed * 1664525u + 1013904223u;
        const float x = 10 + (seed >> 8) % 4000, z = 10 + (seed >> 4) % 4000;
        engine::RaycastHit hit;
        hits += engine::physics::raycast({x, 1000, z}, {0, -1, 0}, 10000, mask, hit);
        benchmark::DoNotOptimize(hit.distance);
    }
    // Hits divided by iterations: 1 means that each ray hit.
    state.counters["hitRate"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DownwardRaycast)->Unit(benchmark::kMicrosecond);

void BM_BuildTerrain(benchmark::State& state) {
    for (auto _ : state) {
        engine::Engine e;
        engine::PhysicsWorld w(e);
        auto* t = e.createObject("Terrain");
        std::vector<float> h(std::size_t(kSamples) * kSamples, 0.0f);
        // A cheap repeating slope from 0 to 97.6 in place of ridge, because filling the heights is
        // timed too.
        for (std::size_t i = 0; i < h.size(); ++i) h[i] = float(i % 977) * 0.1f;
        t->addComponent<engine::HeightfieldCollider>()->setHeights(kSamples, kSamples, std::move(h),
                                                                   kSpacing);
        w.sync();
    }
}
BENCHMARK(BM_BuildTerrain)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
