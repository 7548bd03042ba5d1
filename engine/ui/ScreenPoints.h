// Internal: SDL reports pointers in window coordinates from the top-left; the game's screen
// points start at the bottom-left and may differ from window points on a high-density display.
#pragma once

#include <cstdint>

#include "engine/core/Math.h"

namespace engine::ui {

// Window point (x, y) of window `windowId` (0: no window, sizes taken as equal) in screen
// pixels; the same conversion as engine::Input's mouse position.
Vec2 windowToScreen(std::uint32_t windowId, float x, float y);

}  // namespace engine::ui
