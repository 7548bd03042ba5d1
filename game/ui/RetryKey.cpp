/*
 * Combines the bound retry key with the controller's Y, then drops the press while the ad service
 * takes input.
 */
#include "game/ui/RetryKey.h"

#include "engine/input/Input.h"
#include "engine/services/AdService.h"
#include "game/input/KeyBindings.h"

namespace retry {

bool pressed() {
    if (!KeyBindings::pressed(KeyAction::Retry) &&
        !engine::Input::getPadButtonDown(engine::PadButton::Y))
        return false;
    return !engine::AdService::instance().takesInput();
}

}  // namespace retry
