// The rectangle of a user-interface object, placed relative to its parent's rectangle (the
// nearest ancestor with a RectTransform, or the Canvas): anchors as fractions of the parent,
// a pivot as a fraction of the own rectangle, the pivot's offset from the anchor point and the
// size beyond the anchors' span, all in canvas units. A page is a RectTransform object shown by
// activating it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Painter.h"

namespace engine::ui {

class Canvas;

class RectTransform : public Component {
  public:
    Vec2 anchorMin{0.5f, 0.5f};  // 0..1 of the parent's rectangle, (0, 0) its lower-left
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};       // 0..1 of the own rectangle
    Vec2 anchoredPosition{0, 0};  // the pivot's offset from its anchor point, canvas units
    Vec2 sizeDelta{100, 100};     // size minus the anchors' span of the parent, canvas units

    // The rectangle in canvas units (origin at the canvas's lower-left corner). The object's
    // local scale (x, y) scales it about the pivot.
    Rect rect() const;
    // The same rectangle in screen pixels (origin bottom-left).
    Rect screenRect() const;
    // Size in canvas units; setSize keeps the anchors and changes sizeDelta.
    Vec2 size() const { return rect().size(); }
    void setSize(Vec2 size);
    // The canvas this rectangle is drawn on (the nearest ancestor Canvas), or nullptr.
    Canvas* canvas() const;
    float scaleFactor() const;

    // Where the pivot is on the screen (pixels), and moving the rectangle so that it is at
    // `screenPoint` (a label riding beside something in the 3D view).
    Vec2 screenPivot() const;
    void setScreenPosition(Vec2 screenPoint);
    // Whether a screen point (pixels) is inside the rectangle.
    bool containsScreenPoint(Vec2 screenPoint) const { return screenRect().contains(screenPoint); }

    // Convenience for code that builds pages: stretch over the parent with margins.
    void stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

  private:
    Rect parentRect() const;
};

}  // namespace engine::ui
