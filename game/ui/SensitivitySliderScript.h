// The steering-sensitivity slider that stores the sensitivity itself as it is dragged (the
// settings page may use a plain SliderUIScript instead, which also keeps its label up to date).
#pragma once

#include "game/ui/SliderUIScript.h"

class SensitivitySliderScript : public SliderUIScript {
  public:
    bool forMenu = true;  // kept with the scene; nothing reads it

    static void registerType();

  protected:
    // Stores the value as the sensitivity and logs it before and after (no label update).
    void onChangeSlider(float value) override;
};

// A slider's listener that does nothing: the music slider once had one, and older scenes still
// carry it.
class musicsliderListener : public engine::Component {
  public:
    engine::Handle<engine::ui::Slider> slider;

    void changeMusic() {}

    static void registerType();

  protected:
    void awake() override {}
};
