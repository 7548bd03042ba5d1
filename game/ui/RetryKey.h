// The retry control: R on a keyboard (or the key the player chose), Y on a game controller. On the
// end page and on the pause page it flies the world again at once.
#pragma once

namespace retry {

// The retry key or button went down this frame (and no interstitial is taking the input).
bool pressed();

}  // namespace retry
