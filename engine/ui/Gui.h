// The immediate-mode GUI for developer panels, without including Dear ImGui: call these from a
// component's onGUI (the engine's GUI pass); each call adds one row to the panel at the screen's
// top-left corner. Heights are in panel points (pixels of a 720-line screen; the panel scales
// with taller screens). Outside a GUI pass they do nothing and return false.
#pragma once

#include <string>

namespace engine::gui {

// A text row; `height` 0 takes the text's own height. Line breaks start new lines.
void label(const std::string& text, float height = 0);
// A button row of the given height; true in the pass where it was clicked.
bool button(const std::string& text, float height);
// Whether a GUI pass is running (an ImGuiLayer is between guiBegin and guiEnd).
bool inPass();

}  // namespace engine::gui
