// Generating a world's landscape and planning its flight, at the sizes the worlds use; a
// streaming pass; groves streaming in with their obstacles joining the physics world.
// Run: build/bench/world/bench_world
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderTypes.h"
#include "game/common/GameTypes.h"
#include "game/scenes/SceneTypes.h"
#include "game/scenes/WorldManagerScript.h"
#include "game/scenes/WorldPartScript.h"
#include "game/world/SharedTerrain.h"
#include "game/world/TerrainShape.h"
#include "game/world/TerrainSurface.h"
#include "game/world/WorldDefinition.h"
#include "game/world/WorldMeshes.h"
#include "game/world/WorldPlan.h"
#include "game/world/WorldTypes.h"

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

// A world's whole ground as a load waits for it, from its own definition: the heights, the
// flight plan carved into them and, in the cave, the roof and the roof turned over.
const char* const kWorlds[] = {"Mountains", "Winter", "Skylands", "Forest", "Desert", "Cave"};
void MakeGround(benchmark::State& state) {
    const std::string name = kWorlds[state.range(0)];
    std::ifstream in(std::string(WINGSUIT_CONTENT_DIR) + "/Worlds/" + name + ".json");
    const auto def = world::WorldDefinition::fromJson(nlohmann::json::parse(in), name + ".json");
    for (auto _ : state) benchmark::DoNotOptimize(world::SharedTerrain::make(def));
    state.SetLabel(name);
}
BENCHMARK(MakeGround)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// One streaming pass over a world's 1,400 placeholders with the player standing still (nothing
// to load or remove: the pass's own cost), and one that loads and removes parts.
void StreamingPass(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "wingsuit-bench-stream";
    std::filesystem::create_directories(dir / "WorldParts");
    std::ofstream(dir / "WorldParts" / "worldPart1.json")
        << R"({"object": {"name": "Grove", "children": [{"name": "A"}, {"name": "B"}]}})";
    engine::Engine e(dir.string());
    registerStreamingTypes();
    auto* player = e.createObject("player");
    auto* streamer = e.createObject("streamer")->addComponent<WorldManagerScript>();
    streamer->Player = player;
    streamer->distenc = 1400;
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-12000, 12000);
    for (int i = 0; i < 1400; ++i) {
        auto* o = e.createObject("part");
        o->transform().setPosition({u(rng), 0, u(rng)});
        o->addComponent<WorldPartScript>()->name = "1";
    }
    const bool moving = state.range(0) != 0;
    e.runFrame(20'000);
    e.runFrame(20'000);
    float x = 0;
    for (auto _ : state) {
        if (moving) player->transform().setPosition({x += 700.0f, 0, 0});
        if (x > 12000) x = -12000;
        // A whole second of frames: exactly one pass.
        for (int f = 0; f < 50; ++f) e.runFrame(20'000);
    }
    state.counters["parts"] = 1400;
    std::filesystem::remove_all(dir);
}
BENCHMARK(StreamingPass)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

// A streaming pass that brings N of Forest's groves (16 tall trees each, every trunk an
// obstacle) into a world over flat ground, and the physics step that takes their colliders in:
// the frame a grove streams in pays this. Their removal is not timed.
void GroveStreamIn(benchmark::State& state) {
    engine::Engine e(WINGSUIT_CONTENT_DIR);
    engine::PhysicsWorld physics(e);
    engine::layers::define(8, "Terrain");
    engine::layers::define(12, "WorldPart");
    engine::registerRenderTypes();
    registerStreamingTypes();
    registerGameTypes();
    registerWorldTypes();
    world::addWorldMeshes(e.resources());
    auto* ground = e.createObject("Terrain")->addComponent<TerrainSurface>();
    ground->build(
        std::make_shared<world::TerrainShape>(65, 4096.0f, std::vector<float>(65 * 65, 0.0f)), {},
        64, false);
    const int n = static_cast<int>(state.range(0));
    std::vector<WorldPartScript*> groves;
    for (int i = 0; i < n; ++i) {
        auto* o = e.createObject("placeholder");
        o->transform().setPosition({-1500.0f + 200.0f * static_cast<float>(i), 0, 300});
        auto* w = o->addComponent<WorldPartScript>();
        w->name = "Forest";
        groves.push_back(w);
    }
    e.runFrame(20'000);
    int colliders = 0;
    for (auto _ : state) {
        for (WorldPartScript* w : groves) w->load();
        e.runFrame(20'000);  // the physics step builds their colliders
        state.PauseTiming();
        colliders = physics.stats().colliders;
        for (WorldPartScript* w : groves) w->unLoad();
        e.runFrame(20'000);
        state.ResumeTiming();
    }
    state.counters["colliders"] = colliders;  // in the physics world with the groves in
}
BENCHMARK(GroveStreamIn)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
