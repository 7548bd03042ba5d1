/*
 * Shows a value and its percentage on a slider and reports later changes. init() sets the value
 * before any listener is attached, then setSlider() routes changes to the virtual
 * onChangeSlider(), where a derived class can replace the callback and label handling.
 */
#include "game/ui/SliderUIScript.h"

#include <string>

#include "engine/core/Reflection.h"

void SliderUIScript::init(float percent, Callback callback) {
    engine::ui::Slider* s = slider.get();
    if (s) {
        s->onValueChanged.removeAllListeners();
        s->setValue(percent);
    }
    showPercent(calculatePercent(percent));
    // Kept before the slider is wired, so the first reported change already finds the callback.
    sliderCallback = std::move(callback);
    if (sliderCallback)
        setSlider();
    else if (s)
        s->interactable = false;
}

void SliderUIScript::onChangeSlider(float value) {
    if (sliderCallback) sliderCallback(value);
    showPercent(calculatePercent(value));
}

void SliderUIScript::setSlider() {
    engine::ui::Slider* s = slider.get();
    if (!s) return;
    s->onValueChanged.removeAllListeners();
    // The handle is checked at the call: a slider may outlive this script by a frame.
    s->onValueChanged.addListener([self = engine::Handle<SliderUIScript>(this)](float v) {
        if (SliderUIScript* me = self.get()) me->onChangeSlider(v);
    });
}

int SliderUIScript::calculatePercent(float value) const {
    const engine::ui::Slider* s = slider.get();
    if (!s) return 0;
    const float span = s->maxValue() - s->minValue();
    // A range with equal ends would divide by zero, so it counts as 0%.
    if (span == 0.0f) return 0;
    // For a range of 0.5 to 2.5, the value 1.0 gives 0.5 / 2.0 x 100 = 25.
    return static_cast<int>((value - s->minValue()) / span * 100.0f);
}

void SliderUIScript::showPercent(int percent) {
    if (engine::ui::Text* t = percentText.get()) t->setText(std::to_string(percent) + "%");
}

void SliderUIScript::registerType() {
    engine::TypeRegistry::instance()
        .add<SliderUIScript>("SliderUIScript")
        .field("slider", &SliderUIScript::slider)
        .field("percentText", &SliderUIScript::percentText);
}
