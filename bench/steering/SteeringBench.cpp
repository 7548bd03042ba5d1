// What steering costs: one rendered frame of the input manager's work (the W/A/S/D pass, the
// keys-and-mouse axes, the boost and parachute keys; tilt steering at the standard settings and
// with dead zone, curve and smoothing all on), and a whole 20 ms frame of the flying
// aviator with a dive and a right turn held, against the same frame gliding hands-off.
// Run: build/bench/steering/bench_steering
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/render/RenderTypes.h"
#include "game/flight/AviatorManager.h"
#include "game/flight/FlightTypes.h"
#include "game/input/InputManager.h"
#include "game/input/SteeringTypes.h"
#include "game/settings/GameSettings.h"
#include "game/settings/Store.h"
#include "game/settings/TiltSettings.h"
#include "game/state/GameManager.h"
#include "game/world/FlightRecorder.h"
#include "tests/support/Registered.h"

namespace {

using testsupport::keepRegistered;

// The input manager and the aviator with its manager, in free flight, a dive and a right turn
// held on the named axes.
struct SteeredAviator {
    engine::Engine e;
    InputManager* input = nullptr;
    AviatorManager* manager = nullptr;

    SteeredAviator() {
        store::clearForTests();
        GameSettings::resetForTests();
        GameManager::reset();
        InputManager::reset();
        registerFlightTypes();
        FlightRecorder::registerType();  // the prefab's flight record, as before
        registerSteeringTypes();
        engine::registerRenderTypes();
        engine::log::setConsoleLevel(engine::log::Level::Error);
        engine::layers::define(9, "Player");
        GameSettings::instance().setControlType(ControlType::Mouse);
        input = e.createObject("Input")->addComponent<InputManager>();
        engine::JsonAsset prefab;
        prefab.json = e.resources().require<engine::JsonAsset>("Prefabs/Aviator")->json;
        keepRegistered(prefab.json["object"]);
        prefab.json["object"]["components"].push_back({{"type", "AviatorManager"}});
        engine::Object* aviator = e.instantiate(prefab);
        aviator->transform().setPosition({0, 100000, 0});
        manager = aviator->getComponent<AviatorManager>();
        for (int i = 0; i < 100; ++i) e.runFrame(20'000);  // through the stand jump
        engine::Input::setOverrideAxis("Vertical", 0.5f);
        engine::Input::setOverrideAxis("Horizontal", 1.0f);
        e.runFrame(20'000);
    }
    ~SteeredAviator() { engine::Input::clearOverrides(); }
};

void BM_InputManagerFrame(benchmark::State& state) {
    SteeredAviator s;
    for (auto _ : state) {
        // What its per-frame work runs in the keys-and-mouse control type.
        s.input->CalcualteForPc();
        s.input->calculateForMouse();
        s.input->keyboardButtons();
        benchmark::DoNotOptimize(InputManager::vertical);
    }
}
BENCHMARK(BM_InputManagerFrame);

// Tilt steering's frame: the standard law (argument 0) or every option on (argument 1).
void BM_TiltFrame(benchmark::State& state) {
    SteeredAviator s;
    GameSettings::instance().setControlType(ControlType::Gyroscope);
    if (state.range(0)) {
        tilt::set(tilt::Setting::DeadZone, 0.15f);
        tilt::set(tilt::Setting::Curve, 0.5f);
        tilt::set(tilt::Setting::Smoothing, 0.5f);
    }
    engine::Input::setOverrideTilt({0.3f, -0.4f, -0.86f});
    for (auto _ : state) {
        s.input->CalcualteForPc();
        s.input->calculateForGyro();
        s.input->keyboardButtons();
        benchmark::DoNotOptimize(InputManager::vertical);
    }
}
BENCHMARK(BM_TiltFrame)->Arg(0)->Arg(1);

// A whole 20 ms frame of the steered flight: input, one physics step, the pose blend.
void BM_SteeredFlightFrame(benchmark::State& state) {
    SteeredAviator s;
    for (auto _ : state) s.e.runFrame(20'000);
}
BENCHMARK(BM_SteeredFlightFrame);

// The same frame with the axes at rest: the difference is the steering's share.
void BM_GlidingFlightFrame(benchmark::State& state) {
    SteeredAviator s;
    engine::Input::setOverrideAxis("Vertical", 0);
    engine::Input::setOverrideAxis("Horizontal", 0);
    for (auto _ : state) s.e.runFrame(20'000);
}
BENCHMARK(BM_GlidingFlightFrame);

}  // namespace

BENCHMARK_MAIN();
