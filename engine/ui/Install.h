// For the binary's setup: registers the user-interface types and adds the event system (pointer
// events, canvas drawing) and the developer panel's GUI layer to the engine. Add after the
// input (which adds the SDL event pump) and after the renderer, so the pages draw over the
// scene.
#pragma once

namespace engine {
class Engine;
}

namespace engine::ui {

void install(Engine& engine);
// Removes what install added (before the engine goes).
void uninstall(Engine& engine);

}  // namespace engine::ui
