// A level slider with its mute toggle (on = muted), the base of the music, sound-effect and
// master-volume sliders of the settings page. The slider snaps to whole numbers 0..100 and its
// label shows the level; the toggle's changes go to onToggle.
#pragma once

#include "engine/ui/Toggle.h"
#include "game/ui/SliderUIScript.h"

class SliderToggleUIScript : public SliderUIScript {
  public:
    engine::Handle<engine::ui::Toggle> toggle;  // the mute toggle: on means muted

    using SliderUIScript::init;
    // Shows the stored level and its mute state and wires both controls (the concrete sliders).
    virtual void init() {}

    static void registerType();

  protected:
    using SliderUIScript::setSlider;
    // Sets the slider to `value` without telling anyone, shows "value%" and wires the slider.
    virtual void setSlider(float value);
    // The mute toggle switched (the concrete sliders).
    virtual void onToggle(bool state) { (void)state; }
    // Sets the toggle to `state` (scene-bound listeners see it, no run-time one) and wires it.
    virtual void setToggle(bool state);
};
