/*
 * Works out where a rectangle lies by climbing the ancestors: rect() asks parentRect(), which
 * calls rect() on the nearest ancestor that has one, so the chain is recomputed on every query and
 * nothing is cached. The layout is in canvas units; screenRect() multiplies by the scale factor
 * last, and setScreenPosition() divides by it to go back.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

Canvas* RectTransform::canvas() const {
    return object().getComponentInParent<Canvas>();
}

float RectTransform::scaleFactor() const {
    const Canvas* c = canvas();
    return c ? c->scaleFactor() : 1.0f;
}

Rect RectTransform::parentRect() const {
    for (const Transform* t = transform().parent(); t; t = t->parent()) {
        if (auto* c = t->object().getComponent<Canvas>()) return c->rect();
        if (auto* r = t->object().getComponent<RectTransform>()) return r->rect();
    }
    return {0, 0, static_cast<float>(screen::width()), static_cast<float>(screen::height())};
}

Rect RectTransform::rect() const {
    if (auto* c = object().getComponent<Canvas>()) return c->rect();
    const Rect p = parentRect();
    const Vec2 pMin = p.min(), pSize = p.size();
    const Vec2 aMin = pMin + pSize * anchorMin;
    const Vec2 aMax = pMin + pSize * anchorMax;
    const Vec2 size = (aMax - aMin) + sizeDelta;
    // With a parent spanning 0 to 1000, anchors and pivot at 0.5 and a sizeDelta of 100, the pivot
    // lands on 500 and the rectangle spans 450 to 550.
    const Vec2 pivotPos = aMin + (aMax - aMin) * pivot + anchoredPosition;
    const Vec3 s = transform().localScale();
    const Vec2 scaled{size.x * s.x, size.y * s.y};
    const Vec2 lo = pivotPos - scaled * pivot;
    return {lo.x, lo.y, scaled.x, scaled.y};
}

Rect RectTransform::screenRect() const {
    return rect().scaled(scaleFactor());
}

Vec2 RectTransform::screenPivot() const {
    const Rect r = screenRect();
    return r.min() + r.size() * pivot;
}

void RectTransform::setScreenPosition(Vec2 screenPoint) {
    const float s = scaleFactor();
    // Dividing by zero would leave infinities or NaN in anchoredPosition.
    if (s <= 0) return;
    anchoredPosition += (screenPoint - screenPivot()) / s;
}

void RectTransform::setSize(Vec2 size) {
    const Rect p = parentRect();
    // The size set here is before the local scale, which rect() applies afterwards.
    sizeDelta = size - p.size() * (anchorMax - anchorMin);
}

void RectTransform::stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    // Margins of 10 left and 30 right in a parent 1000 wide give a size of 960 with the pivot at
    // 490, so it spans 10 to 970.
    sizeDelta = {-(left + right), -(bottom + top)};
    anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
}

}  // namespace engine::ui
