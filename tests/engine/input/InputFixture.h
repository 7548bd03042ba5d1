// An engine with the event pump and the input module, run in frames of a chosen length.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/platform/SdlEvents.h"

namespace inputtest {

// Builds an engine with an event pump and an input module afresh for each test, which then steps
// it by hand with frame(). Input is reset both before and after, since its state is static and
// would otherwise pass from one test to the next.
class InputFixture : public ::testing::Test {
  protected:
    std::unique_ptr<engine::Engine> engine;
    engine::sdl::EventPump pump;
    std::unique_ptr<engine::InputModule> input;

    void SetUp() override {
        engine::screen::set(1280, 720);
        engine::Input::reset();
        engine = std::make_unique<engine::Engine>();
        input = std::make_unique<engine::InputModule>(true);
        engine->addModule(&pump);
        engine->addModule(input.get());
    }
    void TearDown() override {
        // The engine holds plain pointers to both modules, so they are taken out before the input
        // module is freed.
        engine->removeModule(input.get());
        engine->removeModule(&pump);
        input.reset();
        engine.reset();
        engine::Input::reset();
    }
    void frame(std::int64_t micros = 20'000) { engine->runFrame(micros); }
};

// Sets the key's sym but not its scancode, so only code that goes by sym can tell the key.
inline SDL_Event keyEvent(SDL_Keycode sym, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    return e;
}

}  // namespace inputtest
