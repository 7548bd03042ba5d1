// What the user interface draws with: filled rounded rectangles (colour or texture) and text, in
// screen pixels with the origin at the bottom-left corner. The canvases paint through this seam,
// so the controls, their layout and their events run without a GL context (tests record the
// calls); the renderer's 2D overlay sits behind it in the game.
#pragma once

#include <string>

#include "engine/core/Math.h"

namespace engine::ui {

// A rectangle in screen pixels (or canvas units), x/y its bottom-left corner.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;

    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + w, y + h}; }
    Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    Vec2 size() const { return {w, h}; }
    // Inclusive of the lower-left edges, exclusive of the upper-right ones.
    bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
    Rect scaled(float s) const { return {x * s, y * s, w * s, h * s}; }
    // Shrinks (positive) or grows (negative) on every side.
    Rect inset(float d) const { return {x + d, y + d, w - 2 * d, h - 2 * d}; }
    bool operator==(const Rect&) const = default;
};

// Where text sits in its rectangle.
enum class TextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// One drawing surface. Calls are made in back-to-front order during the render hook.
class Painter {
  public:
    virtual ~Painter() = default;
    // A filled rectangle: `texture` (a resource path, empty: plain colour) tinted by `color`,
    // corners rounded by `cornerRadius` pixels. Nothing outside `clip` (when w > 0) is drawn.
    virtual void rect(const Rect& r, const Color& color, float cornerRadius = 0,
                      const std::string& texture = {}, const Rect& clip = {}) = 0;
    // Text in `r` at `sizePx` pixels, aligned, optionally wrapped at the rectangle's width.
    virtual void text(const std::string& text, const Rect& r, float sizePx, const Color& color,
                      TextAlign align, bool wrap = false, bool bold = false,
                      const Rect& clip = {}) = 0;
    // Width and height in pixels of one line of `text` (before wrapping).
    virtual Vec2 measure(const std::string& text, float sizePx, bool bold = false) = 0;
};

}  // namespace engine::ui
