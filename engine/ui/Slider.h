// A horizontal slider: a value between minValue and maxValue, dragged with its handle (a press
// on the track jumps there). Setting the value, from code or by hand, clamps it to the range
// (and rounds it with wholeNumbers) and raises onValueChanged only when it really changes.
#pragma once

#include "engine/ui/Event.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Slider : public Selectable, public IDragHandler {
  public:
    Slider() { color = theme::kKnob; }
    Color fillColor = theme::kAccent;
    Color trackColor = theme::kTrack;
    Event<float> onValueChanged;

    float value() const { return value_; }
    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    bool wholeNumbers() const { return wholeNumbers_; }
    // Clamps (and rounds), then raises onValueChanged if the value changed.
    void setValue(float v);
    // The same without raising the event.
    void setValueWithoutNotify(float v);
    // Changing the range or rounding re-applies it to the value (raising the event if that
    // changes the value).
    void setMinValue(float v);
    void setMaxValue(float v);
    void setWholeNumbers(bool on);
    // 0..1 along the range (0 when the range is empty).
    float normalizedValue() const;
    void setNormalizedValue(float t);

    void paint(Painter& painter, const Rect& r, float scale) override;
    void onPointerDown(const PointerEventData& e) override;
    void onDrag(const PointerEventData& e) override;

  protected:
    void awake() override;

  private:
    friend void registerTypes();
    float clampValue(float v) const;
    void set(float v, bool notify);
    // The handle's and the track's geometry in screen pixels.
    float handleRadius(const Rect& r) const { return r.h * 0.5f; }
    float valueFromPointer(Vec2 p) const;

    float minValue_ = 0, maxValue_ = 1, value_ = 0;
    bool wholeNumbers_ = false;
    float grabOffset_ = 0;  // pointer minus handle centre at the press, pixels
};

}  // namespace engine::ui
