// A clickable item that measures how far the finger (or mouse) holding it moved during the
// frame: TouchDist, in screen pixels, (0, 0) while no touch field is held. With several fields,
// each writes TouchDist in its own per-frame work and the last one to run wins.
#pragma once

#include "game/input/ClickableItem.h"

class FixedTouchField : public ClickableItem {
  public:
    static engine::Vec2 TouchDist;  // screen pixels this frame
    int PointerId = 0;              // the pointer of the current press

    static void registerType();

  protected:
    void update() override;
};
