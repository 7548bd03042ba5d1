// The desktop way through a browsing page's arrows: the left and right arrow keys (also A and
// D) and a game controller's stick, one step per push. Pointer clicks and touches reach the
// arrow buttons through the interface toolkit instead.
#pragma once

class PageArrows {
  public:
    // This frame's step: -1 (left), +1 (right) or 0. A held key or stick steps once; it has to
    // come back to the middle before it steps again.
    int poll();
    // The same rule for a given horizontal reading (-1 to 1).
    int step(float horizontal);

  private:
    int held_ = 0;
};
