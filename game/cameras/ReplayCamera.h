// The end page's replay view: a camera that turns freely around the figure being played back
// and follows it along the flight. A drag with the mouse or one finger, or the arrow keys (and
// WASD), turn it; the wheel, +/- or a two-finger pinch bring it nearer or further. It keeps
// above the terrain. Made on its own object, it takes over the view while it is enabled and
// hands it back when it goes. Runs on unscaled time: the flight is paused behind the replay.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {
class VirtualCamera;
}

class ReplayCamera : public engine::Component {
  public:
    static constexpr float kMinDistance = 5.0f, kMaxDistance = 60.0f;  // units from the target

    // A replay view around `target`, starting behind and a little above it (as the flight's
    // own view looks), and active at once.
    static ReplayCamera* create(engine::Transform& target);

    // Turns the view (degrees: yaw to the right, pitch up) and moves it nearer (negative) or
    // further (positive); input does it every frame.
    void orbit(float yawDegrees, float pitchDegrees);
    void zoom(float units);
    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }
    float distance() const { return distance_; }
    // How far the player has turned the view so far, degrees.
    float turned() const { return turned_; }
    // Puts the view where yaw, pitch and distance say, around the target now.
    void place();

  protected:
    void lateUpdate() override;

  private:
    void readInput();
    engine::Handle<engine::Transform> target_;
    float yaw_ = 0, pitch_ = 14, distance_ = 16;
    float turned_ = 0;
    float pinch_ = -1;  // the two fingers' distance last frame, pixels (-1: no pinch)
};
