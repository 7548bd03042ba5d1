// Shared by the steering tests: fresh process-wide state for every case (settings store and
// assets, the input state, the game manager, the sound players, the listener), and an engine
// with the event pump, the input module and the pointer event system, fed by input-script lines
// played at the start of the next frame, exactly as a player's keys and touches arrive.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/input/InputScript.h"
#include "engine/platform/SdlEvents.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Registration.h"
#include "game/flight/FlightTypes.h"
#include "game/input/FixedTouchField.h"
#include "game/input/InputManager.h"
#include "game/input/SteeringTypes.h"
#include "game/settings/GameSettings.h"
#include "game/settings/Store.h"
#include "game/state/GameManager.h"
#include "game/ui/SoundEffects.h"
#include "game/ui/VelkorSoundEffects.h"
#include "game/world/FlightRecorder.h"

namespace steeringtest {

constexpr std::int64_t kFrame = 20'000;  // one 0.02 s frame, in microseconds

inline void resetProcessState() {
    store::clearForTests();
    GameSettings::resetForTests();
    GameManager::reset();
    InputManager::reset();
    FixedTouchField::TouchDist = {0, 0};
    SoundEffects::reset();
    Velkor::SoundEffects::reset();
    engine::AudioListener::reset();
    engine::Input::reset();
    registerFlightTypes();
    FlightRecorder::registerType();  // the aviator prefab's flight record
    registerSteeringTypes();
    engine::ui::registerTypes();
    engine::registerRenderTypes();  // the canopy and suit are drawn by mesh renderers
}

// Fresh state around every case, and the chosen control type.
class Fresh : public ::testing::Test {
  protected:
    void SetUp() override {
        resetProcessState();
        engine::log::startCapture();
    }
    void TearDown() override {
        engine::log::stopCapture();
        resetProcessState();
    }
    static void useControlType(ControlType t) { GameSettings::instance().setControlType(t); }
    static int countLogged(const std::string& message) {
        int n = 0;
        for (const auto& e : engine::log::captured())
            if (e.message == message) ++n;
        return n;
    }
};

// An engine with keys, pointers and touches arriving as they do from a device.
class World : public Fresh {
  protected:
    void SetUp() override {
        Fresh::SetUp();
        engine::screen::set(1920, 1080);  // canvas units are pixels
        engine = std::make_unique<engine::Engine>();
        input = std::make_unique<engine::InputModule>(true);
        events = std::make_unique<engine::ui::EventSystem>(true);
        engine->addModule(&pump);
        engine->addModule(input.get());
        engine->addModule(events.get());
    }
    void TearDown() override {
        engine->removeModule(events.get());
        engine->removeModule(input.get());
        engine->removeModule(&pump);
        events.reset();
        input.reset();
        engine.reset();
        Fresh::TearDown();
    }
    // Input-script events ("key down W", "pointer down 100 100 0") for the next frame.
    void send(const std::vector<std::string>& lines) {
        const double t = static_cast<double>(engine->time().unscaledMicros()) * 1e-6;
        std::string text;
        for (const auto& l : lines) {
            char when[32];
            std::snprintf(when, sizeof when, "%.6f ", t);
            text += when + l + "\n";
        }
        input->setScript(std::make_unique<engine::InputScript>(
            engine::InputScript::parse(text, "steering test")));
    }
    void frame(std::int64_t micros = kFrame) { engine->runFrame(micros); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    engine::sdl::EventPump pump;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::InputModule> input;
    std::unique_ptr<engine::ui::EventSystem> events;
};

}  // namespace steeringtest
