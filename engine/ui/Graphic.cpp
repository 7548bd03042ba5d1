/*
 * Turns a graphic's settings in canvas units into painter calls in screen pixels, multiplying font
 * sizes and corner radii by the canvas scale and skipping anything whose alpha is zero or less.
 * The rectangle comes from the RectTransform on the same object, looked up again on each call, and
 * the default hit test uses that same rectangle.
 */
#include "engine/ui/Graphic.h"

#include <cmath>
#include <cstdio>

#include "engine/ui/RectTransform.h"

namespace engine::ui {

RectTransform* Graphic::rectTransform() const {
    return getComponent<RectTransform>();
}

Rect Graphic::screenRect() const {
    const RectTransform* rt = rectTransform();
    return rt ? rt->screenRect() : Rect{};
}

bool Graphic::hitTest(Vec2 p) const {
    return screenRect().contains(p);
}

void Text::setNumber(float value) {
    char buf[64];
    // 3 gives "3" and 2.5 gives "2.50"; NaN never equals itself, so it takes the second format.
    if (std::nearbyint(value) == value && std::fabs(value) < 1e9f)
        std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(value));
    else
        std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(value));
    text = buf;
}

void Text::paint(Painter& painter, const Rect& r, float scale) {
    if (text.empty() || color.w <= 0) return;
    painter.text(text, r, fontSize * scale, color, alignment, wrap, bold);
}

void Image::paint(Painter& painter, const Rect& r, float scale) {
    if (color.w <= 0) return;
    const float radius = cornerRadius * scale;
    if (shadow) {
        // At scale 2, d is 12: the shadow lies 3 pixels right and 12 down, and is painted first so
        // the image covers it.
        const float d = 6.0f * scale;
        painter.rect({r.x + d * 0.25f, r.y - d, r.w, r.h}, theme::kShadow, radius + d * 0.5f);
    }
    painter.rect(r, color, radius, sprite);
}

}  // namespace engine::ui
