/*
 * Turns the position of a held pointer into per-frame movement, working from the press record that
 * the base class registered and moving its position along each frame.
 */
#include "game/input/FixedTouchField.h"

#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "game/input/InputManager.h"

engine::Vec2 FixedTouchField::TouchDist{0, 0};

void FixedTouchField::update() {
    if (!pressed) {
        TouchDist = {0, 0};
        return;
    }
    ClickInfoPtr r = InputManager::getTouchData(name());
    if (!r) return;
    PointerId = r->pointerId;
    // A mouse pointer, or a touch no longer in the list, reads the mouse position.
    const engine::Vec2 p = (PointerId >= 0 && PointerId < engine::Input::touchCount())
                               ? engine::Input::getTouch(PointerId).position
                               : engine::Input::mousePosition();
    TouchDist = p - r->position;
    // The next frame measures from here: a press at x 100, read at 112 and then at 115, gives 12
    // and then 3.
    r->position = p;
}

void FixedTouchField::registerType() {
    engine::TypeRegistry::instance().add<FixedTouchField, ClickableItem>("FixedTouchField");
}
