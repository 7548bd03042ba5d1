// Where keyboard and game-controller focus goes among the controls on screen. Pure geometry on
// screen rectangles (pixels, origin bottom-left), so the event system and its tests share one
// rule: an arrow moves to the nearest control whose centre lies beyond the focused one's centre
// in that direction; controls in line with it (their spans overlap across the direction) come
// before any off to the side.
#pragma once

#include <vector>

#include "engine/ui/Painter.h"

namespace engine::ui {

enum class FocusMove { Up, Down, Left, Right };

// The index focus moves to from `from` (an index into `rects`), or `from` when nothing lies
// that way. An out-of-range `from` gives firstFocus(rects).
int nextFocus(const std::vector<Rect>& rects, int from, FocusMove move);

// Where focus starts on a page: the largest control (a page's main action is its biggest
// button), the topmost then leftmost of equal ones; -1 when there is none.
int firstFocus(const std::vector<Rect>& rects);

// The ring drawn around the focused control `r` (screen pixels) at `scale` pixels per canvas
// unit, for a control with corners of `cornerRadius` canvas units. `behind`: painted just
// before a control that fills its rectangle (a button), as a bright rim standing out around
// it; otherwise painted after the control, as a frame around it.
void paintFocusRing(Painter& painter, const Rect& r, float scale, float cornerRadius, bool behind);

}  // namespace engine::ui
