// What a press on the world and suit pages costs on the shipped menu scene (no GPU): one world
// step (the backdrop's models switched, sky and fog set, the browsed world's best result read
// from the store, the lock state refreshed), one suit step (both shared materials
// re-textured, the wings tinted, the lock state refreshed), the first round of the worlds
// (their light models built), and opening the world page.
// Run: build/bench/selection/bench_selection
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/Registration.h"
#include "game/flight/FlightTypes.h"
#include "game/input/SteeringTypes.h"
#include "game/scenes/SceneTypes.h"
#include "game/scenes/WorldManagerScript.h"
#include "game/settings/Store.h"
#include "game/state/GameManager.h"
#include "game/state/GameStateTypes.h"
#include "game/ui/PageTypes.h"
#include "game/ui/SuitControllerScript.h"
#include "game/ui/WorldControllerScript.h"
#include "game/world/TriggerInput.h"
#include "game/world/WorldTypes.h"

namespace {

struct Menu {
    Menu() {
        engine::screen::set(1920, 1080);
        store::clearForTests();
        registerGameStateTypes();
        registerFlightTypes();
        engine::ui::registerTypes();
        engine::registerRenderTypes();
        engine::registerAudioTypes();
        registerStreamingTypes();
        registerWorldTypes();
        registerSteeringTypes();
        registerPageTypes();
        // The project's layers, as the game defines them at start-up.
        if (auto settings = e.resources().load<engine::JsonAsset>("ProjectSettings"))
            for (auto it = settings->json["layers"].begin(); it != settings->json["layers"].end();
                 ++it)
                engine::layers::define(std::stoi(it.key()), it.value().get<std::string>());
        e.scenes().loadScene("Menu");
        GameManager::scoreSumMax = 10000;
        for (int i = 0; i < 5; ++i) e.runFrame(20'000);
    }
    engine::Object* open(const std::string& name) {
        engine::Object* page = nullptr;
        if (engine::Object* pages = e.find("Menu Canvas/Pages"))
            for (engine::Transform* t : pages->transform().children())
                if (t->object().name() == name) page = &t->object();
        if (page) page->setActive(true);
        e.runFrame(20'000);
        return page;
    }
    engine::Engine e;
};

// The first time round the six worlds: each world's light model is built when first shown
// (later visits reuse it). One iteration: the models are cached for the whole process.
void FirstRoundOfTheSixWorlds(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto m = std::make_unique<Menu>();
        m->open("World page");
        WorldControllerScript* c = WorldControllerScript::instance.get();
        state.ResumeTiming();
        if (!c) {
            state.SkipWithError("the menu has no world chooser");
            return;
        }
        for (int i = 0; i < 6; ++i) c->setWorld(1);
        state.PauseTiming();
        m.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(FirstRoundOfTheSixWorlds)->Iterations(1)->Unit(benchmark::kMillisecond);

void BrowseOneWorld(benchmark::State& state) {
    Menu m;
    m.open("World page");
    WorldControllerScript* c = WorldControllerScript::instance.get();
    if (!c) {
        state.SkipWithError("the menu has no world chooser");
        return;
    }
    for (auto _ : state) c->setWorld(1);
}
BENCHMARK(BrowseOneWorld)->Unit(benchmark::kMicrosecond);

void BrowseOneSuit(benchmark::State& state) {
    Menu m;
    m.open("Customize page");
    SuitControllerScript* c = SuitControllerScript::instance.get();
    if (!c) {
        state.SkipWithError("the menu has no suit chooser");
        return;
    }
    for (auto _ : state) c->changeSuit(true);
}
BENCHMARK(BrowseOneSuit)->Unit(benchmark::kMicrosecond);

void OpenAndCloseTheWorldPage(benchmark::State& state) {
    Menu m;
    engine::Object* page = m.open("World page");
    if (!page) {
        state.SkipWithError("the menu has no world page");
        return;
    }
    for (auto _ : state) {
        page->setActive(false);
        page->setActive(true);
    }
}
BENCHMARK(OpenAndCloseTheWorldPage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
