// What the crash detection's terrain watch costs every physics step: the ray along the step's
// path and the ray up from the aviator, on a heightfield the size of Mountains' (2049 x 2049
// samples, 12 units apart), with the aviator gliding 10 to 100 units above it.
// Run: build/bench/flight/bench_terrain_watch
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/world/GroundProbe.h"

namespace {

struct Ground {
    engine::Engine e;
    engine::PhysicsWorld physics{e};
    static constexpr int kSamples = 2049;
    static constexpr float kSpacing = 12.0f;
    Ground() {
        engine::layers::define(8, "Terrain");
        std::vector<float> h(static_cast<std::size_t>(kSamples) * kSamples);
        for (int z = 0; z < kSamples; ++z)
            for (int x = 0; x < kSamples; ++x)
                h[static_cast<std::size_t>(z) * kSamples + x] =
                    600.0f + 300.0f * std::sin(x * 0.05f) * std::cos(z * 0.04f);
        engine::Object* g = e.createObject("ground");
        g->setLayer(8);
        g->addComponent<engine::HeightfieldCollider>()->setHeights(kSamples, kSamples, h, kSpacing);
        e.runFrame(20'000);
    }
};

// The ground's height at world (x, z), as the heightfield samples it.
float groundAt(float x, float z) {
    const float gx = x / Ground::kSpacing, gz = z / Ground::kSpacing;
    return 600.0f + 300.0f * std::sin(gx * 0.05f) * std::cos(gz * 0.04f);
}

void BM_TerrainWatchStep(benchmark::State& state) {
    Ground g;
    // A glide at 100 units a second (2 units a physics step) that keeps 10 to 100 units over
    // the ground below it, across the whole world.
    engine::Vec3 p{1000, 0, 1000};
    const engine::Vec3 step{1.2f, 0, 1.6f};
    int n = 0, met = 0;
    for (auto _ : state) {
        engine::Vec3 next = p + step;
        if (next.x > 24000 || next.z > 24000) next = {1000, 0, 1000};
        next.y =
            groundAt(next.x, next.z) + 55.0f + 45.0f * std::sin(static_cast<float>(n++) * 0.01f);
        if (p.y == 0) p.y = next.y;
        engine::RaycastHit hit;
        engine::Vec3 surface;
        if (ground::crossed(p, next, hit) || ground::below(next, surface)) ++met;
        p = next;
    }
    state.counters["contacts"] = met;
}
BENCHMARK(BM_TerrainWatchStep);

}  // namespace

BENCHMARK_MAIN();
