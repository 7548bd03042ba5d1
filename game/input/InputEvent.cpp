/*
 * Passes presses of an on-screen control button to the input manager's class-wide state, which its
 * per-frame work reads. A press clears the released flag and names the held button. Leaving the
 * button, or releasing the mouse on it, goes through release(), which ends the hold and then
 * empties both groups.
 */
#include "game/input/InputEvent.h"

#include "engine/core/Reflection.h"
#include "game/input/InputManager.h"

void InputEvent::awake() {
    // The held buttons are static and outlive this object, so a value left from before is cleared
    // here.
    resetButtonType();
}

void InputEvent::resetButtonType() {
    InputManager::verticalButton = InputButton::Reset;
    InputManager::horizontalButton = InputButton::Reset;
}

void InputEvent::setButtontType() {
    if (inputButtonType == InputButtonType::vertical)
        InputManager::verticalButton = buttonType;
    else if (inputButtonType == InputButtonType::horizontal)
        InputManager::horizontalButton = buttonType;
}

void InputEvent::onPointerDown(const engine::ui::PointerEventData& e) {
    mouseHolding_ = e.pointerId < 0;
    InputManager::onDownHandler();
    setButtontType();
}

void InputEvent::release() {
    // Must run before the reset: it reads the held button to clear its flag and to send the final
    // boost time.
    InputManager::onExitHandler();
    resetButtonType();
}

void InputEvent::onPointerExit(const engine::ui::PointerEventData&) {
    mouseHolding_ = false;
    release();
}

void InputEvent::onPointerUp(const engine::ui::PointerEventData& e) {
    // A lifted finger reports leaving the button; a mouse does not, so its release ends the
    // hold here. Moving off afterwards runs the release again, which finds nothing held.
    if (e.pointerId >= 0 || !mouseHolding_) return;
    mouseHolding_ = false;
    release();
}

void InputEvent::registerType() {
    engine::TypeRegistry::instance()
        .add<InputEvent>("InputEvent")
        .field("inputButtonType", &InputEvent::inputButtonType)
        .field("buttonType", &InputEvent::buttonType)
        .method("resetButtonType", &InputEvent::resetButtonType)
        .method("setButtontType", &InputEvent::setButtontType);
}
