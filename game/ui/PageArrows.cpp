#include "game/ui/PageArrows.h"

#include "engine/input/Input.h"

int PageArrows::poll() {
    return step(engine::Input::getAxisRaw("Horizontal"));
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
