// The root of a user-interface tree. It maps its reference resolution onto the screen (less the
// screen's insets, screen::insets()): by default the scale blends between matching the width and
// matching the height (logarithmically); Expand takes the smaller of the two scales, so the whole
// reference resolution always fits and a layout that fits it never overlaps on a wider or taller
// screen; Shrink takes the larger. It draws its controls in hierarchy order (parents under their
// children, siblings in order) every rendered frame.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Painter.h"

namespace engine::ui {

class Graphic;

class Canvas : public Component {
  public:
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
    Vec2 referenceResolution{1920, 1080};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.5f;  // 0: match the width, 1: match the height
    int sortOrder = 0;                // canvases with a higher order draw on top

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The canvas's size in canvas units (the screen less its insets, divided by the scale).
    Vec2 size() const;
    // Where it lies, in canvas units (its corner is the insets' corner).
    Rect rect() const;

    // Every visible graphic of this canvas, in drawing order (back to front).
    std::vector<Graphic*> graphics() const;
    void paint(Painter& painter) const;
    // The topmost graphic that takes pointer events at `screenPoint`, or nullptr.
    Graphic* raycast(Vec2 screenPoint) const;

    // The root canvases of the open scenes, bottom first (by sortOrder, then hierarchy).
    // Read from the canvases' own register, not a walk over every object.
    static std::vector<Canvas*> roots();
    // Draws every root canvas.
    static void paintAll(Painter& painter);

  protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine::ui
