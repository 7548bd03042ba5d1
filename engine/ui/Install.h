// For the binary's setup: registers the user-interface types and adds the event system (pointer
// events) and the developer panel's GUI layer to the engine, and, when the renderer is built,
// has the renderer's 2D overlay draw every canvas each frame. Add after the input, which adds
// the SDL event pump.
#pragma once

namespace engine {
class Engine;
}

namespace engine::ui {

void install(Engine& engine);
// Removes what install added (before the engine goes).
void uninstall(Engine& engine);

}  // namespace engine::ui
