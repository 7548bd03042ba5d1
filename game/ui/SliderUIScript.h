// A settings slider with its percentage label: the settings page hands it a value and a
// callback; every change of the slider then goes to onChangeSlider (the callback, then the
// label). The level and sensitivity sliders derive from it and store their setting themselves.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"

class SliderUIScript : public engine::Component {
  public:
    using Callback = std::function<void(float)>;

    engine::Handle<engine::ui::Slider> slider;  // its range is authored with the scene
    engine::Handle<engine::ui::Text> percentText;
    Callback sliderCallback;  // set by init

    // Shows `percent` (a value in the slider's range) and its percentage, and keeps `callback`.
    // The slider's run-time listeners are removed before the value is set, so a listener left
    // from an earlier showing of the page never sees this change. With a callback the slider
    // then reports its changes to onChangeSlider; without one it is made non-interactive.
    virtual void init(float percent, Callback callback);

    static void registerType();

  protected:
    // The callback with the new value, then the label: the value's percentage of the range.
    virtual void onChangeSlider(float value);
    // Replaces the slider's run-time listeners by onChangeSlider (the concrete class's).
    virtual void setSlider();
    // (value - minimum) / (maximum - minimum) x 100, truncated towards zero.
    int calculatePercent(float value) const;
    // "42%".
    void showPercent(int percent);
};
