#include "game/ui/RetryKey.h"

#include "engine/input/Input.h"
#include "engine/services/AdService.h"

namespace retry {

bool pressed() {
    if (!engine::Input::getKeyDown(engine::Key::R) &&
        !engine::Input::getPadButtonDown(engine::PadButton::Y))
        return false;
    return !engine::AdService::instance().takesInput();
}

}  // namespace retry
