/*
 * Draws a three-row panel; a click raises the count after its row was built, so the new number
 * shows in the next pass.
 */
#include "engine/ui/GuiSample.h"

#include "engine/ui/Gui.h"

namespace engine::ui {

void GuiSample::onGUI() {
    gui::label(title);
    gui::label("Presses: " + std::to_string(presses), 24);
    if (gui::button("Press me", 36)) ++presses;
}

}  // namespace engine::ui
