/*
 * Writes each slider change straight into the stored sensitivity and registers this slider and the
 * empty music listener for scenes.
 */
#include "game/ui/SensitivitySliderScript.h"

#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "game/settings/GameSettings.h"

namespace {

std::string text(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

}  // namespace

// The base handler is not called, so a callback given to init() never runs from here.
void SensitivitySliderScript::onChangeSlider(float value) {
    engine::log::info(text(value));
    GameSettings::instance().setSensitivity(value);
    // Read back from the settings, so the second line shows what was kept.
    engine::log::info(text(GameSettings::instance().sensitivity()));
}

void SensitivitySliderScript::registerType() {
    engine::TypeRegistry::instance()
        .add<SensitivitySliderScript, SliderUIScript>("SensitivitySliderScript")
        .field("forMenu", &SensitivitySliderScript::forMenu);
}

void musicsliderListener::registerType() {
    engine::TypeRegistry::instance()
        .add<musicsliderListener>("musicsliderListener")
        .field("slider", &musicsliderListener::slider)
        .method("changeMusic", &musicsliderListener::changeMusic);
}
