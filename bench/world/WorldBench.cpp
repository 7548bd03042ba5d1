// Generating a world's landscape and planning its flight, at the sizes the worlds use.
// Run: build/bench/world/bench_world
#include <benchmark/benchmark.h>

#include "game/world/TerrainShape.h"
#include "game/world/WorldPlan.h"

namespace {

void GenerateTerrain(benchmark::State& state) {
    world::TerrainParams p;
    p.samples = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(world::TerrainShape::generate(p));
}
BENCHMARK(GenerateTerrain)->Arg(1025)->Arg(2049)->Unit(benchmark::kMillisecond);

void PlanWorld(benchmark::State& state) {
    world::TerrainParams p;
    p.samples = 2049;
    const auto shape = world::TerrainShape::generate(p);
    for (auto _ : state) {
        auto s = shape;
        benchmark::DoNotOptimize(world::planWorld(s, p.peak, 800, {}));
    }
}
BENCHMARK(PlanWorld)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
