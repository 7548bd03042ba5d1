/*
 * Moves a progress bar and its label after the scene load held in SceneLoaderScript::async. show()
 * puts the bar back to 0, picks the steering hint and pauses the game sounds; update() then takes
 * one step of the bar each frame while a load exists.
 */
#include "game/ui/LoadingPageScript.h"

#include <cmath>
#include <string>

#include "engine/core/Reflection.h"
#include "game/scenes/SceneLoaderScript.h"
#include "game/settings/GameSettings.h"
#include "game/ui/SoundEffects.h"

// The aim lies 0.1 ahead of the progress, so a load at 0.9 already draws the bar towards 1. From 0
// with progress 0.5, the first step gives 0.54 and the second 0.594.
float LoadingPageScript::nextValue(float value, float progress) {
    return value + (progress + 0.1f - value) * 0.9f;
}

int LoadingPageScript::percentOf(float value) {
    // The default rounding mode sends halves to the even neighbour (12.5 -> 12, 13.5 -> 14).
    return static_cast<int>(std::nearbyint(static_cast<double>(value) * 100.0));
}

std::string LoadingPageScript::hintFor(ControlType type) {
    switch (type) {
        case ControlType::UI:
            return "Steer with the arrows on screen, hold BOOST for speed. CANOPY opens the "
                   "parachute.";
        case ControlType::Gyroscope:
            return "Tilt to steer: forward dives, back climbs. CANOPY opens the parachute.";
        case ControlType::Mouse:
            return "Steer with the mouse or W A S D. Space boosts, P opens the canopy, C "
                   "changes the view.";
    }
    // A control type without a case above gets an empty hint.
    return {};
}

void LoadingPageScript::show() {
    AbstractUIScript::show();
    if (engine::ui::Text* t = hint.get())
        t->setText(hintFor(GameSettings::instance().controlType()));
    if (engine::ui::Slider* s = slider.get()) s->setValue(0);
    SoundEffects::pauseGameSounds(true);
}

void LoadingPageScript::update() {
    const auto& op = SceneLoaderScript::async;
    if (!op) return;
    engine::ui::Slider* s = slider.get();
    if (!s) return;  // a page without a bar has nothing to move
    // The label below reads the value back from the slider, so it shows the clamped figure and not
    // the raw step, which can pass 1.
    s->setValue(nextValue(s->value(), op->progress()));
    if (engine::ui::Text* t = percent.get())
        t->setText(std::to_string(percentOf(s->value())) + "%");
}

void LoadingPageScript::registerType() {
    engine::TypeRegistry::instance()
        .add<LoadingPageScript, AbstractUIScript>("LoadingPageScript")
        .field("slider", &LoadingPageScript::slider)
        .field("percent", &LoadingPageScript::percent)
        .field("hint", &LoadingPageScript::hint);
}
