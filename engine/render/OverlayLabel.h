// A line of text on the overlay at a fixed screen position: captions in test scenes, the
// frame-rate readout while building scenes. The game's pages use the UI toolkit instead.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class OverlayLabel : public Component {
  public:
    std::string text;
    Vec2 position{16, 16};  // top-left corner of the text; negative values count from the
                            // right and top edges
    float fontSize = 24;    // pixels
    Color color{1, 1, 1, 1};
    bool bold = false;

  protected:
    void lateUpdate() override;
};

}  // namespace engine
