/*
 * Turns pointer positions into values and values into a handle position. Changes from code and
 * from dragging both end in set(), which clamps, compares with the stored value and only then
 * raises the event; awake() alone writes the clamped value directly. The handle's radius is half
 * the rectangle's height, so its centre travels the width less one height.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

float Slider::clampValue(float v) const {
    // Sorting the ends lets a range with minValue above maxValue work, where std::clamp would be
    // undefined.
    const float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    // NaN passes through std::clamp and equals nothing, itself included, so set() would see a
    // change on every call.
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers_) v = std::round(v);
    return v;
}

void Slider::set(float v, bool notify) {
    const float c = clampValue(v);
    if (c == value_) return;
    // Stored before the event, so a listener that reads value() gets the new one.
    value_ = c;
    if (notify) onValueChanged.invoke(value_);
}

void Slider::setValue(float v) {
    set(v, true);
}
void Slider::setValueWithoutNotify(float v) {
    set(v, false);
}
void Slider::setMinValue(float v) {
    minValue_ = v;
    set(value_, true);
}
void Slider::setMaxValue(float v) {
    maxValue_ = v;
    set(value_, true);
}
void Slider::setWholeNumbers(bool on) {
    wholeNumbers_ = on;
    set(value_, true);
}

float Slider::normalizedValue() const {
    if (maxValue_ == minValue_) return 0;
    return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float t) {
    setValue(minValue_ + (maxValue_ - minValue_) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::awake() {
    // A scene may author a value outside the range: bring it in without an event.
    value_ = clampValue(value_);
}

float Slider::valueFromPointer(Vec2 p) const {
    const Rect r = screenRect();
    const float rad = handleRadius(r);
    const float span = r.w - 2 * rad;
    // A slider no wider than it is high leaves the handle no travel; returning the current value
    // makes the press change nothing.
    if (span <= 0) return value_;
    // In a rectangle at x 0, 220 wide and 20 high, the radius is 10 and the span 200, so a pointer
    // at 110 gives 0.5.
    const float t = (p.x - grabOffset_ - (r.x + rad)) / span;
    return minValue_ + (maxValue_ - minValue_) * std::clamp(t, 0.0f, 1.0f);
}

void Slider::onPointerDown(const PointerEventData& e) {
    // The base counts the press even when the slider is not interactable, so that the matching up
    // finds it.
    Selectable::onPointerDown(e);
    if (!interactable) return;
    const Rect r = screenRect();
    const float rad = handleRadius(r);
    // The same formula as in paint(), so the grab test looks where the handle is drawn.
    const float cx = r.x + rad + (r.w - 2 * rad) * normalizedValue();
    // Grabbing the handle keeps it under the finger; a press on the track jumps there.
    grabOffset_ = std::fabs(e.position.x - cx) <= rad ? e.position.x - cx : 0.0f;
    setValue(valueFromPointer(e.position));
}

void Slider::onDrag(const PointerEventData& e) {
    if (!interactable) return;
    setValue(valueFromPointer(e.position));
}

void Slider::paint(Painter& painter, const Rect& r, float scale) {
    const float rad = handleRadius(r);
    const float trackH = std::max(4.0f * scale, r.h * 0.28f);
    const Rect track{r.x + rad * 0.5f, r.y + (r.h - trackH) * 0.5f, r.w - rad, trackH};
    painter.rect(track, trackColor, trackH * 0.5f);
    const float cx = r.x + rad + (r.w - 2 * rad) * normalizedValue();
    const Color fill = interactable ? fillColor : disabledColor;
    if (cx > track.x) painter.rect({track.x, track.y, cx - track.x, trackH}, fill, trackH * 0.5f);
    const float knob = isPressed() ? rad * 1.08f : rad;
    painter.rect({cx - knob, r.center().y - knob - 2.0f * scale, 2 * knob, 2 * knob},
                 theme::kShadow, knob);
    const Color kc = !interactable ? disabledColor
                     : isPressed() ? Color(0.85f, 0.87f, 0.92f, 1)
                                   : color;
    painter.rect({cx - knob, r.center().y - knob, 2 * knob, 2 * knob}, kc, knob);
    if (interactable)
        painter.rect({cx - knob * 0.38f, r.center().y - knob * 0.38f, knob * 0.76f, knob * 0.76f},
                     fillColor, knob * 0.38f);
}

}  // namespace engine::ui
