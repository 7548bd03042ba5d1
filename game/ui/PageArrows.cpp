#include "game/ui/PageArrows.h"

#include "engine/input/Input.h"

int PageArrows::poll() {
    using engine::Input;
    using engine::Key;
    // Keys step at once; the stick steps by the rule below. The mouse, which may also steer the
    // Horizontal axis in flight, takes no part: on a page it points and clicks.
    const int stick = step(Input::controllerStick().x);
    if (Input::getKeyDown(Key::RightArrow) || Input::getKeyDown(Key::D)) return 1;
    if (Input::getKeyDown(Key::LeftArrow) || Input::getKeyDown(Key::A)) return -1;
    return stick;
}

int PageArrows::step(float horizontal) {
    const int now = horizontal > 0.5f ? 1 : horizontal < -0.5f ? -1 : 0;
    if (now == held_) return 0;
    // Back near the middle (a little play so a resting stick does not chatter).
    if (now == 0) {
        if (horizontal > -0.3f && horizontal < 0.3f) held_ = 0;
        return 0;
    }
    held_ = now;
    return now;
}
