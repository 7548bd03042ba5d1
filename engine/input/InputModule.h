// The input module: listens to the SDL event pump (keyboard, mouse, touch, game controllers,
// window focus), reads the tilt sensors, plays the input script, and at the start of every
// frame turns what arrived into that frame's engine::Input state. Add it after the
// engine::sdl::EventPump module; at most one at a time.
#pragma once

#include <memory>

#include "engine/core/Engine.h"
#include "engine/input/InputScript.h"

namespace engine {

class InputModule : public EngineModule {
  public:
    // Starts listening and opens the sensors and controllers SDL reports. When `startSdl` is
    // set it starts SDL's events, game-controller and sensor subsystems itself (runs without a
    // window); a subsystem that cannot start is logged and left out.
    explicit InputModule(bool startSdl = true);
    ~InputModule() override;

    // Replays `script` from the next frame on (times count from the engine's start).
    void setScript(std::unique_ptr<InputScript> script);
    InputScript* script() const { return script_.get(); }

    void beginFrame() override;

    struct Devices;  // internal: the opened sensors and controllers

  private:
    std::unique_ptr<Devices> devices_;
    std::unique_ptr<InputScript> script_;
    int listener_ = 0;
    std::uint32_t startedSubsystems_ = 0;
};

}  // namespace engine

namespace engine {

// For the binary's setup: adds the SDL event pump (unless the engine has one) and an input
// module, replaying `scriptFile` when one is named. Throws InputScriptError (a one-line message
// naming the file and line) for a script that cannot be read; nothing is added then.
InputModule& installInput(Engine& engine, const std::string& scriptFile = {});
// Removes what installInput added.
void uninstallInput(Engine& engine);

}  // namespace engine
