/*
 * Keeps two counts, of pointers pressing a control and of pointers over it, from which the pressed
 * and highlighted states and the colour follow. The four pointer handlers move the counts,
 * disabling clears them, and Button reads them whenever it paints.
 */
#include "engine/ui/Selectable.h"

namespace engine::ui {

Color Selectable::stateColor() const {
    if (!interactable) return disabledColor;
    if (isPressed()) return pressedColor;
    if (isHighlighted()) return highlightedColor;
    return color;
}

void Selectable::onPointerDown(const PointerEventData&) {
    ++downCount_;
}

void Selectable::onPointerUp(const PointerEventData&) {
    // An up can follow a reset by onDisable(); a count below zero would swallow the next press.
    if (downCount_ > 0) --downCount_;
}

void Selectable::onPointerEnter(const PointerEventData&) {
    ++inside_;
}

void Selectable::onPointerExit(const PointerEventData&) {
    if (inside_ > 0) --inside_;
}

void Selectable::onDisable() {
    // A pointer may be down or over the control at this moment, and counts left standing would
    // show it pressed when enabled again.
    downCount_ = 0;
    inside_ = 0;
}

void Button::press() {
    if (!interactable || !isActiveAndEnabled()) return;
    onClick.invoke();
}

void Button::onPointerClick(const PointerEventData&) {
    press();
}

void Button::paint(Painter& painter, const Rect& r, float scale) {
    const float radius = cornerRadius * scale;
    const bool down = isPressed();
    // A shadow under a raised button; pressing sinks the button onto it.
    const float lift = (down ? 1.0f : 4.0f) * scale;
    painter.rect({r.x, r.y - lift, r.w, r.h}, theme::kShadow, radius);
    const Rect face{r.x, down ? r.y - 3.0f * scale : r.y, r.w, r.h};
    painter.rect(face, stateColor(), radius);
    if (!text.empty()) {
        Color tc = textColor;
        if (!interactable) tc.w *= 0.6f;
        painter.text(text, face, fontSize * scale, tc, TextAlign::MiddleCenter, false, bold);
    }
}

}  // namespace engine::ui
