// The one place that pumps SDL's event queue. Modules that care about window, keyboard, mouse,
// touch, controller or sensor events listen here instead of polling SDL themselves, so no
// event is eaten by the wrong module. The pump runs at the start of every frame.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>

#include "engine/core/Engine.h"

namespace engine::sdl {

// Initialises SDL subsystems once per process (counted, like SDL_InitSubSystem). Returns false
// and logs SDL's error when a subsystem cannot start.
bool initSubsystem(std::uint32_t flags);
void quitSubsystem(std::uint32_t flags);

using Listener = std::function<void(const SDL_Event&)>;
// Adds a listener; the number returned removes it.
int addListener(Listener listener);
void removeListener(int id);
// Delivers every queued event to every listener, in the order they were added.
void pump();
// Pushes an event as if it came from the device (input scripts, tests).
void inject(const SDL_Event& event);

// An engine module that pumps the queue in beginFrame. Add it first, before the modules that
// listen.
class EventPump : public EngineModule {
  public:
    void beginFrame() override { pump(); }
};

}  // namespace engine::sdl
