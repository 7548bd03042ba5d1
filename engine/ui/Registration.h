// Registers the user-interface component types with the engine's type registry, so scene files
// create them and set their fields by name. Call once at start-up, before loading scenes.
#pragma once

namespace engine::ui {

void registerTypes();

}  // namespace engine::ui
