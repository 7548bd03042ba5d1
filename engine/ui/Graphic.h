// Drawn user-interface elements: the base Graphic (colour, whether it takes pointer events),
// Text labels and Images. A graphic draws itself in the rectangle of its object's RectTransform;
// a disabled graphic component is not drawn and takes no pointer events, while its object and
// children stay active (a bonus label hidden between flashes).
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Painter.h"
#include "engine/ui/Theme.h"

namespace engine::ui {

class RectTransform;

class Graphic : public Component {
  public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;  // takes pointer events (and blocks those below it)

    RectTransform* rectTransform() const;
    // The rectangle in screen pixels; empty when the object has no RectTransform.
    Rect screenRect() const;

    // Draws into `r` (screen pixels); `scale` is the canvas's pixels per canvas unit.
    virtual void paint(Painter& painter, const Rect& r, float scale) = 0;
    // Whether a pointer at `p` (screen pixels) is over this graphic.
    virtual bool hitTest(Vec2 p) const;

    // Pop-ups (an open drop-down list) draw after the whole canvas and are hit first.
    virtual bool hasOverlay() const { return false; }
    virtual void paintOverlay(Painter& /*painter*/, float /*scale*/) {}
    virtual bool overlayContains(Vec2 /*p*/) const { return false; }
};

enum class FontStyle { Normal, Bold };

class Text : public Graphic {
  public:
    Text() {
        color = theme::kText;
        raycastTarget = false;
    }
    std::string text;
    float fontSize = theme::kFontSize;  // canvas units
    TextAlign alignment = TextAlign::MiddleCenter;
    bool bold = false;
    bool wrap = false;

    // Bindable operations: show a text, or a number (whole numbers without decimals).
    void setText(std::string value) { text = std::move(value); }
    void setNumber(float value);

    void paint(Painter& painter, const Rect& r, float scale) override;
};

class Image : public Graphic {
  public:
    std::string sprite;      // texture resource path; empty: plain colour
    float cornerRadius = 0;  // canvas units
    bool shadow = false;     // a soft drop shadow under the image (panels)
    void paint(Painter& painter, const Rect& r, float scale) override;
};

}  // namespace engine::ui
