// Everything the game keeps for the whole process, in one reset: the settings assets and the
// store's cache, the game manager record, the input manager's axes, the sound players, the
// scene flow's pending load, the registered page controller, the device and service overrides,
// and the engine's input, listener and clock overrides. Tests call it before and after every
// case so none sees another's leftovers; the game itself never does. A new singleton or
// class-wide value adds its reset here.
#pragma once

namespace game {

void resetProcessState();

}  // namespace game
