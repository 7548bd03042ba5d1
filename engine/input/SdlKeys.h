// Internal: engine::Key to and from SDL's key codes and scan codes.
#pragma once

#include <SDL.h>

#include "engine/input/Key.h"

namespace engine::detail {

Key keyFromSdl(SDL_Keycode sym);
SDL_Keycode sdlKeycode(Key key);
SDL_Scancode sdlScancode(Key key);

}  // namespace engine::detail
