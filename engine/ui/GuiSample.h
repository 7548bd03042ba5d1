// A small developer panel for the gallery scene: a title, a counter and a button, drawn with
// engine::gui in the GUI pass. It shows the immediate-mode panel's look next to the pages'.
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine::ui {

class GuiSample : public Component {
  public:
    std::string title = "Developer panel";
    int presses = 0;

  protected:
    void onGUI() override;
};

}  // namespace engine::ui
