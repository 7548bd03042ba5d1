// Frame cost of the renderer at 1280 x 720, offscreen (Mesa's llvmpipe on a machine without a
// GPU): the RenderTest scene at each quality level, and bare terrain grids of growing size to
// show how vertex-bound a software rasteriser is. Each frame is waited for (a pixel is read
// back), so the time is the whole frame's. Counters: draw calls and triangles per frame.
//
//   SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=4 build/bench/render/bench_render
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/HeightmapTerrain.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneAtmosphere.h"

using namespace engine;

namespace {

struct Rig {
    std::unique_ptr<Engine> e;
    std::unique_ptr<Renderer> r;
    explicit Rig(int quality) {
        registerRenderTypes();
        e = std::make_unique<Engine>(WINGSUIT_CONTENT);
        RendererConfig cfg;
        cfg.width = 1280;
        cfg.height = 720;
        cfg.headless = true;
        cfg.quality = quality;
        std::string error;
        r = Renderer::create(cfg, error);
        if (!r) throw std::runtime_error(error);
        e->addModule(r.get());
    }
    ~Rig() {
        e->removeModule(r.get());
        e.reset();
        r.reset();
    }
    void frame() {
        e->runFrame(16'667);
        benchmark::DoNotOptimize(r->readPixel(0, 0));  // waits for the frame
    }
};

void report(benchmark::State& state, const Renderer& r) {
    state.counters["drawCalls"] = r.stats().drawCalls;
    state.counters["triangles"] = static_cast<double>(r.stats().triangles);
}

void BM_RenderTestScene(benchmark::State& state) {
    Rig rig(static_cast<int>(state.range(0)));
    layers::define(8, "Terrain");  // the project's layer, as the game's settings name it
    if (!rig.e->scenes().loadScene("RenderTest") ||
        rig.e->scenes().activeSceneName() != "RenderTest") {
        state.SkipWithError("the RenderTest scene does not load");
        return;
    }
    for (int i = 0; i < 3; ++i) rig.frame();  // uploads and shader warm-up
    for (auto _ : state) rig.frame();
    report(state, *rig.r);
}
BENCHMARK(BM_RenderTestScene)
    ->ArgName("quality")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The fixed cost: the sky alone, at each quality level.
void BM_SkyOnly(benchmark::State& state) {
    Rig rig(static_cast<int>(state.range(0)));
    rig.e->createObject("Camera")->addComponent<Camera>();
    rig.e->createObject("Atmosphere")->addComponent<SceneAtmosphere>();
    for (int i = 0; i < 3; ++i) rig.frame();
    for (auto _ : state) rig.frame();
    report(state, *rig.r);
}
BENCHMARK(BM_SkyOnly)
    ->ArgName("quality")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One lit, fogged terrain mesh of samples x samples vertices filling the view.
void BM_TerrainGrid(benchmark::State& state) {
    Rig rig(1);
    Object* cam = rig.e->createObject("Camera");
    cam->transform().setPosition({0, 600, -3200});
    cam->transform().setEulerAngles({12, 0, 0});
    cam->addComponent<Camera>()->farClip = 9000;
    rig.e->createObject("Sun")->addComponent<Light>()->transform().setEulerAngles({40, 20, 0});
    rig.e->createObject("Atmosphere")->addComponent<SceneAtmosphere>();
    Object* t = rig.e->createObject("Terrain");
    t->setActive(false);
    auto* ht = t->addComponent<HeightmapTerrain>();
    ht->samples = static_cast<int>(state.range(0));
    ht->size = 6000;
    ht->height = 600;
    t->setActive(true);
    for (int i = 0; i < 3; ++i) rig.frame();
    for (auto _ : state) rig.frame();
    report(state, *rig.r);
}
BENCHMARK(BM_TerrainGrid)
    ->ArgName("samples")
    ->Arg(65)
    ->Arg(129)
    ->Arg(257)
    ->Arg(513)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
