/*
 * Puts a level and a mute state on their controls with the old run-time listeners removed, then
 * wires both to the virtual handlers.
 */
#include "game/ui/SliderToggleUIScript.h"

#include <string>

#include "engine/core/Reflection.h"

void SliderToggleUIScript::setSlider(float value) {
    if (engine::ui::Slider* s = slider.get()) {
        s->onValueChanged.removeAllListeners();
        s->setValue(value);
    }
    // The level is shown as it is, without calculatePercent(), which fits a 0..100 range only.
    showPercent(static_cast<int>(value));
    setSlider();
}

void SliderToggleUIScript::setToggle(bool state) {
    engine::ui::Toggle* t = toggle.get();
    if (!t) return;
    t->onValueChanged.removeAllListeners();
    t->setIsOn(state);
    t->onValueChanged.addListener([self = engine::Handle<SliderToggleUIScript>(this)](bool on) {
        if (SliderToggleUIScript* me = self.get()) me->onToggle(on);
    });
}

// The cast selects the init() without arguments, since the name alone is ambiguous between the two
// overloads.
void SliderToggleUIScript::registerType() {
    engine::TypeRegistry::instance()
        .add<SliderToggleUIScript, SliderUIScript>("SliderToggleUIScript")
        .field("toggle", &SliderToggleUIScript::toggle)
        .method("init", static_cast<void (SliderToggleUIScript::*)()>(&SliderToggleUIScript::init));
}
