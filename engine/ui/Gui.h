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
// The screen rectangle of the row added last in this pass: x, y of its bottom-left corner and
// its width and height, in screen pixels with the origin at the bottom-left (zeros outside a
// pass). Tests and scripts find the panel's buttons with it.
struct RowRect {
    float x = 0, y = 0, width = 0, height = 0;
};
RowRect lastRowRect();
// Whether a GUI pass is running (an ImGuiLayer is between guiBegin and guiEnd).
bool inPass();

}  // namespace engine::gui
