// The engine's frame with nothing in it, with 1,000 busy objects, and loading a scene file of
// 1,000 objects. Run: build/bench/core/bench_core
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

namespace {

// Each benchmark builds its engine before the timing loop, so the loop times only runFrame or
// loadScene. Mover and Stepper load a frame from two sides, one through update and the other
// through fixedUpdate. The scene benchmark writes its scene list and scene to a temporary folder,
// loads the scene by name on every pass and deletes the folder at the end.
struct Mover : engine::Component {
    float speed = 1.0f;
    void update() override {
        transform().setLocalPosition(transform().localPosition() +
                                     engine::Vec3(0, 0, speed * engine().time().deltaTime()));
    }
};

struct Stepper : engine::Component {
    float acc = 0;
    void fixedUpdate() override { acc += engine().time().fixedDeltaTime(); }
};

void EmptyFrame(benchmark::State& state) {
    engine::Engine e;
    for (auto _ : state) e.runFrame(16'667);
}
BENCHMARK(EmptyFrame);

void FrameWith1000Objects(benchmark::State& state) {
    engine::Engine e;
    for (int i = 0; i < 1000; ++i) {
        auto* o = e.createObject("o" + std::to_string(i));
        o->addComponent<Mover>();
        o->addComponent<Stepper>();
    }
    // 20 ms frames: exactly one physics step per frame.
    for (auto _ : state) e.runFrame(20'000);
    state.counters["components"] = static_cast<double>(e.liveComponentCount());
}
BENCHMARK(FrameWith1000Objects)->Unit(benchmark::kMicrosecond);

void LoadScene1000Objects(benchmark::State& state) {
    // The scene text names the component "Mover" and sets its speed, so the type and field are
    // registered before the first load.
    engine::TypeRegistry::instance().add<Mover>("Mover").field("speed", &Mover::speed);
    const auto dir = std::filesystem::temp_directory_path() / "wingsuit-bench-core";
    std::filesystem::create_directories(dir / "Scenes");
    std::ofstream(dir / "Scenes" / "SceneList.json") << R"({"scenes": ["Thousand"]})";
    {
        // The block ends the stream's life, so the whole text is written out before the engine
        // opens the folder.
        std::ofstream f(dir / "Scenes" / "Thousand.json");
        f << "{\"objects\": [";
        // A comma precedes every object but the first. The rotation wraps: object 725 gets 5.
        for (int i = 0; i < 1000; ++i)
            f << (i ? "," : "") << "{\"name\": \"o" << i << "\", \"position\": [" << i
              << ", 0, 0], \"rotation\": [0, " << i % 360
              << ", 0], \"components\": [{\"type\": \"Mover\", \"speed\": 2}]}";
        f << "]}";
    }
    engine::Engine e(dir.string());
    for (auto _ : state) e.scenes().loadScene("Thousand");
    std::filesystem::remove_all(dir);
}
BENCHMARK(LoadScene1000Objects)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
